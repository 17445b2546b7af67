import { notify } from "../page/notify";
import { migrateLegacyKeys, state, storedText, THEME_KEY } from "../vault/store";

/** The first theme: the stored name as it is, else the system's colour-scheme preference. */
export function initTheme(): void {
  migrateLegacyKeys();
  const stored = storedText(THEME_KEY);
  if (stored !== null) {
    state.theme = stored;
  } else {
    state.theme = window.matchMedia("(prefers-color-scheme: dark)").matches ? "dark" : "light";
  }
  applyTheme();
}

/**
 * Only "dark" gives the dark look; any other name gives the light one and is kept as it is.
 * True once the name is stored.
 */
function applyTheme(): boolean {
  document.documentElement.classList.toggle("dark", state.theme === "dark");
  try {
    localStorage.setItem(THEME_KEY, state.theme);
    return true;
  } catch (err) {
    // A full store must not stop start-up; the look still changes for this page's life.
    console.warn("Storing the theme failed:", err);
    return false;
  }
}

/** Switches the look; it is announced only once stored, so a full store says so instead. */
export function toggleTheme(): void {
  state.theme = state.theme === "dark" ? "light" : "dark";
  if (applyTheme()) notify(`Theme switched to ${state.theme} mode`, "info");
  else notify("Error saving theme to local storage.", "error");
}
