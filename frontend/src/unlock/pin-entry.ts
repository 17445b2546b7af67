import { showEmergencyKey } from "./emergency-dialog";
import { newEmergencyKey } from "../vault/emergency-key";
import { els } from "../page/elements";
import { showWorkspace } from "./lock";
import { clearPinEntry, renderPinDots, showLoginMode, startPinSetup } from "./login";
import { closeRecovery } from "./recovery";
import { notify } from "../page/notify";
import {
  keepAsideEntries,
  keepRestoredVault,
  previousVault,
  putBackPreviousVault,
  type UnreadRecords,
  type VaultTexts,
} from "../vault/kept-records";
import {
  canaryOpensUnder,
  DAMAGED_LIST_MESSAGE,
  readSealedList,
  readStoredList,
  RefusedWrite,
  sealVaultRecords,
  withLegacyCopy,
  writeRecordsOrRestore,
  type ListReading,
  type StorageRecords,
} from "../vault/pin-records";
import { envelopeToText, openEnvelope, sealText } from "../vault/sealing";
import {
  beginVaultSession,
  CANARY_KEY,
  CheckText,
  LEGACY_LIST_KEY,
  LegacyCheckText,
  LIST_KEY,
  RECOVERY_KEY,
  SAVE_FAILED_MESSAGE,
  stillLockedAsAsked,
  state,
  storedCanaryText,
  storedText,
  type Credential,
} from "../vault/store";
import { changeVault, currentSession, type VaultSession } from "../vault/vault-changes";

const PIN_LENGTH = 4;
const ATTEMPT_DELAY_MS = 150;
const WRONG_PIN_MS = 400;

const DAMAGED_BACKUP_MESSAGE = "The imported backup is damaged. Your previous vault was put back.";
const BACKUP_NOT_OPENED_MESSAGE = "The imported backup was not opened with this PIN. Your previous vault was put back.";

/**
 * Keyboard PIN entry, on every key press in the page. Keys typed into the recovery dialog
 * stay there: a digit in its key field must never start an unlock behind it.
 */
export function handlePinKey(event: KeyboardEvent): void {
  if (state.isAuthenticated) return;
  if (els.pinModal?.classList.contains("active") || els.recoveryModal?.classList.contains("active")) return;
  const key = event.key;
  if (key.length === 1 && key >= "0" && key <= "9") appendPinDigit(key);
  else if (key === "Backspace") erasePinDigit();
  else if (key === "Escape") clearPinEntry();
}

export function appendPinDigit(digit: string): void {
  const entry = els.pinHiddenInput.value;
  if (entry.length >= PIN_LENGTH) return;
  const next = entry + digit;
  els.pinHiddenInput.value = next;
  renderPinDots(next.length);
  // Never cancelled, and bound to these four digits: later edits start their own attempt.
  if (next.length === PIN_LENGTH) setTimeout(() => void completePinEntry(next), ATTEMPT_DELAY_MS);
}

export function erasePinDigit(): void {
  const entry = els.pinHiddenInput.value;
  if (entry === "") return;
  const next = entry.slice(0, -1);
  els.pinHiddenInput.value = next;
  renderPinDots(next.length);
}

/**
 * Acts on four digits. Each attempt is one turn among the vault's changes, and checks at its
 * turn that the vault is still as it was when the digits were typed: an unlock, a reset or a
 * first run that opened it meanwhile leaves this attempt nothing to do.
 */
async function completePinEntry(pin: string): Promise<void> {
  const asked = currentSession();
  if (!state.isSettingUpPIN) return changeVault(() => unlock(pin, asked));
  // The vault was opened while these digits waited: they are no step of a first run any more.
  if (state.isAuthenticated) return;
  if (state.pinSetupStep === 1) {
    state.tempPIN = pin;
    state.pinSetupStep = 2;
    els.loginTitle.textContent = "Confirm PIN";
    els.loginSubtitle.textContent = "Enter the same 4-digit PIN to confirm.";
    clearPinEntry();
  } else if (pin === state.tempPIN) {
    await changeVault(() => createVault(pin, asked));
  } else {
    notify("PINs do not match. Please start over.", "error");
    startPinSetup();
  }
}

/**
 * Creates the vault as one change: a refused write takes back what was written, and the page
 * stays at first run. A list already stored (its canary lost) is never written over unread:
 * when the new PIN opens it, it is the vault; otherwise it is kept aside under keys of its own,
 * with the recovery record that may hold its PIN. The legacy list copy follows the new list.
 */
async function createVault(pin: string, asked: VaultSession): Promise<void> {
  // Another creation (the confirmation typed again) or a reset opened the vault first.
  if (!stillLockedAsAsked(asked)) return;
  // A vault has appeared in the store since (another window of the page): never write over it.
  if (storedCanaryText() !== null) return showLoginMode();
  try {
    const { items, kept } = await existingList(pin);
    const key = newEmergencyKey();
    const records = await sealVaultRecords(pin, JSON.stringify(items), key);
    writeRecordsOrRestore(withLegacyCopy([...kept, ...records]));
    if (kept.length > 0) {
      console.warn(`Records of an earlier vault are kept untouched under ${kept.map(([k]) => k).join(", ")}.`);
    }
    beginVaultSession(pin, items);
    // No notification yet: the dialog's confirm button welcomes the user.
    showEmergencyKey(key, "unlock");
  } catch (err) {
    console.error("Creating the vault failed:", err);
    notify("Error encrypting data. Please try again.", "error");
    showLoginMode();
  }
}

