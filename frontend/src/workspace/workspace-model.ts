// What the workspace shows for a list, a category and a search: counts, audit, filter, summary.
import { auditList, reusedValues } from "./audit";
import type { Credential, FilterCategory } from "../vault/store";

export const CATEGORY_TITLES: Record<FilterCategory, string> = {
  all: "All Credentials",
  password: "Passwords",
  database: "Databases",
  apikey: "API Keys / Tokens",
  health: "Security Audit",
};

export interface WorkspaceView {
  /** Items per kind text; the three editor kinds are always there. */
  counts: ReadonlyMap<string, number>;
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

/** The members a search looks in: web kinds by account and site, every other kind by its database. */
function searchedMembers(item: Credential): unknown[] {
  return item.type === "password" || item.type === "apikey"
    ? [item.title, item.notes, item.username, item.website]
    : [item.title, item.notes, item.dbHost, item.dbName, item.dbUser];
}

/** Whether a query is searched at all: only one with something besides white space. */
function isSearching(query: string): boolean {
  return query.trim() !== "";
}

/** Whether a cached result was derived from exactly these members, compared by identity. */
function derivedFrom<T extends { members: readonly unknown[] }>(known: T | undefined, members: readonly unknown[]): known is T {
  return known !== undefined && known.members.length === members.length && known.members.every((m, i) => m === members[i]);
}

/** An item's searched fields, each lower-cased, joined by line feeds; kept while they stay. */
interface SearchText {
  members: unknown[];
  text: string;
}

// Every keystroke searches the whole list; an unchanged item is lower-cased once.
const searchTexts = new WeakMap<Credential, SearchText>();

function searchText(item: Credential): string {
  const members = searchedMembers(item);
  const known = searchTexts.get(item);
  if (derivedFrom(known, members)) return known.text;
  const text = members.map((m) => fieldText(m).toLowerCase()).join("\n");
  searchTexts.set(item, { members, text });
  return text;
}

/** The items that hold the query, untrimmed and in any letter case, in one of their searched fields. */
export function searchItems(items: readonly Credential[], query: string): Credential[] {
  if (!isSearching(query)) return [...items];
  const needle = query.toLowerCase();
  // A needle without a line feed found in the joined text lies within one field; a search box
  // gives no line feeds, anything else is looked for field by field.
  if (!needle.includes("\n")) return items.filter((item) => searchText(item).includes(needle));
  return items.filter((item) => searchedMembers(item).some((m) => fieldText(m).toLowerCase().includes(needle)));
}

/** A map, not a record: a kind text from a file may be any text, "__proto__" included. */
export function kindCounts(items: readonly Credential[]): Map<string, number> {
  const counts = new Map<string, number>([["password", 0], ["database", 0], ["apikey", 0]]);
  for (const item of items) counts.set(item.type, (counts.get(item.type) ?? 0) + 1);
  return counts;
}

/** What the whole list gives, whatever the category and search, and what it was derived from. */
interface ListFacts {
  /** Each item, its kind and its value, in list order: a change to any of them is a new list. */
  members: unknown[];
  counts: ReadonlyMap<string, number>;
  reused: ReadonlySet<string>;
  audit: readonly Credential[];
}

// Per list (an unlock, delete or import makes a new one); the editor changes a list in place.
const listFacts = new WeakMap<readonly Credential[], ListFacts>();

function listMembers(items: readonly Credential[]): unknown[] {
  const members: unknown[] = [];
  for (const item of items) members.push(item, item.type, item.value);
  return members;
}

/**
 * Counts, reused values and audit of the list. A search keystroke or category switch changes
 * none of them, so they are derived again only when an item, kind or value changed.
 */
function factsOf(items: readonly Credential[]): ListFacts {
  const members = listMembers(items);
  const known = listFacts.get(items);
  if (derivedFrom(known, members)) return known;
  const reused = reusedValues(items);
  const facts = { members, counts: kindCounts(items), reused, audit: auditList(items, reused) };
  listFacts.set(items, facts);
  return facts;
}

/** Everything one refresh derives from the whole list: the same as when derived afresh. */
export function workspaceView(items: readonly Credential[], category: string, query: string): WorkspaceView {
  const { counts, reused, audit } = factsOf(items);
  const inCategory =
    category === "health" ? audit : category === "all" ? items : items.filter((item) => item.type === category);
  const searching = isSearching(query);
  const shown = searching ? searchItems(inCategory, query) : [...inCategory];
  let summary: string;
  if (searching) summary = `Found ${shown.length} of ${items.length} items`;
  else if (category === "health") summary = `${audit.length} credentials require security attention`;
  else summary = `Showing ${shown.length} items`;
  return { counts, total: items.length, audit: [...audit], reused, shown, summary };
}
