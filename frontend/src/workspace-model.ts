// What the workspace shows for a list, a category and a search: counts, audit, filter, summary.
import { auditList, reusedValues } from "./audit";
import type { Credential, FilterCategory } from "./store";

export const CATEGORY_TITLES: Record<FilterCategory, string> = {
  all: "All Credentials",
  password: "Passwords",
  database: "Databases",
  apikey: "API Keys / Tokens",
  health: "Security Audit",
};

export interface WorkspaceView {
  /** Items per kind text; the three editor kinds are always there. */
  counts: Map<string, number>;
  total: number;
  audit: Credential[];
  /** The values held by more than one item of the whole list: a card's risk line reads them. */
  reused: ReadonlySet<string>;
  shown: Credential[];
  summary: string;
}

/** A field as text; an absent or non-text member reads as nothing, in a search and on a card. */
export function fieldText(field: unknown): string {
  return typeof field === "string" ? field : "";
}

/** The fields a search looks in: web kinds by account and site, every other kind by its database. */
function searchedFields(item: Credential): string[] {
  const own = item.type === "password" || item.type === "apikey"
    ? [item.username, item.website]
    : [item.dbHost, item.dbName, item.dbUser];
  return [item.title, item.notes, ...own].map(fieldText);
}

/** Whether a query is searched at all: only one with something besides white space. */
function isSearching(query: string): boolean {
  return query.trim() !== "";
}

// Each item's searched fields in small letters, while the fields stay the same: every keystroke
// searches the whole list.
const lowered = new WeakMap<Credential, { fields: string[]; lower: string[] }>();

function loweredFields(item: Credential): string[] {
  const fields = searchedFields(item);
  const known = lowered.get(item);
  if (known && known.fields.length === fields.length && known.fields.every((field, i) => field === fields[i])) return known.lower;
  const lower = fields.map((field) => field.toLowerCase());
  lowered.set(item, { fields, lower });
  return lower;
}

/** The items that hold the query, untrimmed and in any letter case, in one of their searched fields. */
export function searchItems(items: readonly Credential[], query: string): Credential[] {
  if (!isSearching(query)) return [...items];
  const needle = query.toLowerCase();
  return items.filter((item) => loweredFields(item).some((field) => field.includes(needle)));
}

/** A map, not a record: a kind text from a file may be any text, "__proto__" included. */
export function kindCounts(items: readonly Credential[]): Map<string, number> {
  const counts = new Map<string, number>([["password", 0], ["database", 0], ["apikey", 0]]);
  for (const item of items) counts.set(item.type, (counts.get(item.type) ?? 0) + 1);
  return counts;
}

/** Everything one refresh derives, from the whole list (only per-item texts are remembered). */
export function workspaceView(items: readonly Credential[], category: string, query: string): WorkspaceView {
  const reused = reusedValues(items);
  const audit = auditList(items, reused);
  const inCategory =
    category === "health" ? audit : category === "all" ? [...items] : items.filter((item) => item.type === category);
  const searching = isSearching(query);
  const shown = searching ? searchItems(inCategory, query) : inCategory;
  let summary: string;
  if (searching) summary = `Found ${shown.length} of ${items.length} items`;
  else if (category === "health") summary = `${audit.length} credentials require security attention`;
  else summary = `Showing ${shown.length} items`;
  return { counts: kindCounts(items), total: items.length, audit, reused, shown, summary };
}
