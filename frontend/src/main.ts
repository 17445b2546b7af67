import { state } from "./vault/store";
import { buildPageElements } from "./page/elements";
import { registerHandlers } from "./handlers";
import { showLoginMode } from "./unlock/login";
import { keepClosedDialogsInert } from "./page/overlay-inert";
import { initTheme } from "./workspace/theme";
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
