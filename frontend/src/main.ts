import { state } from "./store";
import { buildPageElements } from "./elements";
import { registerHandlers } from "./handlers";
import { showLoginMode } from "./login";
import { keepClosedDialogsInert } from "./overlay-inert";
import { initTheme } from "./theme";
import "./styles/index.css";

// Start-up order: the state record (created when ./store loads), then the
// element table; storage and texts are left alone until the content is loaded.
void state;
buildPageElements();
keepClosedDialogsInert();

document.addEventListener(
  "DOMContentLoaded",
  () => {
    initTheme();
    showLoginMode();
    registerHandlers();
  },
  { once: true },
);