/**
 * What a first run finds stored: the first list the new PIN opens (else a new empty one), and
 * the entries that keep aside every other stored list, and any recovery record, which cannot
 * be read here and may be the only way back to a kept list.
 */
async function existingList(pin: string): Promise<{ items: Credential[]; kept: StorageRecords }> {
  const list = storedText(LIST_KEY);
  const legacyList = storedText(LEGACY_LIST_KEY);
  const unread: UnreadRecords = { list: null, legacyList: null, recovery: storedText(RECOVERY_KEY) };
  let items: Credential[] | null = null;
  for (const [field, text] of [["list", list], ["legacyList", legacyList === list ? null : legacyList]] as const) {
    if (text === null) continue;
    // Once a list has opened, any other is kept unread: the new list's copy takes its key.
    const reading: ListReading | null = items === null ? await readSealedList(text, pin) : null;
    if (reading?.kind === "opened") items = reading.items;
    else unread[field] = text;
  }
  const anyUnread = Object.values(unread).some((text) => text !== null);
  return { items: items ?? [], kept: anyUnread ? keepAsideEntries(unread) : [] };
}

async function unlock(pin: string, asked: VaultSession): Promise<void> {
  try {
    // Another attempt, a reset or a first run opened the vault after these digits were typed:
    // a wrong PIN still hears so, and nothing is read again, as that would drop what was
    // changed since.
    if (!stillLockedAsAsked(asked)) {
      if (!(await canaryTextOpensUnder(storedCanaryText(), pin))) showWrongPin();
      return;
    }
    const previous = previousVault();
    const settled = previous ? await settleRestoredBackup(pin, previous) : ({ kind: "goOn" } as const);
    if (settled.kind === "stopped") return;
    let items: Credential[];
    if (settled.kind === "opened") {
      // The new key's record is written at the step that shows it: a window closed before
      // then finds the replaced vault still kept, and the next unlock makes a key again.
      keepRestoredVault(settled.recovery);
      items = settled.items;
    } else {
      const canaryText = storedCanaryText();
      if (canaryText === null) throw new Error("No canary found");
      const opened = await openEnvelope(JSON.parse(canaryText), pin);
      if (opened !== CheckText && opened !== LegacyCheckText) {
        showWrongPin();
        return;
      }
      state.currentPIN = pin;
      const reading = await readStoredList(pin);
      // The PIN is right, so the list itself is damaged, and so is its copy. It stays as it is
      // and the vault stays locked: a list the views and saves cannot work with would never be
      // stored again.
      if (reading.kind !== "opened") return showFailedAttempt(DAMAGED_LIST_MESSAGE);
      items = reading.items;
    }
    beginVaultSession(pin, items);
    closeRecovery();
    notify("Access Granted", "success");
    showWorkspace();
    if (settled.kind === "opened") showEmergencyKey(settled.key, "renewal");
  } catch (err) {
    console.error("Unlocking failed:", err);
    if (err instanceof RefusedWrite) showFailedAttempt(SAVE_FAILED_MESSAGE);
    else showWrongPin();
  }
}

/** What the first unlock after a backup under another PIN found. */
type BackupSettling =
  /** The backup opened under the PIN: its list, and a new key with the PIN's record under it, not yet stored. */
  | { kind: "opened"; items: Credential[]; key: string; recovery: string }
  /** The backup was damaged and the previous vault is back; the attempt ends here. */
  | { kind: "stopped" }
  /** The unlock goes on as any other, on whichever vault is now in place. */
  | { kind: "goOn" };

/**
 * The first unlock after a backup under another PIN replaced the vault, which is kept aside
 * until then. The backup's PIN, which opens its canary but not its list, finds it damaged;
 * the replaced vault's PIN finds a backup that did not open with it. Either way the previous
 * vault comes back. A backup that opens came without a recovery record (the replaced one held
 * another PIN), so its PIN gets a new emergency key, stored and shown together by the caller.
 */
async function settleRestoredBackup(pin: string, previous: VaultTexts): Promise<BackupSettling> {
  if (await canaryTextOpensUnder(storedText(CANARY_KEY), pin)) {
    const reading = await readStoredList(pin);
    if (reading.kind === "opened") {
      const key = newEmergencyKey();
      return { kind: "opened", items: reading.items, key, recovery: envelopeToText(await sealText(pin, key)) };
    }
    putBackPreviousVault(previous);
    notify(DAMAGED_BACKUP_MESSAGE, "error");
    showLoginMode();
    return { kind: "stopped" };
  }
  if (await canaryTextOpensUnder(previous.canary, pin)) {
    putBackPreviousVault(previous);
    notify(BACKUP_NOT_OPENED_MESSAGE, "info");
  }
  return { kind: "goOn" };
}

async function canaryTextOpensUnder(text: string | null, pin: string): Promise<boolean> {
  if (text === null) return false;
  try {
    return await canaryOpensUnder(JSON.parse(text), pin);
  } catch {
    return false;
  }
}

/** Shake, red dots, a message, and an empty entry 400 ms later. No attempt limit. */
function showWrongPin(): void {
  document.querySelector(".login-card")?.classList.add("shake");
  showFailedAttempt("Incorrect PIN. Intenta of nuevo.");
}

/** Red dots and the message; 400 ms later the entry is empty and the card still. */
function showFailedAttempt(message: string): void {
  for (const dot of els.pinDots) dot.classList.add("error");
  notify(message, "error");
  setTimeout(() => {
    document.querySelector(".login-card")?.classList.remove("shake");
    clearPinEntry();
  }, WRONG_PIN_MS);
}
