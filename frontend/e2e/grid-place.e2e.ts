import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { CheckText } from "../src/vault/store";
import { nodeVault } from "../tests/support/pin-flows";
import { cardBox, cardBoxOf, gridState, mixedItems, openVault, scroll, settled } from "./support/grid";

const PIN = "6047";
const KEY = "SELV-AAAA-BBBB-CCCC-DDDD";
const large = nodeVault(PIN, KEY, mixedItems(3000), CheckText);
// As many cards as a grid that still draws every card holds.
const atThreshold = nodeVault(PIN, KEY, mixedItems(200), CheckText);
// A grid that draws every card, whatever it does.
const small = nodeVault(PIN, KEY, mixedItems(150), CheckText);

/** The first card in view below the header: its index, id and top. */
async function firstInView(page: Page) {
  const state = await gridState(page);
  const index = state.inView[0]!;
  return { index, id: state.ids[index]!, top: (await cardBox(page, index)).top, state };
}

/**
 * Adds a web login of that title through the editor and waits for its card. Opened and saved
 * by keys: a click would scroll the view to get past the last save's notification over the
 * add button, and the pointer left over a card in view would lift it as it hovers. The
 * editor's own focus comes a moment after it opens and would take a field's text.
 */
async function addCard(page: Page, title: string, count: number) {
  await page.focus("#btn-add-item");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.activeElement?.id === "form-title");
  await page.fill("#form-title", title);
  await page.fill("#form-username", "someone");
  await page.fill("#form-value", "An0ther&Strong-value");
  await page.press("#form-value", "Enter");
  await page.waitForFunction((n) => document.getElementById("credentials-grid")!.childElementCount === n, count);
  await settled(page);
}

/** Deletes the item of that card through its delete button and the confirmation. */
async function deleteCard(page: Page, id: string) {
  // A click on the button, wherever it lies: one under the sticky header takes no pointer.
  await page.evaluate((id) => document.querySelector<HTMLElement>(`#credentials-grid [data-id="${id}"] .btn-delete-item`)!.click(), id);
  await page.click("#confirm-btn-submit");
  await page.waitForFunction((id) => !document.querySelector(`#credentials-grid > [data-id="${id}"]`), id);
  await settled(page);
}

describe("the grid keeps the user's place in Chromium", () => {
  it("a change of columns keeps the card first in view in the top row, the narrow layout included", async () => {
    const { page, consoleErrors } = await openVault(large, { width: 1600, height: 900 });
    await scroll(page, { share: 0.5 });
    // Three columns, two, one, the narrow layout (the page scrolls), and back.
    for (const width of [1100, 800, 600, 1600, 800, 1100, 600, 1600]) {
      const before = await firstInView(page);
      await page.setViewportSize({ width, height: 900 });
      await settled(page);
      const after = await gridState(page);
      const where = `card ${before.index}, first in view, after a resize to ${width} px`;
      expect(after.covered, `${where}: the view is covered`).toBe(true);
      expect(after.inView, `${where}: still in view`).toContain(before.index);
      expect((await cardBox(page, before.index)).top, `${where}: in the top row or the next`).toBeLessThanOrEqual(after.rowTops[1]! + 1);
    }
    expect(consoleErrors).toEqual([]);
  });

  it.each([0.5, 0.7])("deleting the first card in view puts the next one in its place (at %s of the list)", async (share) => {
    const { page } = await openVault(large);
    await scroll(page, { share });
    for (let n = 0; n < 4; n++) {
      const deleted = await firstInView(page);
      const next = deleted.state.ids[deleted.index + 1]!;
      await deleteCard(page, deleted.id);
      const moved = (await cardBoxOf(page, next)).top - deleted.top;
      expect(Math.abs(moved), `delete ${n}: card ${next} moved by ${moved} px`).toBeLessThan(2);
      expect((await gridState(page)).covered).toBe(true);
    }
  });

  it.each([
    [3000, 1280],
    [3000, 600],
    [150, 1280],
  ])("adds at the end of %s cards scrolled to the end, %s px wide, move nothing in view", async (count, width) => {
    const { page } = await openVault(count === 3000 ? large : small, { width });
    await scroll(page, { to: "end" });
    const before = await firstInView(page);
    // The first add begins a row in the wide layout, the second joins it.
    for (const [n, title] of ["Added", "Added again"].entries()) {
      await addCard(page, title, count + n + 1);
      const moved = (await cardBoxOf(page, before.id)).top - before.top;
      expect(Math.abs(moved), `"${title}" moved card ${before.index}, first in view, by ${moved} px`).toBeLessThanOrEqual(4);
      expect((await gridState(page)).covered, `after "${title}"`).toBe(true);
    }
  });

  it("crossing the size that draws every card moves nothing in view, either way", async () => {
    const { page } = await openVault(atThreshold);
    await scroll(page, { share: 0.8 });
    const before = await firstInView(page);

    await addCard(page, "One more", 201);
    const added = (await cardBoxOf(page, before.id)).top - before.top;
    expect(Math.abs(added), `the 201st card moved the view by ${added} px`).toBeLessThan(3);
    expect((await gridState(page)).covered).toBe(true);

    // Back to 200 by a card in view below the first.
    const { state } = await firstInView(page);
    await deleteCard(page, state.ids[state.inView.at(-1)!]!);
    const deleted = (await cardBoxOf(page, before.id)).top - before.top;
    expect(Math.abs(deleted), `back to 200 moved the view by ${deleted} px`).toBeLessThan(3);
    expect((await gridState(page)).covered).toBe(true);
  });
});
