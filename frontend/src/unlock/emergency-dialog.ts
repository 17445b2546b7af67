import { els } from "../page/elements";
import { notify } from "../page/notify";
import { showWorkspace } from "./lock";

/** Why the key is on screen: a new vault or a reset (workspace still to open), or a PIN change. */
export type KeyOccasion = "unlock" | "pin-change";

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
  if (occasion === "pin-change") els.emergencyKeyModal?.classList.remove("active");
}
