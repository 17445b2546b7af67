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

/** Only "dark" gives the dark look; any other name gives the light one and is kept as it is. */
function applyTheme(): void {
  document.documentElement.classList.toggle("dark", state.theme === "dark");
  try {
    localStorage.setItem(THEME_KEY, state.theme);
  } catch (err) {
    // A full store must not stop start-up; the look still changes for this page's life.
    console.warn("Storing the theme failed:", err);
  }
}

export function toggleTheme(): void {
  state.theme = state.theme === "dark" ? "light" : "dark";
  applyTheme();
  notify(`Theme switched to ${state.theme} mode`, "info");
}
