import { envelopeToText, openEnvelope, sealText } from "./sealing";
import { CANARY_KEY, CheckText, LEGACY_LIST_KEY, LegacyCheckText, LIST_KEY, RECOVERY_KEY, storedText, type Credential } from "./store";

/** A PIN as the dialogs accept it: exactly four ASCII digits. */
export const FOUR_DIGITS = /^[0-9]{4}$/;

export type StorageRecords = ReadonlyArray<readonly [key: string, text: string]>;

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
 * The stored credential list opened under the PIN: the current key, else the legacy one,
 * else a new empty list. Anything but a JSON array is treated as damage, like a list that
 * does not open, so nothing later writes a mangled list back over it.
 */
export async function openStoredList(pin: string): Promise<Credential[]> {
  const text = storedText(LIST_KEY) ?? storedText(LEGACY_LIST_KEY);
  if (text === null) return [];
  const list: unknown = JSON.parse(await openEnvelope(JSON.parse(text), pin));
  if (!Array.isArray(list)) throw new Error("The stored list is not a list");
  return list as Credential[];
}
/**
 * Writes several storage keys as one change: when the store refuses a later write (full
 * storage), the keys already replaced get their previous texts back before the error goes
 * on, so the store never holds records sealed under two different PINs.
 */
export function writeRecordsOrRestore(entries: StorageRecords): void {
  const previous = entries.map(([key]) => [key, localStorage.getItem(key)] as const);
  let written = 0;
  try {
    for (const [key, text] of entries) {
      localStorage.setItem(key, text);
      written++;
    }
  } catch (err) {
    const replaced = previous.slice(0, written);
    // Free every new text first: the old ones fitted together, so putting them back cannot overflow.
    for (const [key] of replaced) localStorage.removeItem(key);
    for (const [key, text] of replaced) if (text !== null) localStorage.setItem(key, text);
    throw err;
  }
}
