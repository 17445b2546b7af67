import { describe, expect, it } from "vitest";
import type { Credential } from "../../src/vault/store";
import { kindCounts, searchItems, workspaceView } from "../../src/workspace/workspace-model";
import { websiteAddress, websiteLabel } from "../../src/workspace/website-link";

const GOOD = "G00d&Strong!";

const ITEMS: Credential[] = [
  { id: "mail", type: "password", title: "Mail Box", value: GOOD, notes: "Personal", website: "mail.example.com", username: "me@example.com" },
  { id: "ci", type: "apikey", title: "CI token", value: "Vq7#", website: "ci.example.org", username: "robot" },
  // A CSV row keeps every column whatever its kind; the kind decides which ones are searched.
  { id: "prod", type: "database", title: "Prod", value: GOOD, notes: "", website: "dbsite.example", username: "dbowner", dbHost: "10.0.0.5", dbPort: 5432, dbName: "orders_db", dbUser: "postgres" },
  { id: "csv", type: "login", title: "Legacy", value: "An0ther!Secret", website: "legacysite.example", dbHost: "legacy-host", dbName: "ledger", dbUser: "clerk" },
];

const ids = (list: Credential[]) => list.map((i) => i.id);

describe("search", () => {
  it.each<[string, string, string[]]>([
    ["title, in other letter case", "MAIL BOX", ["mail"]],
    ["notes", "persON", ["mail"]],
    ["a password item's username", "me@example", ["mail"]],
    ["an apikey item's username", "robot", ["ci"]],
    ["an apikey item's website", "ci.example", ["ci"]],
    ["a database item's host", "10.0.0", ["prod"]],
    ["a database item's schema", "orders", ["prod"]],
    ["a database item's user", "postgres", ["prod"]],
    ["a database item's website is not searched", "dbsite", []],
    ["a database item's username is not searched", "dbowner", []],
    ["another kind is searched like a database", "ledger", ["csv"]],
    ["another kind's website is not searched", "legacysite", []],
    ["the value is never searched", "vq7#", []],
    ["the port is never searched", "5432", []],
    ["the id is never searched", "csv", []],
    ["the kind is never searched", "login", []],
    ["a leading space is part of the query", " box", ["mail"]],
    ["a leading space needs a space before the word", " mail", []],
    ["shared substring, list order", "example", ["mail", "ci"]],
  ])("%s", (_case, query, expected) => {
    expect(ids(searchItems(ITEMS, query))).toEqual(expected);
  });

  it("letter case is folded beyond ASCII, both ways", () => {
    const accented: Credential[] = [{ id: "a", type: "password", title: "Ñandú", notes: "ÅRSTID" }];
    expect(ids(searchItems(accented, "ÑANDÚ"))).toEqual(["a"]);
    expect(ids(searchItems(accented, "årstid"))).toEqual(["a"]);
  });

  it.each(["", "   ", "\t\n"])("the blank query %j searches nothing and keeps every item", (query) => {
    expect(ids(searchItems(ITEMS, query))).toEqual(ids(ITEMS));
  });
});

describe("workspace view", () => {
  it.each<[string, string, string, string[], string]>([
    ["all", "all", "", ["mail", "ci", "prod", "csv"], "Showing 4 items"],
    ["one kind", "database", "", ["prod"], "Showing 1 items"],
    ["a kind with nothing", "apikey", "zzz", [], "Found 0 of 4 items"],
    ["the audit: weak and reused values", "health", "", ["mail", "ci", "prod"], "3 credentials require security attention"],
    ["the audit, searched: M is the whole list", "health", "ci", ["ci"], "Found 1 of 4 items"],
    ["a kind keeps the search", "password", "example", ["mail"], "Found 1 of 4 items"],
    ["a blank search follows the category", "health", "  ", ["mail", "ci", "prod"], "3 credentials require security attention"],
  ])("%s", (_case, category, query, shown, summary) => {
    const view = workspaceView(ITEMS, category, query);
    expect(ids(view.shown)).toEqual(shown);
    expect(view.summary).toBe(summary);
  });

  it("counts every kind text over the whole list, whatever is shown", () => {
    const view = workspaceView(ITEMS, "apikey", "nothing matches");
    expect(view.total).toBe(4);
    expect([...view.counts]).toEqual([["password", 1], ["database", 1], ["apikey", 1], ["login", 1]]);
    // Reused GOOD on "mail" and "prod", and the short token on "ci".
    expect(ids(view.audit)).toEqual(["mail", "ci", "prod"]);
  });

  it("an empty list", () => {
    expect(workspaceView([], "all", "")).toMatchObject({ total: 0, shown: [], summary: "Showing 0 items" });
    expect(workspaceView([], "health", "").summary).toBe("0 credentials require security attention");
    expect([...kindCounts([])]).toEqual([["password", 0], ["database", 0], ["apikey", 0]]);
  });

  it("a kind text such as __proto__ is counted like any other", () => {
    const counts = kindCounts([{ id: "x", type: "__proto__", title: "" }]);
    expect(counts.get("__proto__")).toBe(1);
  });
});

describe("card website link", () => {
  it.each([
    ["example.com", "https://example.com", "example.com"],
    ["https://example.com/a?b=1", "https://example.com/a?b=1", "example.com/a?b=1"],
    ["http://intranet.local", "http://intranet.local", "intranet.local"],
    ["HTTPS://Example.com", "https://Example.com", "Example.com"],
    ["Http://x.org", "http://x.org", "x.org"],
    ["httpbin.org/get", "https://httpbin.org/get", "httpbin.org/get"],
    ["https://https://x.org", "https://https://x.org", "https://x.org"],
  ])("%s opens %s, shown as %s", (website, address, label) => {
    expect(websiteAddress(website)).toBe(address);
    expect(websiteLabel(website)).toBe(label);
  });
});
