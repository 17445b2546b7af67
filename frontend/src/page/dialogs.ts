import { closeEditor } from "../workspace/editor";
import { els } from "./elements";
import { closeImport } from "../transfer/import";
import { closePinChange } from "../unlock/pin-change";

export function openAbout(): void {
  els.aboutModal?.classList.add("active");
}

export function closeAbout(): void {
  els.aboutModal?.classList.remove("active");
}

/**
 * The dialogs that Escape and their own backdrop close, each with its close step.
 * The confirmation, emergency-key and recovery dialogs are deliberately absent:
 * they close only through their own buttons.
 *
 * Order matters for Escape: editor, About, PIN change, import.
 */
function closableDialogs(): Array<[overlay: HTMLElement | null, close: () => void]> {
  return [
    [els.itemModal, closeEditor],
    [els.aboutModal, closeAbout],
    [els.pinModal, closePinChange],
    [els.importModal, closeImport],
  ];
}

/** Escape closes every closable dialog, open or not; closing a closed one changes nothing. */
export function handleEscapeKey(event: KeyboardEvent): void {
  if (event.key !== "Escape") return;
  for (const [, close] of closableDialogs()) close();
}

/** A click on the dimmed area itself (not the card) closes that dialog. */
export function registerBackdropClose(): void {
  for (const [overlay, close] of closableDialogs()) {
    overlay?.addEventListener("click", (event) => {
      if (event.target === overlay) close();
    });
  }
}
