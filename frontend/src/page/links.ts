import { shellOpenUrl } from "./host";

/** A web link (the scheme as written, case and all) or any element naming an address to open. */
function isOpenable(el: Element): boolean {
  if (el.hasAttribute("data-open-url")) return true;
  if (el.localName !== "a") return false;
  const href = el.getAttribute("href") ?? "";
  return href.startsWith("http://") || href.startsWith("https://");
}

function nearestOpenable(start: Element | null | undefined): Element | null {
  for (let el = start ?? null; el; el = el.parentElement) if (isOpenable(el)) return el;
  return null;
}

/**
 * Sends web links to the user's browser instead of navigating the vault page.
 * Registered on the document in the capture phase, so it sees the click first.
 */
export function handleLinkClick(event: Event): void {
  const start = event.target instanceof Element ? event.target : (event.target as Node | null)?.parentElement;
  const link = nearestOpenable(start);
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
