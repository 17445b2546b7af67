import { beforeEach, describe, expect, it } from "vitest";
import type { Credential } from "../../src/vault/store";
import { bootPage, showOpenVault } from "../support/page";
import { el } from "../support/pin-flows";

const GOOD = "G00d&Strong!";
const ITEMS: Credential[] = [
  { id: "mail", type: "password", title: "Mail", value: GOOD, username: "me@example.com", website: "mail.example.com" },
  { id: "shop", type: "password", title: "Shop", value: "qwerty", username: "buyer" },
  { id: "prod", type: "database", title: "Prod", value: "An0ther!Secret", dbHost: "10.0.0.5", dbName: "orders", dbUser: "pg" },
  { id: "ci", type: "apikey", title: "CI token", value: GOOD },
  { id: "old", type: "login", title: "Old mail", value: "" },
];

const COUNTERS = ["count-all", "count-passwords", "count-databases", "count-apikeys", "count-health-issues"];
const NAV = ["nav-all", "nav-passwords", "nav-databases", "nav-apikeys", "nav-health"];

let state: typeof import("../../src/vault/store").state;

async function openVault(items: Credential[]): Promise<void> {
  state = await showOpenVault(items, "1234");
}

const counters = () => COUNTERS.map((id) => el(id).textContent);
const cardIds = () => Array.from(el("credentials-grid").children, (c) => c.getAttribute("data-id"));
const summary = () => el("filters-summary").textContent;
const title = () => el("category-title").textContent;
const emptyShown = () => !el("empty-state").classList.contains("hidden");
const activeNav = () => NAV.filter((id) => el(id).classList.contains("active"));

function search(text: string): void {
  const box = el<HTMLInputElement>("search-input");
  box.value = text;
  box.dispatchEvent(new Event("input", { bubbles: true }));
}

beforeEach(() => bootPage({ storage: { selvaris_canary: "x" } }));

describe("workspace markup at load", () => {
  it("shows the five entries in order, zero counters, the first title and summary, and a hidden empty state", () => {
    const entries = Array.from(document.querySelectorAll(".sidebar-menu li > button.nav-item"), (b) => {
      const badge = b.querySelector(".count-badge")!;
      return [b.id, b.className, b.getAttribute("data-category"), b.querySelector("span")!.textContent,
        badge.id, badge.className, badge.textContent, !!b.querySelector("svg.nav-icon")];
    });
    expect(entries).toEqual([
      ["nav-all", "nav-item active", "all", "All Credentials", "count-all", "count-badge", "0", true],
      ["nav-passwords", "nav-item", "password", "Passwords", "count-passwords", "count-badge", "0", true],
      ["nav-databases", "nav-item", "database", "Databases", "count-databases", "count-badge", "0", true],
      ["nav-apikeys", "nav-item", "apikey", "API Keys / Tokens", "count-apikeys", "count-badge", "0", true],
      ["nav-health", "nav-item", "health", "Security Audit", "count-health-issues", "count-badge badge-warning", "0", true],
    ]);
    const box = el<HTMLInputElement>("search-input");
    expect(box.closest("header")!.firstElementChild!.className).toBe("search-wrapper");
    expect([box.type, box.className, box.placeholder, !!box.parentElement!.querySelector("svg.search-icon")])
      .toEqual(["text", "search-input-pill", "Search by title, username, URL...", true]);
    const body = document.querySelector(".content-body")!;
    expect(Array.from(body.children, (c) => c.id || c.className)).toEqual(["content-header", "credentials-grid", "empty-state"]);
    expect([title(), el("category-title").className, summary(), el("credentials-grid").innerHTML]).toEqual(
      ["All Credentials", "category-heading", "Showing all items", ""],
    );
    const empty = el("empty-state");
    expect(empty.className).toBe("empty-state hidden");
    expect(empty.querySelector(".empty-icon-wrapper > svg.empty-icon")!.getAttribute("stroke-width")).toBe("1.5");
    expect([".empty-title", ".empty-desc", "#btn-empty-add"].map((sel) => empty.querySelector(sel)!.textContent)).toEqual([
      "No Credentials Found",
      'Get started by registering your first password or database using the "+ 🔑" button.',
      "Add Credential",
    ]);
    expect(el("btn-empty-add").className).toBe("btn btn-secondary");
  });
});

describe("workspace view", () => {
  it("opens on all items, counting every kind and the audit over the whole list", async () => {
    await openVault(ITEMS);
    // The odd kind counts in "all" only; audit: reused GOOD twice, the common word, the empty value.
    expect(counters()).toEqual(["5", "2", "1", "1", "4"]);
    expect([title(), summary()]).toEqual(["All Credentials", "Showing 5 items"]);
    expect(cardIds()).toEqual(["mail", "shop", "prod", "ci", "old"]);
    expect(activeNav()).toEqual(["nav-all"]);
    expect(emptyShown()).toBe(false);
  });

  it.each([
    ["nav-passwords", "Passwords", "Showing 2 items", ["mail", "shop"]],
    ["nav-databases", "Databases", "Showing 1 items", ["prod"]],
    ["nav-apikeys", "API Keys / Tokens", "Showing 1 items", ["ci"]],
    ["nav-health", "Security Audit", "4 credentials require security attention", ["mail", "shop", "ci", "old"]],
    ["nav-all", "All Credentials", "Showing 5 items", ["mail", "shop", "prod", "ci", "old"]],
  ])("%s shows its title, marks itself and filters", async (nav, heading, line, shown) => {
    await openVault(ITEMS);
    el("nav-health").click();
    el(nav).click();
    expect([title(), summary()]).toEqual([heading, line]);
    expect(activeNav()).toEqual([nav]);
    expect(cardIds()).toEqual(shown);
    expect(counters()).toEqual(["5", "2", "1", "1", "4"]);
  });

  it("search and category combine; either change keeps the other", async () => {
    await openVault(ITEMS);
    search("MAIL");
    expect(state.searchQuery).toBe("MAIL");
    expect([summary(), cardIds()]).toEqual(["Found 2 of 5 items", ["mail", "old"]]);
    el("nav-passwords").click();
    expect(el<HTMLInputElement>("search-input").value).toBe("MAIL");
    expect([summary(), cardIds()]).toEqual(["Found 1 of 5 items", ["mail"]]);
    el("nav-health").click();
    expect([summary(), cardIds()]).toEqual(["Found 2 of 5 items", ["mail", "old"]]);
    search("   ");
    expect(state.searchQuery).toBe("   ");
    expect(summary()).toBe("4 credentials require security attention");
    expect(counters()).toEqual(["5", "2", "1", "1", "4"]);
  });

  it("an empty vault and a search that finds nothing show the same empty state", async () => {
    await openVault([]);
    expect(counters()).toEqual(["0", "0", "0", "0", "0"]);
    expect([summary(), emptyShown(), cardIds()]).toEqual(["Showing 0 items", true, []]);
    el("nav-health").click();
    expect(summary()).toBe("0 credentials require security attention");

    state.items = structuredClone(ITEMS);
    el("nav-all").click();
    expect([emptyShown(), cardIds().length]).toEqual([false, 5]);
    search("no such thing");
    expect([summary(), emptyShown(), cardIds()]).toEqual(["Found 0 of 5 items", true, []]);
    search("");
    expect([summary(), emptyShown(), cardIds().length]).toEqual(["Showing 5 items", false, 5]);
  });

  it("the empty state's button opens the editor for a new item", async () => {
    await openVault([]);
    el("btn-empty-add").click();
    expect(el("item-modal").classList.contains("active")).toBe(true);
    expect(el("modal-title").textContent).toBe("Add Credential");
  });
});
