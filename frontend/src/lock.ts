import { clearCards } from "./cards";
import { els } from "./elements";
import { closeEditor } from "./editor";
import { closeKeyOfPinChange } from "./emergency-dialog";
import { closeImport } from "./import";
import { showLoginMode } from "./login";
import { notify } from "./notify";
import { closePinChange } from "./pin-change";
import { state } from "./store";
import { selectCategory } from "./workspace";
import { setWorkspaceActive } from "./workspace-view";

const AUTO_LOCK_SECONDS = 300;
const TICK_MS = 1000;
const SEARCH_FOCUS_DELAY_MS = 300;

/** Leaves the unlock screen for the open vault. */
export function showWorkspace(): void {
  els.loginScreen.classList.remove("active");
  setWorkspaceActive(true);
  startAutoLock();
  // Selecting refreshes the workspace; a second refresh would rebuild the grid again.
  selectCategory("all");
  // Not cancelled: after a lock in between, the workspace is inert again and takes no focus.
  setTimeout(() => {
    if (!els.appContainer.hasAttribute("inert")) els.searchInput.focus();
  }, SEARCH_FOCUS_DELAY_MS);
}

export function lockDiviv(): void {
  state.isAuthenticated = false;
  state.currentPIN = "";
  state.items = [];
  // The hidden grid, and the cards kept for the next refresh, would otherwise keep every value
  // of the last refresh in the page.
  clearCards();
  state.tempPIN = "";
  els.searchInput.value = "";
  state.searchQuery = "";
  stopAutoLock();
  setWorkspaceActive(false);
  els.loginScreen.classList.add("active");
  closeEditor();
  closePinChange();
  // What was typed into them is as secret as the list; opening them again empties it anyway.
  els.itemForm.reset();
  els.formItemId.value = "";
  els.pinSetup1.value = "";
  els.pinSetup2.value = "";
  closeImport();
  closeKeyOfPinChange();
  showLoginMode();
  notify("Session locked for security.", "info");
  els.pinHiddenInput.focus();
}

function startAutoLock(): void {
  state.autoLockSeconds = AUTO_LOCK_SECONDS;
  showLockTimer();
  stopAutoLock();
  // Counts ticks, not the clock: time in which no tick runs does not count.
  state.autoLockInterval = setInterval(() => {
    state.autoLockSeconds -= 1;
    showLockTimer();
    if (state.autoLockSeconds <= 0) lockDiviv();
  }, TICK_MS);
}

function stopAutoLock(): void {
  if (state.autoLockInterval !== null) clearInterval(state.autoLockInterval);
}

/** Any activity while unlocked; keeps the tick's phase. */
export function resetAutoLock(): void {
  if (!state.isAuthenticated) return;
  state.autoLockSeconds = AUTO_LOCK_SECONDS;
  showLockTimer();
}

export function formatLockTime(seconds: number): string {
  const minutes = Math.floor(seconds / 60);
  return `${minutes}:${String(seconds % 60).padStart(2, "0")}`;
}

function showLockTimer(): void {
  els.lockTimerText.textContent = formatLockTime(state.autoLockSeconds);
}
