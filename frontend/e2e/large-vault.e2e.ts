import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { CheckText, type Credential } from "../src/vault/store";
import { nodeVault } from "../tests/support/pin-flows";
import { openPage } from "./support/browser";
import { unlockStoredVault } from "./support/vault";

const PIN = "8024";
const COUNT = 1000;
const KINDS = ["password", "apikey", "database"] as const;
// Kinds and filled fields vary, so cards and rows differ in height; the first rows, with long
// notes, are much taller than the rest, so a row height measured there fits no other rows.
const ITEMS: Credential[] = Array.from({ length: COUNT }, (_, i) => ({
  id: `big-${i}`,
  type: KINDS[i % 3]!,
  title: `Item ${i}`,
  value: i % 7 === 0 ? "" : `Str0ng&Value-${i}`,
  username: `user${i}`,
  website: i % 2 ? `https://site${i}.example.com` : "",
  notes: i < 24 ? `Notes of item ${i}, ${"long enough to wrap over several lines ".repeat(6)}` : i % 5 === 0 ? `Notes of ${i}` : "",
  ...(i % 3 === 2 ? { dbHost: `db-${i}.internal`, dbPort: 5432, dbName: `db_${i}`, dbUser: "svc" } : {}),
}));
const vault = nodeVault(PIN, "SELV-AAAA-BBBB-CCCC-DDDD", ITEMS, CheckText);

/** Two frames later: scroll events and the layout they cause have run. */
const settled = (page: Page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

/** The grid as seen in the page: its cards' ids, which are drawn, and whether they cover the view. */
function gridState(page: Page) {
  return page.evaluate(() => {
    const grid = document.getElementById("credentials-grid")!;
    const cards = [...grid.children] as HTMLElement[];
    const drawn = cards.flatMap((card, i) => (card.checkVisibility() ? [i] : []));
    // The part of the window below the sticky header that the grid fills.
    const header = document.querySelector(".header")!.getBoundingClientRect();
    const gridBox = grid.getBoundingClientRect();
    const top = Math.max(header.bottom, gridBox.top, 0);
    const bottom = Math.min(innerHeight, gridBox.bottom);
    const gap = parseFloat(getComputedStyle(grid).rowGap);
    // Walks down the view: every stretch of it must lie within a drawn card or a row gap.
    const spans = drawn.map((i) => cards[i]!.getBoundingClientRect()).sort((a, b) => a.top - b.top);
    let reached = top;
    for (const box of spans) if (box.top <= reached + gap + 1) reached = Math.max(reached, box.bottom);
    return {
      ids: cards.map((card) => card.getAttribute("data-id")),
      drawn,
      covered: reached >= bottom - 1,
      focusedCard: cards.findIndex((card) => card.contains(document.activeElement)),
    };
  });
}

/** Scrolls what holds the grid: the main area, or in a narrow window the page. */
const scroll = async (page: Page, how: { by: number } | { to: "top" | "middle" | "end" }) => {
  await page.evaluate((how) => {
    const main = document.querySelector(".main-content")!;
    const box = getComputedStyle(main).overflowY === "auto" ? main : document.scrollingElement!;
    if ("by" in how) box.scrollBy(0, how.by);
    else box.scrollTop = how.to === "top" ? 0 : how.to === "end" ? box.scrollHeight : box.scrollHeight / 2;
  }, how);
  await settled(page);
};
/** Where a card lies on screen. */
const cardTop = (page: Page, index: number) =>
  page.evaluate((i) => document.getElementById("credentials-grid")!.children[i]!.getBoundingClientRect().top, index);

/** A page on the vault, unlocked, with all its cards counted and drawn; at a width when given. */
async function openVault(width?: number) {
  const session = await openPage();
  if (width) await session.page.setViewportSize({ width, height: 800 });
  await unlockStoredVault(session.page, session.baseUrl, vault);
  await session.page.waitForFunction((n) => document.getElementById("count-all")?.textContent === String(n), COUNT);
  await settled(session.page);
  return session;
}

describe("a large vault in Chromium", () => {
  it.each([
    ["wide", 1280],
    ["narrow", 600],
  ])("keeps every card in the grid and draws the rows in view, wherever the view goes (%s)", async (_, width) => {
    const { page, consoleErrors } = await openVault(width);

    const atTop = await gridState(page);
    expect(atTop.ids).toEqual(ITEMS.map((item) => item.id));
    expect(atTop.drawn[0]).toBe(0);
    expect(atTop.drawn.length).toBeLessThan(COUNT / 10);
    expect(atTop.covered).toBe(true);

    // Small steps past several swaps of rows: what is in view moves by the step, no more.
    for (let step = 0; step < 30; step++) {
      const { drawn } = await gridState(page);
      const watched = drawn[Math.floor(drawn.length / 2)]!;
      const before = await cardTop(page, watched);
      await scroll(page, { by: 150 });
      expect(Math.abs((await cardTop(page, watched)) - (before - 150)), `step ${step}`).toBeLessThan(2);
      expect((await gridState(page)).covered).toBe(true);
    }
    expect((await gridState(page)).drawn[0]).toBeGreaterThan(0);

    for (const where of ["middle", "end", "top"] as const) {
      await scroll(page, { to: where });
      const state = await gridState(page);
      expect(state.covered, where).toBe(true);
      if (where === "end") expect(state.drawn.at(-1)).toBe(COUNT - 1);
      if (where === "top") expect(state.drawn[0]).toBe(0);
    }
    expect(consoleErrors).toEqual([]);
  });

  it("lets the keyboard walk past the drawn rows and keeps the focused card drawn", async () => {
    const { page } = await openVault();
    const firstDrawn = (await gridState(page)).drawn.length;

    // From the last card drawn at first, through the cards after it, pressed without waiting
    // for frames: the focus's own scroll comes a frame later.
    await page.waitForFunction(() => document.activeElement?.id === "search-input");
    let card = firstDrawn - 1;
    await page.focus(`[data-id="big-${card}"] .btn-edit-item`);
    for (let press = 0; card < firstDrawn + 6; press++) {
      expect(press, `card ${card} after ${press} presses`).toBeLessThan(20 * 7);
      await page.keyboard.press("Tab");
      const state = await gridState(page);
      expect(state.focusedCard, "the focus stays among the cards, in order").toBeGreaterThanOrEqual(card);
      card = state.focusedCard;
      expect(state.covered).toBe(true);
    }

    await scroll(page, { to: "end" });
    const away = await gridState(page);
    expect(away.focusedCard).toBe(card);
    expect(away.drawn).toContain(card);
    expect(away.drawn).toContain(COUNT - 1);
    expect(away.covered).toBe(true);
  });

  it("draws the rows in view after a search and a category switch", async () => {
    const { page } = await openVault();
    await scroll(page, { to: "middle" });

    // Every searched text of an item holds its number, and nothing else holds a 1.
    await page.fill("#search-input", "1");
    await settled(page);
    const found = await gridState(page);
    expect(found.ids).toEqual(ITEMS.filter((_, i) => String(i).includes("1")).map((item) => item.id));
    expect(found.covered).toBe(true);

    await page.fill("#search-input", "");
    await page.click("#nav-health");
    await settled(page);
    expect((await gridState(page)).covered).toBe(true);
    await page.click("#nav-all");
    await scroll(page, { to: "end" });
    const all = await gridState(page);
    expect(all.ids.length).toBe(COUNT);
    expect(all.drawn.at(-1)).toBe(COUNT - 1);
    expect(all.covered).toBe(true);
  });
});
