import { els } from "../page/elements";
import { notify } from "../page/notify";
import { showWorkspace } from "./lock";

/**
 * Why the key is on screen: a new vault or a reset, whose workspace opens on the confirm
 * button, or a key renewed while the vault is open (a PIN change, a backup's first unlock).
 */
export type KeyOccasion = "unlock" | "renewal";

let occasion: KeyOccasion = "unlock";

/** Puts a new recovery key in the dialog and opens it. */
export function showEmergencyKey(key: string, why: KeyOccasion): void {
  if (els.displayEmergencyKey) els.displayEmergencyKey.textContent = key;
  occasion = why;
  els.emergencyKeyModal?.classList.add("active");
}

export async function copyEmergencyKey(): Promise<void> {
  const key = els.displayEmergencyKey?.textContent ?? "";
  try {
    await navigator.clipboard.writeText(key);
  } catch (err) {
    // A failed copy shows nothing: the key is still on screen to write down.
    console.error("Copying the emergency key failed:", err);
    return;
  }
  notify("Clave of emergencia copiada al portapapeles", "success");
}

/** The dialog's only way out. */
export function confirmEmergencyKey(): void {
  els.emergencyKeyModal?.classList.remove("active");
  // A renewed key is shown over the workspace.
  if (occasion === "renewal") return;
  notify("Welcome to Selvaris Diviv!", "success");
  showWorkspace();
}

/**
 * The lock hides a renewed key: the workspace was open behind it, so an auto-lock must not
 * leave the recovery key on the unlock screen for anyone to read.
 */
export function closeRenewedKey(): void {
  if (occasion === "renewal") els.emergencyKeyModal?.classList.remove("active");
}
