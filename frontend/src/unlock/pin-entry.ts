import { showEmergencyKey } from "./emergency-dialog";
import { newEmergencyKey } from "../vault/emergency-key";
import { els } from "../page/elements";
import { showWorkspace } from "./lock";
import { clearPinEntry, renderPinDots, showLoginMode, startPinSetup } from "./login";
import { notify } from "../page/notify";
import { openStoredList } from "../vault/pin-records";
import { envelopeToText, openEnvelope, sealText } from "../vault/sealing";
import {
  CANARY_KEY,
  CheckText,
  LEGACY_CANARY_KEY,
  LegacyCheckText,
  LIST_KEY,
  RECOVERY_KEY,
  state,
  storedText,
  type Credential,
} from "../vault/store";

const PIN_LENGTH = 4;
const ATTEMPT_DELAY_MS = 150;
const WRONG_PIN_MS = 400;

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

async function completePinEntry(pin: string): Promise<void> {
  if (!state.isSettingUpPIN) return unlock(pin);
  if (state.pinSetupStep === 1) {
    state.tempPIN = pin;
    state.pinSetupStep = 2;
    els.loginTitle.textContent = "Confirm PIN";
    els.loginSubtitle.textContent = "Enter the same 4-digit PIN to confirm.";
    clearPinEntry();
  } else if (pin === state.tempPIN) {
    await createVault(pin);
  } else {
    notify("PINs do not match. Please start over.", "error");
    startPinSetup();
  }
}

async function createVault(pin: string): Promise<void> {
  try {
    localStorage.setItem(CANARY_KEY, envelopeToText(await sealText(CheckText, pin)));
    const items: Credential[] = [];
    localStorage.setItem(LIST_KEY, envelopeToText(await sealText(JSON.stringify(items), pin)));
    const key = newEmergencyKey();
    localStorage.setItem(RECOVERY_KEY, envelopeToText(await sealText(pin, key)));
    state.currentPIN = pin;
    state.items = items;
    state.isAuthenticated = true;
    // No notification yet: the dialog's confirm button welcomes the user.
    showEmergencyKey(key, "unlock");
  } catch (err) {
    console.error("Creating the vault failed:", err);
    notify("Error encrypting data. Please try again.", "error");
    showLoginMode();
  }
}

async function unlock(pin: string): Promise<void> {
  try {
    const canaryText = storedText(CANARY_KEY) ?? storedText(LEGACY_CANARY_KEY);
    if (canaryText === null) throw new Error("No canary found");
    const opened = await openEnvelope(JSON.parse(canaryText), pin);
    if (opened !== CheckText && opened !== LegacyCheckText) {
      showWrongPin();
      return;
    }
    state.currentPIN = pin;
    state.items = await openStoredList(pin);
    state.isAuthenticated = true;
    notify("Access Granted", "success");
    showWorkspace();
  } catch (err) {
    console.error("Unlocking failed:", err);
    showWrongPin();
  }
}

/** Shake, red dots, a message, and an empty entry 400 ms later. No attempt limit. */
function showWrongPin(): void {
  const card = document.querySelector(".login-card");
  card?.classList.add("shake");
  for (const dot of els.pinDots) dot.classList.add("error");
  notify("Incorrect PIN. Intenta of nuevo.", "error");
  setTimeout(() => {
    card?.classList.remove("shake");
    clearPinEntry();
  }, WRONG_PIN_MS);
}
