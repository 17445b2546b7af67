import { escapeHtml } from "./escape";

export type NotifyKind = "success" | "error" | "info";

const SHOW_AFTER_MS = 10;
const HIDE_AFTER_MS = 3500;
const REMOVE_AFTER_MS = 3800;

const ICON_PATHS: Record<string, string> = {
  success: '<circle cx="12" cy="12" r="10"/><path d="m8 12 3 3 5-6"/>',
  error: '<circle cx="12" cy="12" r="10"/><line x1="12" y1="7" x2="12" y2="13"/><line x1="12" y1="17" x2="12.01" y2="17"/>',
  info: '<circle cx="12" cy="12" r="10"/><line x1="12" y1="16" x2="12" y2="11"/><line x1="12" y1="8" x2="12.01" y2="8"/>',
};

function iconMarkup(kind: string): string {
  const paths = ICON_PATHS[kind] ?? ICON_PATHS.info;
  return (
    '<svg class="toast-icon" viewBox="0 0 24 24" fill="none" stroke="currentColor" ' +
    'stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">' +
    paths +
    "</svg>"
  );
}

/**
 * Shows a short-lived notification in the corner. Returns at once; each
 * notification runs on its own two timers and nothing removes it early.
 */
// The container is looked up per call rather than through the element table, so
// modules that only report (the store, sealing callers) can be used without the page.
export function notify(message: string, kind: NotifyKind = "info"): void {
  const container = document.getElementById("toast-container");
  if (!container) return;
  const toast = document.createElement("div");
  toast.className = `toast ${kind}`;
  toast.innerHTML = `${iconMarkup(kind)}<span class="toast-message">${escapeHtml(message)}</span>`;
  container.appendChild(toast);
  setTimeout(() => toast.classList.add("show"), SHOW_AFTER_MS);
  setTimeout(() => toast.classList.remove("show"), HIDE_AFTER_MS);
  setTimeout(() => toast.remove(), REMOVE_AFTER_MS);
}
