import { closeAbout, handleEscapeKey, openAbout, registerBackdropClose, type ClosableDialogs } from "./page/dialogs";
import { refuseStrayDrop } from "./page/drops";
import { closeRenewedKey, confirmEmergencyKey, copyEmergencyKey } from "./unlock/emergency-dialog";
import { listenToCards } from "./workspace/cards";
import { applyCredentialKind, closeEditor, deleteCredential, openEditor, saveCredential, toggleValueVisibility } from "./workspace/editor";
import { els } from "./page/elements";
import { exportCsv } from "./transfer/export";
import { generatePassword, onLengthInput, rateStrength, toggleGenerator } from "./generator/generator-view";
import {
  applyImport,
  browseImportFile,
  closeImport,
  handleImportDragLeave,
  handleImportDragOver,
  handleImportDrop,
  handleImportFileChange,
  openImport,
  resetImport,
} from "./transfer/import";
import { handleLinkClick } from "./page/links";
import { checkAutoLockOnShow, closeOnLock, lockDiviv, resetAutoLock } from "./unlock/lock";
import { clearPinEntry } from "./unlock/login";
import { appendPinDigit, erasePinDigit, handlePinKey } from "./unlock/pin-entry";
import { closePinChange, openPinChange, savePinChange } from "./unlock/pin-change";
import { closeRecovery, openRecovery, resetPinWithKey } from "./unlock/recovery";
import { toggleTheme } from "./workspace/theme";
import { categoryEntries, searchWorkspace, selectCategory } from "./workspace/workspace";

/**
 * The dialogs that Escape and their own backdrop close, in the order Escape closes them. The
 * confirmation, emergency-key and recovery dialogs are absent: only their own buttons close them.
 */
function closableDialogs(): ClosableDialogs {
  return [
    [els.itemModal, closeEditor],
    [els.aboutModal, closeAbout],
    [els.pinModal, closePinChange],
    [els.importModal, closeImport],
  ];
}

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
  const closable = closableDialogs();
  // What a lock closes, in this order; the key shown after a PIN change must not stay on screen.
  closeOnLock(closeEditor, closePinChange, closeImport, closeRenewedKey);

  // 1. Web links go to the user's browser; capture phase, so it sees every click first.
  document.addEventListener("click", handleLinkClick, true);

  // 2-3. The two theme toggles.
  els.themeToggleLogin.addEventListener("click", () => toggleTheme());
  els.themeToggleDashboard.addEventListener("click", () => toggleTheme());

  // 4. Keyboard PIN entry (document keydown).
  document.addEventListener("keydown", handlePinKey);

  // 5. Digit keys of the keypad.
  for (const key of els.keyBtns) {
    key.addEventListener("click", () => appendPinDigit(key.dataset.value ?? ""));
  }

  // 6. Clear key.
  els.keyClear.addEventListener("click", () => clearPinEntry());

  // 7. Backspace key.
  els.keyBackspace.addEventListener("click", () => erasePinDigit());

  // 8. Activity resets the auto-lock countdown.
  for (const type of ["mousemove", "mousedown", "keydown", "touchstart", "scroll"]) {
    document.addEventListener(type, resetAutoLock);
  }
  document.addEventListener("visibilitychange", checkAutoLockOnShow);

  // 9. Category navigation.
  for (const [category, entry] of categoryEntries()) onClick(entry, () => selectCategory(category));

  // 10. Lock, change PIN, export, import.
  els.btnLock.addEventListener("click", () => lockDiviv());
  els.btnChangePin.addEventListener("click", () => openPinChange());
  els.btnExport.addEventListener("click", () => void exportCsv());
  els.btnImport.addEventListener("click", () => openImport());

  // 11. About dialog.
  onClick(els.btnAbout, openAbout);
  onClick(els.aboutBtnClose, closeAbout);
  onClick(els.aboutBtnOk, closeAbout);

  // 12. Search box.
  els.searchInput.addEventListener("input", () => searchWorkspace());

  // 13. Add buttons open the editor for a new item.
  els.btnAddItem.addEventListener("click", () => openEditor());
  els.btnEmptyAdd.addEventListener("click", () => openEditor());

  // 14. Editor controls.
  els.modalBtnClose.addEventListener("click", () => closeEditor());
  els.formBtnCancel.addEventListener("click", () => closeEditor());
  els.itemForm.addEventListener("submit", (event) => void saveCredential(event));
  for (const choice of [els.typePassword, els.typeDatabase, els.typeApiKey]) {
    choice?.addEventListener("change", () => applyCredentialKind());
  }
  els.formBtnToggleVisibility.addEventListener("click", () => toggleValueVisibility());

  // 15. Generator and strength meter.
  els.formBtnGenerate.addEventListener("click", () => toggleGenerator());
  els.formValue.addEventListener("input", () => rateStrength(els.formValue.value));
  els.genLength.addEventListener("input", () => onLengthInput());
  for (const box of [els.genUpper, els.genLower, els.genNumbers, els.genSymbols]) {
    box.addEventListener("change", () => generatePassword());
  }

  // 16. PIN-change dialog.
  els.pinModalBtnClose.addEventListener("click", () => closePinChange());
  els.pinSetupBtnCancel.addEventListener("click", () => closePinChange());
  els.pinSetupBtnSave.addEventListener("click", () => void savePinChange());

  // 17. Import dialog.
  els.importModalBtnClose.addEventListener("click", () => closeImport());
  els.importBtnCancel.addEventListener("click", () => closeImport());
  els.importDropzone.addEventListener("click", browseImportFile);
  els.importDropzone.addEventListener("dragover", handleImportDragOver);
  els.importDropzone.addEventListener("dragleave", () => handleImportDragLeave());
  els.importDropzone.addEventListener("drop", handleImportDrop);
  els.importFileInput.addEventListener("change", () => handleImportFileChange());
  els.btnRemoveImport.addEventListener("click", () => resetImport());
  els.importBtnSubmit.addEventListener("click", () => void applyImport());

  // 18. A click on a closable dialog's own backdrop closes it.
  registerBackdropClose(closable);

  // 19. Escape closes the closable dialogs; registered after rows 4 and 8 on purpose.
  document.addEventListener("keydown", (event) => handleEscapeKey(event, closable));

  // 20. Emergency-key dialog.
  onClick(els.btnCopyEmergencyKey, () => void copyEmergencyKey());
  onClick(els.btnConfirmEmergencyKey, () => confirmEmergencyKey());

  // 21. PIN reset by emergency key.
  onClick(els.btnForgotPin, () => openRecovery());
  onClick(els.recoveryBtnClose, () => closeRecovery());
  onClick(els.btnDoRecoverPin, () => void resetPinWithKey());

  // 22. Files and links dragged anywhere but the import drop zone are refused.
  document.addEventListener("dragover", refuseStrayDrop);
  document.addEventListener("drop", refuseStrayDrop);

  // 23. Card buttons: one handler on the grid; edit and delete are the editor's.
  listenToCards({ edit: (id) => openEditor(id), remove: (id) => void deleteCredential(id) });
}
