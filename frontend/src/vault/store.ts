// vault/: the sealed store and its records — sealing, the state record and storage, PIN records,
// emergency keys and the legacy-key migration. Imports only from page/.
//
// The page's state record and the vault's records in local storage.
import { notify } from "../page/notify";
import { envelopeToText, sealText, type EncryptedEnvelope } from "./sealing";
import {
  changeVault,
  currentSession,
  endSession,
  startSession,
  type StandingVault,
  type VaultSession,
} from "./vault-changes";

export const CANARY_KEY = "selvaris_canary";
export const LIST_KEY = "selvaris_encrypted_db";
export const RECOVERY_KEY = "selvaris_recovery_enc";
export const THEME_KEY = "selvaris_theme";
export const LEGACY_CANARY_KEY = "ov_canary";
export const LEGACY_LIST_KEY = "ov_encrypted_db";
export const LEGACY_THEME_KEY = "ov_theme";

/** Sealed under the PIN as the canary. Fixed forever: a vault sealed with another text no longer unlocks. */
export const CheckText = "SELVARIS_DIVIV_OK";
/** What canaries of older vaults open to; accepted by unlock, never sealed. */
export const LegacyCheckText = "DIVIV_LEGACY";

export const SAVE_FAILED_MESSAGE = "Error saving credentials to local storage.";

export type CredentialType = "password" | "database" | "apikey";
export type FilterCategory = "all" | CredentialType | "health";

/**
 * One vault item. Only id, type and title are always there; records keep whatever members
 * they were read with (a CSV row may give any type text, and its port as text).
 */
export interface Credential {
  id: string;
  type: string;
  title: string;
  value?: string;
  notes?: string;
  website?: string;
  username?: string;
  dbHost?: string;
  dbPort?: number | string | null;
  dbName?: string;
  dbUser?: string;
  createdAt?: string;
  updatedAt?: string;
}

export interface DivivBackup {
  canary: EncryptedEnvelope;
  database: EncryptedEnvelope;
}

/** What the import read from a file, waiting for its start button. */
export type StagedImport = { type: "json"; payload: DivivBackup } | { type: "csv"; items: Credential[] };

export interface DivivState {
  isAuthenticated: boolean;
  currentPIN: string;
  items: Credential[];
  filteredCategory: FilterCategory;
  searchQuery: string;
  isSettingUpPIN: boolean;
  pinSetupStep: 1 | 2;
  tempPIN: string;
  autoLockSeconds: number;
  autoLockInterval: ReturnType<typeof setInterval> | null;
  activeItemEditing: Credential | null;
  theme: string;
  importedPayload?: StagedImport;
}

export function createDivivState(): DivivState {
  return {
    isAuthenticated: false,
    currentPIN: "",
    items: [],
    filteredCategory: "all",
    searchQuery: "",
    isSettingUpPIN: false,
    pinSetupStep: 1,
    tempPIN: "",
    autoLockSeconds: 300,
    autoLockInterval: null,
    activeItemEditing: null,
    theme: "dark",
  };
}

/** The page's one state record. */
export const state: DivivState = createDivivState();

/** The text under a key, or null when the key is absent or holds the empty text. */
export function storedText(key: string): string | null {
  const text = localStorage.getItem(key);
  return text ? text : null;
}

/** The stored canary: the current key, else the legacy one a migration has not copied yet. */
export function storedCanaryText(): string | null {
  return storedText(CANARY_KEY) ?? storedText(LEGACY_CANARY_KEY);
}

/** Whether a write was refused for lack of room, in the forms the engines report it. */
function isQuotaError(err: unknown): boolean {
  if (typeof err !== "object" || err === null) return false;
  const { name, code } = err as { name?: unknown; code?: unknown };
  return name === "QuotaExceededError" || name === "NS_ERROR_DOM_QUOTA_REACHED" || code === 22;
}

/**
 * Writes the sealed list under the current key, then the legacy key. Storage holds about 5 MiB
 * per origin, so a large list may fit once but not twice: then the legacy copy gives way and
 * the current key is kept alone. Throws only when the current key cannot be written.
 */
function writeSealedList(text: string): void {
  try {
    localStorage.setItem(LIST_KEY, text);
  } catch (err) {
    if (!isQuotaError(err)) throw err;
    const legacy = localStorage.getItem(LEGACY_LIST_KEY);
    if (legacy === null) throw err;
    localStorage.removeItem(LEGACY_LIST_KEY);
    try {
      localStorage.setItem(LIST_KEY, text);
    } catch (retryErr) {
      // Still no room: put the legacy copy back, it may be the only list there is.
      localStorage.setItem(LEGACY_LIST_KEY, legacy);
      throw retryErr;
    }
    return;
  }
  writeLegacyCopy(text);
}

