import { showEmergencyKey } from "./emergency-dialog";
import { newEmergencyKey } from "../vault/emergency-key";
import { els } from "../page/elements";
import { notify } from "../page/notify";
import { FOUR_DIGITS, sealVaultRecords, withLegacyCopy, writeRecordsOrRestore } from "../vault/pin-records";
import { state } from "../vault/store";
import { changeVault, currentSession } from "../vault/vault-changes";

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
 * legacy list copy follows, so the old PIN opens nothing afterwards. The whole change, from
 * its first sealing to the new PIN in the state, is one turn among the vault's changes: an
 * edit saved meanwhile waits for it and is then stored under the new PIN.
 */
export async function savePinChange(): Promise<void> {
  const pin = els.pinSetup1.value;
  const confirmPin = els.pinSetup2.value;
  if (!FOUR_DIGITS.test(pin) || !FOUR_DIGITS.test(confirmPin)) return notify("PIN must be exactly 4 digits.", "error");
  if (pin !== confirmPin) return notify("Los PINs ingresados no coinciden.", "error");

  const asked = currentSession();
  await changeVault(async () => {
    try {
      // Locked before or during the sealing: the change went with the session, nothing is written.
      if (asked !== currentSession()) throw new Error("The vault was locked before the PIN change was stored");
      const key = newEmergencyKey();
      const records = await sealVaultRecords(pin, JSON.stringify(state.items), key);
      if (asked !== currentSession()) throw new Error("The vault was locked while the PIN change was sealed");
      writeRecordsOrRestore(withLegacyCopy(records));
      state.currentPIN = pin;
      closePinChange();
      notify("Security PIN modified successfully.", "success");
      showEmergencyKey(key, "renewal");
    } catch (err) {
      console.error("Changing the PIN failed:", err);
      notify("Error updating PIN.", "error");
    }
  });
}
