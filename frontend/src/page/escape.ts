/** Values that may be placed in markup: texts, numbers, or nothing at all. */
export type Escapable = string | number | null | undefined;

const REFERENCES: Record<string, string> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  '"': "&quot;",
  "'": "&#039;",
};

/**
 * Makes a value safe as element content and inside a quoted attribute value.
 * One pass over the text, so no reference made here is escaped again.
 */
export function escapeHtml(value: Escapable): string {
  if (value === null || value === undefined) return "";
  return String(value).replace(/[&<>"']/g, (ch) => REFERENCES[ch] ?? ch);
}
