import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { CheckText } from "../src/vault/store";
import { nodeVault } from "../tests/support/pin-flows";
import { gridState, mixedItems, openVault, scroll } from "./support/grid";

const PIN = "3318";
const KEY = "SELV-AAAA-BBBB-CCCC-DDDD";
const vaults = new Map([3000, 250].map((n) => [n, nodeVault(PIN, KEY, mixedItems(n), CheckText)]));
/** Tabs walked among the cards: several cards and rows. */
const WALK = 40;

/** Where the focus is: the grid card holding it (-1 outside the grid), and whether what holds it shows. */
const focusAt = (page: Page) =>
  page.evaluate(() => {
    const focused = document.activeElement as HTMLElement | null;
    const cards = [...document.getElementById("credentials-grid")!.children];
    const card = cards.findIndex((c) => c.contains(focused));
    return {
      id: focused?.id ?? "",
      card,
      /** The card holds its content and the control a box the user sees. */
      shown: !!focused && focused.getClientRects().length > 0 && focused.checkVisibility() && (card < 0 || cards[card]!.firstChild !== null),
      editButton: !!focused?.classList.contains("btn-edit-item"),
    };
  });

describe("the keyboard in a large grid, in Chromium", () => {
  it.each([
    [3000, 1280],
    [3000, 600],
    [250, 1280],
  ])("Tab from the header enters %s cards at the first one, %s px wide, and as many Shift+Tab lead back", async (count, width) => {
    const { page, consoleErrors } = await openVault(vaults.get(count)!, { width });
    await scroll(page, { share: 0.5 });
    expect((await gridState(page)).inView[0], "the view lies half way down").toBeGreaterThan(count / 4);
    await page.focus("#search-input");

    // The theme toggle, the add button, then the first card's first control.
    for (let press = 0; press < 3; press++) await page.keyboard.press("Tab");
    const entered = await focusAt(page);
    expect(entered, "the first Tab into the grid").toMatchObject({ card: 0, shown: true, editButton: true });

    // On through the cards one at a time, in list order, each drawn and built.
    let card = 0;
    for (let press = 0; press < WALK; press++) {
      await page.keyboard.press("Tab");
      const now = await focusAt(page);
      expect(now.shown, `Tab ${press} into the cards`).toBe(true);
      expect(now.card - card, `Tab ${press}: from card ${card} to card ${now.card}`).toBeOneOf([0, 1]);
      card = now.card;
    }
    expect(card, "the walk crossed rows").toBeGreaterThan(4);

    // Back the same way: Shift+Tab from the first card leaves the grid for the header.
    for (let press = 0; press < WALK; press++) {
      await page.keyboard.press("Shift+Tab");
      const now = await focusAt(page);
      expect(now.shown, `Shift+Tab ${press}`).toBe(true);
      expect(card - now.card, `Shift+Tab ${press}: from card ${card} to card ${now.card}`).toBeOneOf([0, 1]);
      card = now.card;
    }
    expect(await focusAt(page)).toMatchObject({ card: 0, editButton: true });
    const back: string[] = [];
    for (let press = 0; press < 3; press++) {
      await page.keyboard.press("Shift+Tab");
      back.push((await focusAt(page)).id);
    }
    expect(back).toEqual(["btn-add-item", "theme-toggle-dashboard", "search-input"]);
    expect(consoleErrors).toEqual([]);
  });
});
