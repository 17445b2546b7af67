import { closeAbout, handleEscapeKey, openAbout, registerBackdropClose } from "./dialogs";
import { els } from "./elements";
import { handleLinkClick } from "./links";
import { toggleTheme } from "./theme";

/** Adds a click handler when the element is in the page; registration may skip these. */
function onClick(el: HTMLElement | null, handler: (event: MouseEvent) => void): void {
  el?.addEventListener("click", handler);
}

/**
 * Attaches every page-level handler, once, at the end of start-up. The rows
 * follow one fixed order: handlers on the same target run in registration
 * order (for a key press: PIN entry, then activity reset, then Escape).
 */
export function registerHandlers(): void {
  // 1. Web links go to the user's browser; capture phase, so it sees every click first.
  document.addEventListener("click", handleLinkClick, true);

  // 2-3. The two theme toggles.
  els.themeToggleLogin.addEventListener("click", () => toggleTheme());
  els.themeToggleDashboard.addEventListener("click", () => toggleTheme());

  // 4. Keyboard PIN entry (document keydown).

  // 5. Digit keys of the keypad.

  // 6. Clear key.

  // 7. Backspace key.

  // 8. Activity resets the auto-lock countdown.

  // 9. Category navigation.

  // 10. Lock, change PIN, export, import.

  // 11. About dialog.
  onClick(els.btnAbout, openAbout);
  onClick(els.aboutBtnClose, closeAbout);
  onClick(els.aboutBtnOk, closeAbout);

  // 12. Search box.

  // 13. Add buttons open the editor for a new item.

  // 14. Editor controls.

  // 15. Generator and strength meter.

  // 16. PIN-change dialog.

  // 17. Import dialog.

  // 18. A click on a closable dialog's own backdrop closes it.
  registerBackdropClose();

  // 19. Escape closes the closable dialogs; registered after rows 4 and 8 on purpose.
  document.addEventListener("keydown", handleEscapeKey);

  // 20. Emergency-key dialog.

  // 21. PIN reset by emergency key.
}
