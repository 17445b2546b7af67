/**
 * Shows or hides one of the page's two screens, the unlock screen and the workspace. The one
 * hidden is inert, so neither keys typed on the unlock screen nor Tab walking the open
 * workspace ever land on the other, out of sight.
 */
export function setScreenShown(screen: HTMLElement, on: boolean): void {
  screen.classList.toggle("active", on);
  screen.toggleAttribute("inert", !on);
}
