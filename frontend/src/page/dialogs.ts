// The About dialog, and the closing of dialogs by Escape and by their own backdrop.
import { els } from "./elements";

export function openAbout(): void {
  els.aboutModal?.classList.add("active");
}

export function closeAbout(): void {
  els.aboutModal?.classList.remove("active");
}

/**
 * The dialogs that Escape and their own backdrop close, each with its close step, in the order
 * Escape closes them. The wiring names them, so this module knows none of the dialogs.
 */
export type ClosableDialogs = ReadonlyArray<[overlay: HTMLElement | null, close: () => void]>;

/** Escape closes every closable dialog, open or not; closing a closed one changes nothing. */
export function handleEscapeKey(event: KeyboardEvent, dialogs: ClosableDialogs): void {
  if (event.key !== "Escape") return;
  for (const [, close] of dialogs) close();
}

/** A click on the dimmed area itself (not the card) closes that dialog. */
export function registerBackdropClose(dialogs: ClosableDialogs): void {
  for (const [overlay, close] of dialogs) {
    overlay?.addEventListener("click", (event) => {
      if (event.target === overlay) close();
    });
  }
}