/**
 * The legacy list copy follows the current list. When it no longer fits beside it, it goes:
 * a stale copy would disagree with the current one, and could hold the list under an old PIN.
 */
export function writeLegacyCopy(text: string): void {
  try {
    localStorage.setItem(LEGACY_LIST_KEY, text);
  } catch (err) {
    if (!isQuotaError(err)) throw err;
    localStorage.removeItem(LEGACY_LIST_KEY);
  }
}

/**
 * Seals the list under the PIN and stores it. Does nothing while locked. Saves take their turn
 * among the vault's changes and seal the list and PIN as they stand when their turn comes.
 * Never rejects.
 */
export async function saveDiviv(): Promise<void> {
  await trySaveDiviv();
}

/**
 * saveDiviv for callers that must know the outcome: true once the list is stored, false when
 * locked (nothing written, nothing shown) or when the save failed (already reported). A save
 * asked while another of the same session still waits for its turn joins it: that one will
 * seal the list as it stands then, this change included.
 */
export function trySaveDiviv(): Promise<boolean> {
  if (!state.isAuthenticated || !state.currentPIN) return Promise.resolve(false);
  const asked = currentSession();
  if (asked.waitingSave && !asked.waitingSave.started) return asked.waitingSave.outcome;
  const ticket = { started: false, outcome: Promise.resolve(false) };
  ticket.outcome = changeVault(() => {
    ticket.started = true;
    return storeList(asked);
  });
  if (!ticket.started) asked.waitingSave = ticket;
  return ticket.outcome;
}

/** The list and PIN of the session as they stand: live while it is open, else what its lock left. */
function standingVault(asked: VaultSession): StandingVault | null {
  if (asked === currentSession()) return state.isAuthenticated && state.currentPIN ? openVaultNow() : null;
  return asked.left;
}

function openVaultNow(): StandingVault {
  return { pin: state.currentPIN, listText: JSON.stringify(state.items) };
}

async function storeList(asked: VaultSession): Promise<boolean> {
  try {
    const standing = standingVault(asked);
    // A backup replaced the vault after this save was asked: the change is not stored.
    if (standing === null) throw new Error("The vault this change was made in has been replaced");
    const envelope = await sealText(standing.listText, standing.pin);
    writeSealedList(envelopeToText(envelope));
    return true;
  } catch (err) {
    console.error("Saving the credential list failed:", err);
    notify(SAVE_FAILED_MESSAGE, "error");
    return false;
  }
}

/**
 * Opens the vault in the state under its PIN, as a session of its own: saves asked from now on
 * seal this list under this PIN, and a flow asked while the vault was locked no longer holds.
 */
export function beginVaultSession(pin: string, items: Credential[]): void {
  startSession();
  state.currentPIN = pin;
  state.items = items;
  state.isAuthenticated = true;
}

/** Whether the vault is still locked in the session an unlock-screen flow was asked in. */
export function stillLockedAsAsked(asked: VaultSession): boolean {
  return asked === currentSession() && !state.isAuthenticated;
}

/**
 * Ends the open vault's session, before a lock empties the state (the changes still waiting
 * are stored as the session left them), or once a backup has replaced the vault.
 */
export function endVaultSession(how: "locked" | "replaced"): void {
  endSession(how, openVaultNow);
}

/**
 * Copies a vault kept under the legacy keys to the current keys, once: only while there is a
 * legacy canary and no current one. Texts are copied as they are; the legacy keys stay.
 */
export function migrateLegacyKeys(): void {
  if (storedText(CANARY_KEY) !== null) return;
  const legacyCanary = storedText(LEGACY_CANARY_KEY);
  if (legacyCanary === null) return;
  try {
    const legacyList = storedText(LEGACY_LIST_KEY);
    if (legacyList !== null) localStorage.setItem(LIST_KEY, legacyList);
    const legacyTheme = storedText(LEGACY_THEME_KEY);
    if (legacyTheme !== null) localStorage.setItem(THEME_KEY, legacyTheme);
    // The canary goes last: it marks the migration done, so a refused write above leaves it to
    // be tried again, while unlock still finds the legacy keys.
    localStorage.setItem(CANARY_KEY, legacyCanary);
  } catch (err) {
    console.error("Copying the legacy vault keys failed:", err);
  }
}

/** "ov-", up to nine random base-36 digits, "-", the time in milliseconds in base 36. */
export function newCredentialId(): string {
  const random = Math.random().toString(36).slice(2, 11);
  return `ov-${random}-${Date.now().toString(36)}`;
}
