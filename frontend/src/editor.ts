import type { Credential } from "./store";

/** Opens the editor: for adding without an item, else for the stored item of that id. */
export function openEditor(item?: Credential | string): void {
  void item;
}

/** Asks for confirmation, then removes the item of that id. */
export async function deleteCredential(id: string): Promise<void> {
  void id;
}
