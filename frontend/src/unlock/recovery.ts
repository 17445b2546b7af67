import { showEmergencyKey } from "./emergency-dialog";
import { newEmergencyKey, normaliseTypedKey } from "../vault/emergency-key";
import { els } from "../page/elements";
import { notify } from "../page/notify";
import { FOUR_DIGITS, openStoredList, sealVaultRecords, withLegacyCopy, writeRecordsOrRestore } from "../vault/pin-records";
import { openEnvelope } from "../vault/sealing";
import { RECOVERY_KEY, state, storedText } from "../vault/store";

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
 * list copy follows the new list, so the forgotten PIN opens nothing afterwards.
 */
export async function resetPinWithKey(): Promise<void> {
  const key = normaliseTypedKey(els.recoveryKeyInput?.value ?? "");
  const newPin = (els.recoveryNewPin?.value ?? "").trim();
  const confirmPin = (els.recoveryConfirmPin?.value ?? "").trim();
  if (key === "") return notify("Enter your Emergency Key.", "error");
  if (!FOUR_DIGITS.test(newPin)) return notify("The new PIN must be 4 numeric digits.", "error");
  if (confirmPin !== newPin) return notify("New PINs do not match.", "error");
  const recoveryText = storedText(RECOVERY_KEY);
  if (recoveryText === null) return notify("No recovery information found.", "error");

  try {
    const oldPin = await openEnvelope(JSON.parse(recoveryText), key);
    const items = await openStoredList(oldPin);
    const nextKey = newEmergencyKey();
    writeRecordsOrRestore(withLegacyCopy(await sealVaultRecords(newPin, JSON.stringify(items), nextKey)));
    state.currentPIN = newPin;
    state.items = items;
    state.isAuthenticated = true;
    closeRecovery();
    notify("PIN reset successfully!", "success");
    showEmergencyKey(nextKey, "unlock");
  } catch (err) {
    console.error("Resetting the PIN failed:", err);
    notify("Invalid emergency recovery key.", "error");
  }
}
