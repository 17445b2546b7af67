import { showEmergencyKey } from "./emergency-dialog";
import { newEmergencyKey } from "../vault/emergency-key";
import { els } from "../page/elements";
import { notify } from "../page/notify";
import { FOUR_DIGITS, sealVaultRecords, withLegacyCopy, writeRecordsOrRestore } from "../vault/pin-records";
import { state } from "../vault/store";

const FOCUS_DELAY_MS = 250;

export function openPinChange(): void {
  els.pinSetup1.value = "";
  els.pinSetup2.value = "";
  els.pinModal?.classList.add("active");
  setTimeout(() => els.pinSetup1.focus(), FOCUS_DELAY_MS);
}

export function closePinChange(): void {
  els.pinModal?.classList.remove("active");
}

/**
 * Re-seals the vault under a new PIN. The recovery record is renewed too, with a new key
 * shown to the user: one left holding the old PIN could never reset the vault again. The
 * legacy list copy follows, so the old PIN opens nothing afterwards.
 */
export async function savePinChange(): Promise<void> {
  const pin = els.pinSetup1.value;
  const confirmPin = els.pinSetup2.value;
  if (!FOUR_DIGITS.test(pin) || !FOUR_DIGITS.test(confirmPin)) return notify("PIN must be exactly 4 digits.", "error");
  if (pin !== confirmPin) return notify("Los PINs ingresados no coinciden.", "error");

  // The list as it is now: a lock during the sealing empties the state's list.
  const listText = JSON.stringify(state.items);
  try {
    const key = newEmergencyKey();
    const records = await sealVaultRecords(pin, listText, key);
    // Locked meanwhile: the change was abandoned with the session, so nothing is written.
    if (!state.isAuthenticated) return;
    writeRecordsOrRestore(withLegacyCopy(records));
    state.currentPIN = pin;
    closePinChange();
    notify("Security PIN modified successfully.", "success");
    showEmergencyKey(key, "pin-change");
  } catch (err) {
    console.error("Changing the PIN failed:", err);
    notify("Error updating PIN.", "error");
  }
}
