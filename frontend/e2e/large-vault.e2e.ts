import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { CheckText, type Credential } from "../src/vault/store";
import { nodeVault } from "../tests/support/pin-flows";
import { cardTop, gridState, openVault, scroll, settled } from "./support/grid";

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

// The normal mix: database cards are about twice as tall as logins that hold only a value.
// Tall rows come first and again in the middle, so no one row height fits the list.
const isTall = (i: number) => i < 60 || (i >= 480 && i < 540);
const MIXED: Credential[] = Array.from({ length: COUNT }, (_, i) => ({
  id: `mix-${i}`,
  title: `Mixed ${i}`,
  value: `Str0ng&Value-${i}`,
  ...(isTall(i) ? { type: "database", dbHost: `db-${i}.internal`, dbPort: 5432, dbName: `db_${i}`, dbUser: "svc" } : { type: "password" }),
}));
const mixedVault = nodeVault(PIN, "SELV-AAAA-BBBB-CCCC-DDDD", MIXED, CheckText);

describe("a large vault in Chromium", () => {
  it.each([
    ["wide", 1280],
    ["narrow", 600],
  ])("keeps every card in the grid and draws the rows in view, wherever the view goes (%s)", async (_, width) => {
    const { page, consoleErrors } = await openVault(vault, { width });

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
    const { page } = await openVault(vault);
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
    const { page } = await openVault(vault);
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

describe("a large vault of mixed kinds in Chromium", () => {
  /** Checks a view left alone after a move: covered, and still so a few frames later. */
  const still = async (page: Page, what: string) => {
    const state = await gridState(page);
    expect(state.covered, `${what}: the view is covered`).toBe(true);
    const first = state.inView[0]!;
    const top = await cardTop(page, first);
    await settled(page);
    await settled(page);
    expect(Math.abs((await cardTop(page, first)) - top), `${what}: the view stays`).toBeLessThan(1);
    return state;
  };

  it("a jump of the scroll bar shows the cards at that share of the list, and the next step moves by the step", async () => {
    const { page, consoleErrors } = await openVault(mixedVault);
    for (const share of [0.25, 0.5, 0.8, 1, 0.8, 0.5, 0.25, 0]) {
      await scroll(page, { share });
      const state = await still(page, `at ${share * 100} %`);
      const [first, last] = [state.inView[0]!, state.inView.at(-1)!];
      if (share === 0) expect(first).toBe(0);
      else if (share === 1) expect(last).toBe(COUNT - 1);
      // Rows differ in height, so a share of the height is not quite that share of the cards.
      else expect(Math.abs(first / COUNT - share), `at ${share * 100} %: card ${first} first in view`).toBeLessThan(0.12);

      // The next step of the wheel moves what is in view by the step, no more.
      const step = share === 1 ? -300 : 300;
      const watched = state.inView[Math.floor(state.inView.length / 2)]!;
      const before = await cardTop(page, watched);
      await scroll(page, { by: step });
      expect(Math.abs((await cardTop(page, watched)) - (before - step)), `the step after ${share * 100} %`).toBeLessThan(2);
      await still(page, `the step after ${share * 100} %`);
    }
    expect(consoleErrors).toEqual([]);
  });

  it("a focused card keeps few cards drawn wherever the view goes", async () => {
    const { page } = await openVault(mixedVault);
    // A click on a card button leaves the focus on it.
    await page.focus('[data-id="mix-0"] .btn-copy-pwd');
    const bound = COUNT / 10;
    await scroll(page, { share: 0.5 });
    for (let step = 0; step < 8; step++) {
      await scroll(page, { by: 800 });
      const state = await gridState(page);
      expect(state.drawn.length, `step ${step}`).toBeLessThan(bound);
      expect(state.covered, `step ${step}`).toBe(true);
    }
    await scroll(page, { to: "end" });
    const away = await still(page, "at the end");
    expect(away.drawn.length).toBeLessThan(bound);
    expect(away.inView.at(-1)).toBe(COUNT - 1);
    expect(away.focusedCard).toBe(0);
    expect(away.drawn).toContain(0);
  });

  it("an edit of a card in view leaves the view where it was", async () => {
    const { page } = await openVault(mixedVault);
    // After jumps and steps, so some rows were drawn and measured after others were estimated.
    for (const [share, steps] of [[0.1, 0], [0.5, 2], [0.8, 1]] as const) {
      const where = `at ${share * 100} % and ${steps} steps`;
      await scroll(page, { share });
      for (let step = 0; step < steps; step++) await scroll(page, { by: 300 });
      const { inView } = await gridState(page);
      // The edited card may grow; the card watched lies above it.
      const [watched, edited] = [inView[0]!, inView.at(-1)!];
      await page.click(`[data-id="mix-${edited}"] .btn-edit-item`);
      await page.waitForSelector("#item-modal.active");
      // Where the card lies once the click has brought the button into view.
      const before = await cardTop(page, watched);
      await page.fill("#form-title", `Edited ${edited}`);
      if (await page.isVisible("#form-username")) await page.fill("#form-username", "someone");
      await page.click("#form-btn-save");
      await page.waitForFunction(
        ({ id, title }) => document.querySelector(`#credentials-grid [data-id="${id}"] .card-title`)?.textContent === title,
        { id: `mix-${edited}`, title: `Edited ${edited}` },
      );
      await settled(page);
      expect(Math.abs((await cardTop(page, watched)) - before), where).toBeLessThan(2);
      expect((await gridState(page)).covered, where).toBe(true);
    }
  });

  it("a search that keeps every card leaves the view where it was, and the list's end still shows", async () => {
    const { page } = await openVault(mixedVault);
    await scroll(page, { share: 0.5 });
    const before = await still(page, "before the search");
    const first = before.inView[0]!;
    const top = await cardTop(page, first);
    await page.fill("#search-input", "mixed");
    await page.waitForFunction((n) => document.getElementById("filters-summary")?.textContent === `Found ${n} of ${n} items`, COUNT);
    await settled(page);
    const after = await still(page, "after the search");
    expect(after.inView).toEqual(before.inView);
    expect(Math.abs((await cardTop(page, first)) - top)).toBeLessThan(1);
    await scroll(page, { to: "end" });
    expect((await still(page, "at the end")).inView.at(-1)).toBe(COUNT - 1);
  });

});
