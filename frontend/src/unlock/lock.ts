import { clearCards } from "../workspace/cards";
import { els } from "../page/elements";
import { showLoginMode } from "./login";
import { notify } from "../page/notify";
import { setScreenShown } from "../page/screens";
import { endVaultSession, state } from "../vault/store";
import { selectCategory } from "../workspace/workspace";

const AUTO_LOCK_SECONDS = 300;
const TICK_MS = 1000;
const SEARCH_FOCUS_DELAY_MS = 300;

/**
 * What a lock closes beside the workspace: the dialogs of the session, each added by the wiring
 * in the order they close, so the lock needs to know none of them.
 */
const closingSteps: Array<() => void> = [];

export function closeOnLock(...steps: Array<() => void>): void {
  closingSteps.push(...steps);
}

/** Leaves the unlock screen for the open vault. */
export function showWorkspace(): void {
  setScreenShown(els.loginScreen, false);
  setScreenShown(els.appContainer, true);
  startAutoLock();
  // Selecting refreshes the workspace; a second refresh would rebuild the grid again.
  selectCategory("all");
  // Not cancelled: after a lock in between, the workspace is inert again and takes no focus.
  setTimeout(() => {
    if (!els.appContainer.hasAttribute("inert")) els.searchInput.focus();
  }, SEARCH_FOCUS_DELAY_MS);
}

export function lockDiviv(): void {
  // Changes still waiting for their turn are stored as the session leaves them.
  endVaultSession("locked");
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
  setScreenShown(els.appContainer, false);
  setScreenShown(els.loginScreen, true);
  for (const close of closingSteps) close();
  // What was typed into them is as secret as the list; opening them again empties it anyway.
  els.itemForm.reset();
  els.formItemId.value = "";
  els.pinSetup1.value = "";
  els.pinSetup2.value = "";
  showLoginMode();
  notify("Session locked for security.", "info");
  els.pinHiddenInput.focus();
}

/** The last activity by both clocks: the monotonic one cannot be set back, the wall clock goes on through a suspend. */
let lastActivity = { monotonic: 0, wall: 0 };

function markActivity(): void {
  lastActivity = { monotonic: performance.now(), wall: Date.now() };
}

/** What the clock leaves: either clock passing 300 s since the last activity ends the time. */
function secondsLeftByClock(): number {
  const idleMs = Math.max(performance.now() - lastActivity.monotonic, Date.now() - lastActivity.wall);
  return AUTO_LOCK_SECONDS - Math.floor(idleMs / 1000);
}

/**
 * Shows the time left, never more than the clock allows, and locks once none is left. A tick
 * counts one second down; ticks on time agree with the clock, so the clock only matters when
 * ticks came late or not at all (a hidden window's throttled timers, a suspend).
 */
function countDown(counted: number): void {
  state.autoLockSeconds = Math.max(0, Math.min(counted, secondsLeftByClock()));
  showLockTimer();
  if (state.autoLockSeconds <= 0) lockDiviv();
}

/** The whole time again, from now. */
function restartTime(): void {
  state.autoLockSeconds = AUTO_LOCK_SECONDS;
  markActivity();
  showLockTimer();
}

function startAutoLock(): void {
  restartTime();
  stopAutoLock();
  state.autoLockInterval = setInterval(() => countDown(state.autoLockSeconds - 1), TICK_MS);
}

function stopAutoLock(): void {
  if (state.autoLockInterval !== null) clearInterval(state.autoLockInterval);
  state.autoLockInterval = null;
}

/** Any activity while unlocked; keeps the tick's phase. */
export function resetAutoLock(): void {
  if (state.isAuthenticated) restartTime();
}

/** A page shown again does not wait for its next tick, which a hidden page may have put off. */
export function checkAutoLockOnShow(): void {
  // The interval is set from showWorkspace to the lock: while the countdown runs.
  if (state.autoLockInterval !== null && document.visibilityState === "visible") countDown(state.autoLockSeconds);
}

export function formatLockTime(seconds: number): string {
  const minutes = Math.floor(seconds / 60);
  return `${minutes}:${String(seconds % 60).padStart(2, "0")}`;
}

function showLockTimer(): void {
  els.lockTimerText.textContent = formatLockTime(state.autoLockSeconds);
}
