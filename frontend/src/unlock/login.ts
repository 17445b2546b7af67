// unlock/: the unlock screen and its flows — PIN entry, first run, unlock, recovery, PIN change,
// the emergency-key dialog, lock and auto-lock. This module sets the screen's texts.
import { els } from "../page/elements";
import { migrateLegacyKeys, state, storedCanaryText } from "../vault/store";

/**
 * Sets the unlock screen's texts and mode from the store as it is now: unlock when a canary is
 * stored under either key (a legacy vault whose copy found no room still opens), first-run
 * setup otherwise. Does not switch screens.
 */
export function showLoginMode(): void {
  migrateLegacyKeys();
  if (storedCanaryText() === null) return startPinSetup();
  state.isSettingUpPIN = false;
  els.loginTitle.textContent = "Enter Master PIN";
  els.loginSubtitle.textContent = "Enter your 4-digit PIN to decrypt your credentials.";
  clearPinEntry();
}

/** First-run setup from its first step, also where a mismatched confirmation starts over. */
export function startPinSetup(): void {
  state.isSettingUpPIN = true;
  state.pinSetupStep = 1;
  els.loginTitle.textContent = "Create Master PIN";
  els.loginSubtitle.textContent = "Enter a 4-digit PIN to encrypt your local database.";
  clearPinEntry();
}

export function clearPinEntry(): void {
  els.pinHiddenInput.value = "";
  renderPinDots(0);
}

/** Fills the first `count` dots; every call also clears the wrong-PIN marking. */
export function renderPinDots(count: number): void {
  els.pinDots.forEach((dot, i) => {
    dot.classList.toggle("filled", i < count);
    dot.classList.remove("error");
  });
}
