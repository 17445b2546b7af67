import { shellOpenUrl } from "./host";

const INTERCEPTED = 'a[href^="http://"], a[href^="https://"], [data-open-url]';

/**
 * Sends web links to the user's browser instead of navigating the vault page.
 * Registered on the document in the capture phase, so it sees the click first.
 */
export function handleLinkClick(event: Event): void {
  const start = event.target instanceof Element ? event.target : (event.target as Node | null)?.parentElement;
  const link = start?.closest(INTERCEPTED);
  if (!link) return;
  event.preventDefault();
  event.stopPropagation();
  const url = link.getAttribute("data-open-url") || link.getAttribute("href") || "";
  if (url === "") return;
  const open = shellOpenUrl();
  if (open) {
    open(url);
  } else {
    // No opener: the opened site must not be able to reach back into the vault page.
    window.open(url, "_blank", "noopener");
  }
}
