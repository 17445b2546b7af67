import { notify } from "./notify";
import { showWorkspace } from "./lock";

/** Why the key is on screen: a new vault or a reset (workspace still to open), or a PIN change. */
export type KeyOccasion = "unlock" | "pin-change";

let occasion: KeyOccasion = "unlock";

function dialog(): HTMLElement | null {
  return document.getElementById("emergency-key-modal");
}

/** Puts a new recovery key in the dialog and opens it. */
export function showEmergencyKey(key: string, why: KeyOccasion): void {
  const display = document.getElementById("display-emergency-key");
  if (display) display.textContent = key;
  occasion = why;
  dialog()?.classList.add("active");
}

export async function copyEmergencyKey(): Promise<void> {
  const key = document.getElementById("display-emergency-key")?.textContent ?? "";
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
  dialog()?.classList.remove("active");
  // After a PIN change the workspace is already shown behind the dialog.
  if (occasion === "pin-change") return;
  notify("Welcome to Selvaris Diviv!", "success");
  showWorkspace();
}

/**
 * The lock hides a key shown after a PIN change: the workspace was open behind it, so an
 * auto-lock must not leave the recovery key on the unlock screen for anyone to read.
 */
export function closeKeyOfPinChange(): void {
  if (occasion === "pin-change") dialog()?.classList.remove("active");
}
