import { showEmergencyKey } from "./emergency-dialog";
import { newEmergencyKey, normaliseTypedKey } from "../vault/emergency-key";
import { els } from "../page/elements";
import { notify } from "../page/notify";
import {
  DAMAGED_LIST_MESSAGE,
  FOUR_DIGITS,
  readStoredList,
  RefusedWrite,
  sealVaultRecords,
  withLegacyCopy,
  writeRecordsOrRestore,
} from "../vault/pin-records";
import { openEnvelope } from "../vault/sealing";
import { beginVaultSession, RECOVERY_KEY, SAVE_FAILED_MESSAGE, stillLockedAsAsked, storedText } from "../vault/store";
import { changeVault, currentSession, type VaultSession } from "../vault/vault-changes";

export function openRecovery(): void {
  for (const field of [els.recoveryKeyInput, els.recoveryNewPin, els.recoveryConfirmPin]) {
    if (field) field.value = "";
  }
  els.recoveryModal?.classList.add("active");
}

export function closeRecovery(): void {
  els.recoveryModal?.classList.remove("active");
}

/**
 * Replaces a forgotten PIN: the recovery record gives the old PIN, which opens the list;
 * everything is sealed under the new PIN and a new key before the first write. The legacy
 * list copy follows the new list, so the forgotten PIN opens nothing afterwards. The reset is
 * one turn among the vault's changes, so it reads the list a save still in flight has stored;
 * at its turn it finds the vault still locked as it was asked, or it does nothing: an unlock,
 * a first run or another reset that opened the vault meanwhile has made it moot.
 */
export async function resetPinWithKey(): Promise<void> {
  const key = normaliseTypedKey(els.recoveryKeyInput?.value ?? "");
  const newPin = (els.recoveryNewPin?.value ?? "").trim();
  const confirmPin = (els.recoveryConfirmPin?.value ?? "").trim();
  if (key === "") return notify("Enter your Emergency Key.", "error");
  if (!FOUR_DIGITS.test(newPin)) return notify("The new PIN must be 4 numeric digits.", "error");
  if (confirmPin !== newPin) return notify("New PINs do not match.", "error");
  const asked = currentSession();
  await changeVault(() => resetPin(key, newPin, asked));
}

async function resetPin(key: string, newPin: string, asked: VaultSession): Promise<void> {
  if (!stillLockedAsAsked(asked)) return;
  try {
    const recoveryText = storedText(RECOVERY_KEY);
    if (recoveryText === null) return notify("No recovery information found.", "error");
    const oldPin = await openEnvelope(JSON.parse(recoveryText), key);
    const reading = await readStoredList(oldPin);
    // The key is right, so a list that does not open under the PIN it gave is damaged.
    if (reading.kind !== "opened") return notify(DAMAGED_LIST_MESSAGE, "error");
    const nextKey = newEmergencyKey();
    writeRecordsOrRestore(withLegacyCopy(await sealVaultRecords(newPin, JSON.stringify(reading.items), nextKey)));
    beginVaultSession(newPin, reading.items);
    closeRecovery();
    notify("PIN reset successfully!", "success");
    showEmergencyKey(nextKey, "unlock");
  } catch (err) {
    console.error("Resetting the PIN failed:", err);
    notify(err instanceof RefusedWrite ? SAVE_FAILED_MESSAGE : "Invalid emergency recovery key.", "error");
  }
}
