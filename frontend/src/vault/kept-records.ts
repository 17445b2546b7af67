// Records kept aside rather than overwritten unread: a list that first-run setup could not
// open, and the vault that a backup under another PIN replaced, until the backup has opened.
import { storedListText, withLegacyCopy, writeRecordsOrRestore, type StorageRecords } from "./pin-records";
import { CANARY_KEY, LIST_KEY, RECOVERY_KEY, storedCanaryText, storedText } from "./store";

const KEPT_PREFIX = "selvaris_kept_";
/** The replaced vault's canary, list and recovery record, as one JSON record. */
export const PREVIOUS_VAULT_KEY = "selvaris_previous_vault";

/** The stored records that first-run setup keeps aside: keys of their own, which no flow writes again. */
export interface UnreadRecords {
  list: string | null;
  legacyList: string | null;
  recovery: string | null;
}

/**
 * Entries that copy the unread records under keys of their own, numbered past any copies
 * an earlier first run kept, so none is ever written over.
 */
export function keepAsideEntries(unread: UnreadRecords): StorageRecords {
  const names = { list: "db", legacyList: "legacy_db", recovery: "recovery" } as const;
  let n = 1;
  while (Object.values(names).some((name) => localStorage.getItem(`${KEPT_PREFIX}${name}_${n}`) !== null)) n++;
  const entries: Array<readonly [string, string]> = [];
  for (const [field, name] of Object.entries(names) as Array<[keyof UnreadRecords, string]>) {
    const text = unread[field];
    if (text !== null) entries.push([`${KEPT_PREFIX}${name}_${n}`, text]);
  }
  return entries;
}

/** A vault's three records as the store held them; null for a key it did not hold. */
export interface VaultTexts {
  canary: string | null;
  list: string | null;
  recovery: string | null;
}

/** The open vault as stored now, read the way unlock reads it (current keys, else legacy). */
function storedVault(): VaultTexts {
  return {
    canary: storedCanaryText(),
    list: storedListText(),
    recovery: storedText(RECOVERY_KEY),
  };
}

/** The entry that keeps the stored vault aside while a backup under another PIN replaces it. */
export function keepPreviousVaultEntry(): readonly [string, string] {
  return [PREVIOUS_VAULT_KEY, JSON.stringify(storedVault())];
}

function textOrNull(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/** The vault a backup replaced, while the backup has not yet been opened; null otherwise. */
export function previousVault(): VaultTexts | null {
  const text = storedText(PREVIOUS_VAULT_KEY);
  if (text === null) return null;
  try {
    const parsed = JSON.parse(text) as Record<string, unknown> | null;
    const vault = { canary: textOrNull(parsed?.canary), list: textOrNull(parsed?.list), recovery: textOrNull(parsed?.recovery) };
    return vault.canary === null ? null : vault;
  } catch {
    return null;
  }
}

/** Puts the replaced vault back in place of the backup, legacy list copy included, as one change. */
export function putBackPreviousVault(previous: VaultTexts): void {
  writeRecordsOrRestore(
    withLegacyCopy([
      [CANARY_KEY, previous.canary],
      [LIST_KEY, previous.list],
      [RECOVERY_KEY, previous.recovery],
      [PREVIOUS_VAULT_KEY, null],
    ]),
  );
}

/**
 * The restored vault has opened: what it replaced is no longer needed, and the recovery record
 * sealed under the backup's PIN takes its place. The kept vault goes first, so a full store
 * has the room.
 */
export function keepRestoredVault(recovery: string): void {
  writeRecordsOrRestore([
    [PREVIOUS_VAULT_KEY, null],
    [RECOVERY_KEY, recovery],
  ]);
}
