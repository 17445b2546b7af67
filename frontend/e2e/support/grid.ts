import type { Page } from "playwright-core";
import type { Credential } from "../../src/vault/store";
import type { SealedVault } from "../../tests/support/pin-flows";
import { openPage } from "./browser";
import { unlockStoredVault } from "./vault";

/** Two frames later: scroll events and the layout they cause have run. */
export const settled = (page: Page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

/** The grid as seen in the page: its cards' ids, which are drawn, and whether they cover the view. */
export function gridState(page: Page) {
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
    const inView = drawn.filter((i) => {
      const box = cards[i]!.getBoundingClientRect();
      return box.bottom > top && box.top < bottom;
    });
    return {
      ids: cards.map((card) => card.getAttribute("data-id")),
      drawn,
      covered: reached >= bottom - 1,
      focusedCard: cards.findIndex((card) => card.contains(document.activeElement)),
      /** The drawn cards that show in the view below the header, in list order. */
      inView,
      /** The tops of the rows that show there, from the top. */
      rowTops: [...new Set(inView.map((i) => Math.round(cards[i]!.getBoundingClientRect().top)))].sort((a, b) => a - b),
      /** The cards that hold no content. */
      empty: cards.flatMap((card, i) => (card.firstChild ? [] : [i])),
    };
  });
}

/**
 * Scrolls what holds the grid: the main area, or in a narrow window the page. `share` puts the
 * scroll bar's thumb that far along its track, as a drag of the thumb does.
 */
export const scroll = async (page: Page, how: { by: number } | { to: "top" | "middle" | "end" } | { share: number }) => {
  await page.evaluate((how) => {
    const main = document.querySelector(".main-content")!;
    const box = getComputedStyle(main).overflowY === "auto" ? main : document.scrollingElement!;
    if ("by" in how) box.scrollBy(0, how.by);
    else if ("share" in how) box.scrollTop = how.share * (box.scrollHeight - box.clientHeight);
    else box.scrollTop = how.to === "top" ? 0 : how.to === "end" ? box.scrollHeight : box.scrollHeight / 2;
  }, how);
  await settled(page);
};

/** Where a card lies on screen: the top and bottom of the grid's child at that index. */
export const cardBox = (page: Page, index: number) =>
  page.evaluate((i) => {
    const { top, bottom } = document.getElementById("credentials-grid")!.children[i]!.getBoundingClientRect();
    return { top, bottom };
  }, index);
export const cardTop = async (page: Page, index: number) => (await cardBox(page, index)).top;

/** Where the card of that id lies on screen. */
export const cardBoxOf = (page: Page, id: string) =>
  page.evaluate((id) => {
    const card = [...document.getElementById("credentials-grid")!.children].find((c) => c.getAttribute("data-id") === id)!;
    const { top, bottom } = card.getBoundingClientRect();
    return { top, bottom };
  }, id);

/**
 * A page on the vault, unlocked, with all its cards counted and drawn; at a window size when
 * given (800 px high unless said).
 */
export async function openVault(sealed: SealedVault, size: { width?: number; height?: number } = {}) {
  const session = await openPage();
  if (size.width) await session.page.setViewportSize({ width: size.width, height: size.height ?? 800 });
  await unlockStoredVault(session.page, session.baseUrl, sealed);
  const count = (sealed.items as Credential[]).length;
  await session.page.waitForFunction((n) => document.getElementById("count-all")?.textContent === String(n), count);
  // The unlock ends by focusing the search box, a moment after the workspace shows; a focus
  // a test gives a card before that would be taken away.
  await session.page.waitForFunction(() => document.activeElement?.id === "search-input");
  await settled(session.page);
  return session;
}

/**
 * `count` credentials of the three kinds in an uneven mix, so cards and rows differ in height:
 * databases (four fields) are the tallest, web logins with a user and notes next, bare API keys
 * the shortest. Values are strong and unique: no card has a risk line.
 */
export function mixedItems(count: number, prefix = "mix"): Credential[] {
  return Array.from({ length: count }, (_, i) => {
    // A fixed scramble of the index: runs of tall and short cards of every length.
    const roll = (i * 2654435761) % 1000;
    const base = { id: `${prefix}-${i}`, title: `Mixed ${i}`, value: `Str0ng&Value-${i}` };
    if (roll < 250) return { ...base, type: "database", dbHost: `db-${i}.internal`, dbPort: 5432, dbName: `db_${i}`, dbUser: "svc" };
    if (roll < 700) return { ...base, type: "password", username: `user${i}`, website: `site${i}.example.com`, notes: roll < 400 ? `Notes of ${i}` : "" };
    return { ...base, type: "apikey" };
  });
}
