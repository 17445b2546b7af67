import { els } from "../page/elements";

/**
 * Shows or hides the workspace. While hidden it is inert, so keys typed on the
 * unlock screen can never land in a workspace field.
 */
export function setWorkspaceActive(on: boolean): void {
  els.appContainer.classList.toggle("active", on);
  els.appContainer.toggleAttribute("inert", !on);
}
