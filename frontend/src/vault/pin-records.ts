import { envelopeToText, openEnvelope, sealText } from "./sealing";
import {
  CANARY_KEY,
  CheckText,
  LEGACY_LIST_KEY,
  LegacyCheckText,
  LIST_KEY,
  RECOVERY_KEY,
  storedText,
  writeLegacyCopy,
  type Credential,
} from "./store";

/** A list that the right PIN (or emergency key) could not open to records; it is left as it is. */
export const DAMAGED_LIST_MESSAGE = "The stored credential list is damaged. It was left as it is.";

/** A PIN as the dialogs accept it: exactly four ASCII digits. */
export const FOUR_DIGITS = /^[0-9]{4}$/;

/** Keys and their new texts, written in order; a null text removes its key. */
export type StorageRecords = ReadonlyArray<readonly [key: string, text: string | null]>;

/**
 * A vault's three records under a new PIN: the canary, the list, and the PIN under a new
 * recovery key. All are sealed before any is written, so a failure leaves the store as it was.
 */
export async function sealVaultRecords(pin: string, listText: string, recoveryKey: string): Promise<StorageRecords> {
  const canary = await sealText(CheckText, pin);
  const list = await sealText(listText, pin);
  const recovery = await sealText(pin, recoveryKey);
  return [
    [CANARY_KEY, envelopeToText(canary)],
    [LIST_KEY, envelopeToText(list)],
    [RECOVERY_KEY, envelopeToText(recovery)],
  ];
}

/**
 * The records with the legacy list copy following the new list: a copy left as it was would
 * keep the whole vault under the PIN that was just replaced.
 */
export function withLegacyCopy(records: StorageRecords): StorageRecords {
  const list = records.find(([key]) => key === LIST_KEY);
  return list ? [...records, [LEGACY_LIST_KEY, list[1]]] : records;
}

/** Whether a canary opens under the PIN to a check text that unlock accepts. A wrong PIN is no error. */
export async function canaryOpensUnder(canary: unknown, pin: string): Promise<boolean> {
  try {
    const opened = await openEnvelope(canary, pin);
    return opened === CheckText || opened === LegacyCheckText;
  } catch {
    return false;
  }
}

/**
 * What a sealed list gave under a PIN: its records; "unopened" when it is no envelope or does
 * not open under the PIN (a wrong PIN looks the same); "damaged" when it opened, so the PIN
 * is right, but to something other than a list of records.
 */
export type ListReading = { kind: "opened"; items: Credential[] } | { kind: "unopened"; error: unknown } | { kind: "damaged" };

/** A list the views and saves can work with: every entry a record ([null], numbers or an object are not). */
function isCredentialList(value: unknown): value is Credential[] {
  return Array.isArray(value) && value.every((item) => typeof item === "object" && item !== null && !Array.isArray(item));
}

/** Opens a sealed list, given as its envelope already parsed. */
export async function openCredentialList(envelope: unknown, pin: string): Promise<ListReading> {
  let text: string;
  try {
    text = await openEnvelope(envelope, pin);
  } catch (error) {
    return { kind: "unopened", error };
  }
  try {
    const list: unknown = JSON.parse(text);
    return isCredentialList(list) ? { kind: "opened", items: list } : { kind: "damaged" };
  } catch {
    return { kind: "damaged" };
  }
}

/** Opens a sealed list as it is stored: its text, or null for no list, which reads as a new empty one. */
export async function readSealedList(text: string | null, pin: string): Promise<ListReading> {
  if (text === null) return { kind: "opened", items: [] };
  let envelope: unknown;
  try {
    envelope = JSON.parse(text);
  } catch (error) {
    return { kind: "unopened", error };
  }
  return openCredentialList(envelope, pin);
}

/** The stored list's text: the current key, else the legacy one; null when neither holds one. */
export function storedListText(): string | null {
  return storedText(LIST_KEY) ?? storedText(LEGACY_LIST_KEY);
}

/**
 * The stored credential list under the PIN, as unlock and reset read it: the current list, or,
 * when that does not open to records, the legacy copy beside it. A damaged current list so
 * never hides an intact copy; the next save writes both keys again.
 */
export async function readStoredList(pin: string): Promise<ListReading> {
  // Each key read once: a large vault's list is megabytes of text.
  const current = storedText(LIST_KEY);
  const legacy = storedText(LEGACY_LIST_KEY);
  const reading = await readSealedList(current ?? legacy, pin);
  if (reading.kind === "opened" || current === null || legacy === null || legacy === current) return reading;
  const copy = await readSealedList(legacy, pin);
  return copy.kind === "opened" ? copy : reading;
}

/** The store refused a write; what was replaced before it has been put back. */
export class RefusedWrite extends Error {
  constructor(readonly refusal: unknown) {
    super("The store refused a write", { cause: refusal });
    this.name = "RefusedWrite";
  }
}

/**
 * Writes several storage keys as one change: when the store refuses a later write (full
 * storage), the keys already replaced get their previous texts back before the error goes
 * on, as a RefusedWrite, so the store never holds records sealed under two different PINs.
 * The legacy list copy alone gives way to a lack of room, as on every save.
 */
export function writeRecordsOrRestore(entries: StorageRecords): void {
  const previous = entries.map(([key]) => [key, localStorage.getItem(key)] as const);
  let written = 0;
  try {
    for (const [key, text] of entries) {
      if (text === null) localStorage.removeItem(key);
      else if (key === LEGACY_LIST_KEY) writeLegacyCopy(text);
      else localStorage.setItem(key, text);
      written++;
    }
  } catch (err) {
    const replaced = previous.slice(0, written);
    // Free every new text first: the old ones fitted together, so putting them back cannot overflow.
    for (const [key] of replaced) localStorage.removeItem(key);
    for (const [key, text] of replaced) if (text !== null) localStorage.setItem(key, text);
    throw new RefusedWrite(err);
  }
}
