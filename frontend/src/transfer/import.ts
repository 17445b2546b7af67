// transfer/: CSV and backup import and CSV export — the CSV reading and writing, the import
// dialog and the export's save step. This module is the import dialog.
import { els } from "../page/elements";
import { fileText } from "./file-text";
import { csvToCredentials, isDivivBackup } from "./import-model";
import { lockDiviv } from "../unlock/lock";
import { notify } from "../page/notify";
import { keepPreviousVaultEntry } from "../vault/kept-records";
import { canaryOpensUnder, openCredentialList, withLegacyCopy, writeRecordsOrRestore } from "../vault/pin-records";
import {
  CANARY_KEY,
  endVaultSession,
  LIST_KEY,
  newCredentialId,
  RECOVERY_KEY,
  state,
  trySaveDiviv,
  type DivivBackup,
  type StagedImport,
} from "../vault/store";
import { changeVault, currentSession } from "../vault/vault-changes";
import { refreshWorkspace } from "../workspace/workspace";

const INVALID_BACKUP_MESSAGE = "The JSON file does not contain a valid backup format.";

// Counts the files the dialog has shown. A reading that finishes after its file was removed
// or replaced finds a newer count and is dropped: the start button only ever applies what
// was read from the file whose name the dialog shows.
let shownFile = 0;

export function openImport(): void {
  resetImport();
  els.importModal?.classList.add("active");
}

export function closeImport(): void {
  els.importModal?.classList.remove("active");
  resetImport();
}

/** Back to the empty drop zone; whatever was read or is being read is forgotten. */
export function resetImport(): void {
  els.importFileInput.value = "";
  els.importFileInfo.classList.add("hidden");
  els.importDropzone.classList.remove("hidden");
  els.importBtnSubmit.disabled = true;
  state.importedPayload = undefined;
  shownFile++;
}

function stage(staged: StagedImport): void {
  state.importedPayload = staged;
  els.importBtnSubmit.disabled = false;
}

function fail(message: string): void {
  notify(message, "error");
  resetImport();
}

/** The file's content, or null for a file that is not text. */
function stageContent(text: string | null, isBackup: boolean): void {
  try {
    // A binary file read as CSV would come in as rows of junk.
    if (text === null) throw new Error("The file is not text: it holds NUL characters.");
    if (isBackup) {
      const parsed: unknown = JSON.parse(text);
      if (!isDivivBackup(parsed)) return fail(INVALID_BACKUP_MESSAGE);
      stage({ type: "json", payload: parsed });
      return;
    }
    const items = csvToCredentials(text, newCredentialId, () => new Date().toISOString());
    if (items === null) return fail("The CSV file is empty.");
    stage({ type: "csv", items });
  } catch (err) {
    console.error("Reading the import file's content failed:", err);
    fail("Error processing selected file.");
  }
}

/**
 * Shows the chosen file and reads it. The start button stays disabled until its content is
 * staged, so a press never applies a file that is not (or not yet) the one shown.
 */
function readImportFile(file: File): void {
  const isBackup = file.type === "application/json" || file.name.endsWith(".json");
  const isCsv = file.type === "text/csv" || file.name.endsWith(".csv");
  if (!isBackup && !isCsv) {
    notify("Invalid format. Please select a JSON or CSV file.", "error");
    return;
  }
  const mine = ++shownFile;
  state.importedPayload = undefined;
  els.importFileName.textContent = file.name;
  els.importFileInfo.classList.remove("hidden");
  els.importDropzone.classList.add("hidden");
  els.importBtnSubmit.disabled = true;

  const reader = new FileReader();
  reader.onload = () => {
    if (mine === shownFile) stageContent(fileText(new Uint8Array(reader.result as ArrayBuffer)), isBackup);
  };
  reader.onerror = () => {
    if (mine === shownFile) console.error("Reading the import file failed:", reader.error);
  };
  // As bytes: the text's encoding is told from them, not assumed to be UTF-8.
  reader.readAsArrayBuffer(file);
}

/**
 * Replaces the vault's records with the backup's and locks, so the next unlock needs the
 * backup's PIN. Under the open vault's PIN the backup is checked whole before anything is
 * written: its list must open to records. It keeps the recovery record, which holds that
 * very PIN, so the emergency key still resets it. A backup under another PIN cannot be
 * opened here: the replaced vault is kept aside until the backup's first unlock shows it
 * opens (see the unlock), and the recovery record, which could never open it, goes. The
 * legacy list copy follows the backup's list. A refused write puts back what was replaced.
 * The import is one turn among the vault's changes; what the session asks after it is not
 * stored, since the vault it was made in is gone.
 */
function applyBackup(backup: DivivBackup): Promise<void> {
  const asked = currentSession();
  return changeVault(async () => {
    const pin = state.currentPIN;
    const samePin = asked === currentSession() && (await canaryOpensUnder(backup.canary, pin));
    const checked = samePin && (await openCredentialList(backup.database, pin)).kind === "opened";
    // Locked before or while the backup was checked: the import went with the session.
    if (asked !== currentSession()) throw new Error("The vault was locked before the backup was stored");
    if (samePin && !checked) return fail(INVALID_BACKUP_MESSAGE);
    const records = withLegacyCopy([
      [CANARY_KEY, JSON.stringify(backup.canary)],
      [LIST_KEY, JSON.stringify(backup.database)],
    ]);
    if (checked) writeRecordsOrRestore(records);
    else writeRecordsOrRestore([keepPreviousVaultEntry(), ...records, [RECOVERY_KEY, null]]);
    endVaultSession("replaced");
    notify("JSON backup imported successfully.", "success");
    closeImport();
    lockDiviv();
  });
}

async function applyCsv(items: StagedImport & { type: "csv" }): Promise<void> {
  state.items = [...state.items, ...items.items];
  // A failed save has shown its own error; announcing an import then would say it was kept.
  if (await trySaveDiviv()) notify(`¡Se importaron ${items.items.length} credenciales desde CSV!`, "success");
  closeImport();
  refreshWorkspace();
}

/** The start button: applies what was read from the shown file, once. */
export async function applyImport(): Promise<void> {
  const staged = state.importedPayload;
  if (!staged) return;
  // Taken at once, so a second press while this one is sealing finds nothing to apply again.
  state.importedPayload = undefined;
  els.importBtnSubmit.disabled = true;
  try {
    if (staged.type === "json") await applyBackup(staged.payload);
    else await applyCsv(staged);
  } catch (err) {
    console.error("Applying the import failed:", err);
    notify("Error processing import.", "error");
    // The backup's writes were undone, so it may be tried again while the vault is open; CSV
    // items may already be in the list.
    if (staged.type === "json" && state.isAuthenticated) stage(staged);
  }
}

/** A click anywhere on the drop zone opens the file chooser (the field itself opens it on its own). */
export function browseImportFile(event: MouseEvent): void {
  if (event.target !== els.importFileInput) els.importFileInput.click();
}

export function handleImportDragOver(event: DragEvent): void {
  event.preventDefault();
  els.importDropzone.classList.add("dragover");
}

export function handleImportDragLeave(): void {
  els.importDropzone.classList.remove("dragover");
}

/** Only the first of several dropped files is read. */
export function handleImportDrop(event: DragEvent): void {
  event.preventDefault();
  els.importDropzone.classList.remove("dragover");
  const file = event.dataTransfer?.files[0];
  if (file) readImportFile(file);
}

export function handleImportFileChange(): void {
  const file = els.importFileInput.files?.[0];
  if (file) readImportFile(file);
}
