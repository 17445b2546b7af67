import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { CheckText, type Credential } from "../src/vault/store";
import { nodeVault } from "../tests/support/pin-flows";
import { gridState, mixedItems, openVault, scroll } from "./support/grid";
import { toast } from "./support/vault";

const PIN = "5521";
const KEY = "SELV-AAAA-BBBB-CCCC-DDDD";
const EVIL = `"><img src=x onerror="alert(1)">&amp;'<b>`;
const ODD = "a\0b\rc\r\nd\u00a0e";

// Each kind, with and without website, user name and notes, risk lines of each reason, hostile
// and odd texts.
const TABLE: Credential[] = [
  { id: "t-web-full", type: "password", title: "Mail", value: "qwerty", username: "me@x.org", website: "https://Mail.x.org", notes: "first note" },
  { id: "t-web-bare", type: "password", title: "Bare", value: "G00d&Strong!pass" },
  { id: "t-key-site", type: "apikey", title: "CI", value: "", website: "HTTP://ci.x.org" },
  { id: "t-key-user", type: "apikey", title: "Token", value: "Sh4red!Secret-1", username: "bot", notes: "rotates" },
  { id: "t-db-full", type: "database", title: "Prod", value: "Sh4red!Secret-1", dbHost: "10.0.0.5", dbPort: 5432, dbName: "orders", dbUser: "pg" },
  { id: "t-db-empty", type: "database", title: "Empty db", value: "short", dbHost: "", dbPort: 0 },
  { id: "t-other", type: "login x", title: "From a file", value: "abcdefghijkl", website: "w.org", username: "u", dbPort: "54\r32" },
  { id: `t-evil${EVIL}`, type: "password", title: EVIL, value: EVIL, username: EVIL, website: EVIL, notes: EVIL },
  { id: `t-evil-db${EVIL}`, type: "database", title: EVIL, value: EVIL, dbHost: EVIL, dbPort: EVIL, dbName: EVIL, dbUser: EVIL, notes: EVIL },
  { id: ODD, type: "apikey", title: ODD, value: ODD, username: ODD, website: ODD, notes: ODD },
];
// Enough cards before the table that it lies far below the first view.
const FILLER = mixedItems(400, "fill");
const large = nodeVault(PIN, KEY, [...FILLER, ...TABLE], CheckText);
const small = nodeVault(PIN, KEY, TABLE, CheckText);
// One card at the end of the list, in view when the view is at the end.
const FAR = { id: "far", type: "password", title: "Far", value: "Far&Unique-value-1", username: "u" } satisfies Credential;
const farCard = nodeVault(PIN, KEY, [...FILLER, FAR], CheckText);

const cardsMarkup = (page: Page, from: number) =>
  page.evaluate((from) => [...document.getElementById("credentials-grid")!.children].slice(from).map((card) => card.outerHTML), from);

describe("cards built when first drawn, in Chromium", () => {
  it("a card built as it scrolls into view has the markup of one built at once", async () => {
    const built = await openVault(large);
    const before = await gridState(built.page);
    const tableCards = TABLE.map((_, i) => FILLER.length + i);
    // Not drawn yet, and so not built.
    expect(before.empty).toEqual(expect.arrayContaining(tableCards));
    for (const i of tableCards) expect(before.ids[i]).toBe(TABLE[i - FILLER.length]!.id);
    await scroll(built.page, { to: "end" });
    const drawn = await gridState(built.page);
    expect(drawn.drawn).toEqual(expect.arrayContaining(tableCards));
    const whenDrawn = await cardsMarkup(built.page, FILLER.length);

    const atOnce = await openVault(small);
    expect((await gridState(atOnce.page)).empty).toEqual([]);
    const markup = await cardsMarkup(atOnce.page, 0);
    TABLE.forEach((item, i) => expect(whenDrawn[i], `the card of ${JSON.stringify(item.id)}`).toBe(markup[i]));
  });

  it("a card whose risk line changes while it is not drawn shows the new line once drawn", async () => {
    const { page } = await openVault(farCard);
    const far = FILLER.length;
    const riskOf = (i: number) =>
      page.evaluate((i) => document.getElementById("credentials-grid")!.children[i]!.querySelector(".card-security-alert")?.textContent ?? null, i);
    /** Gives the first card's item this value through the editor, from the top of the list. */
    const setFirstValue = async (value: string) => {
      await scroll(page, { to: "top" });
      await page.click(`#credentials-grid > [data-id="${FILLER[0]!.id}"] .btn-edit-item`);
      await page.waitForSelector("#item-modal.active");
      await page.fill("#form-value", value);
      await page.click("#form-btn-save");
      await page.waitForFunction(() => !document.getElementById("item-modal")!.classList.contains("active"));
    };

    // The far card now shares its value: not drawn, it is not built yet.
    await setFirstValue(FAR.value);
    expect((await gridState(page)).empty).toContain(far);
    await scroll(page, { to: "end" });
    expect((await gridState(page)).inView).toContain(far);
    expect(await riskOf(far)).toBe("Riesgo: Reused Password");

    // No longer shared: built before, it is built again, once drawn again.
    await setFirstValue("Un1que&Value-again");
    expect((await gridState(page)).empty).toContain(far);
    await scroll(page, { to: "end" });
    expect((await gridState(page)).inView).toContain(far);
    expect(await riskOf(far)).toBeNull();
    expect(await page.textContent(`#credentials-grid > [data-id="${FAR.id}"] .card-title`)).toBe(FAR.title);
  });

  it("copy, reveal, edit and delete work on a card scrolled into view for the first time", async () => {
    const { page, context, baseUrl, consoleErrors } = await openVault(large);
    await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: baseUrl });
    const { empty } = await gridState(page);
    await scroll(page, { share: 0.6 });
    const state = await gridState(page);
    // A database card in view, with a field of each kind, that held nothing before the scroll.
    const index = state.inView.find((i) => empty.includes(i) && FILLER[i]!.type === "database")!;
    expect(index, "a database card newly in view").toBeDefined();
    const item = FILLER[index]!;
    const card = page.locator(`#credentials-grid > [data-id="${item.id}"]`);

    await card.locator(".btn-toggle-pwd").click();
    expect(await card.locator(".field-value[data-password]").textContent()).toBe(item.value);
    await card.locator(".btn-copy-pwd").click();
    await toast(page, "success", "Password copied to clipboard");
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(item.value);
    await card.locator(`[data-copy="val-host-${item.id}"]`).click();
    await toast(page, "success", "Valor copiado al portapapeles");
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(`${item.dbHost}:${item.dbPort}`);

    await card.locator(".btn-edit-item").click();
    await page.waitForSelector("#item-modal.active");
    expect(await page.inputValue("#form-title")).toBe(item.title);
    await page.fill("#form-title", "Renamed in view");
    await page.click("#form-btn-save");
    await toast(page, "success", "Credential updated successfully");
    expect(await card.locator(".card-title").textContent()).toBe("Renamed in view");

    await card.locator(".btn-delete-item").click();
    await page.click("#confirm-btn-submit");
    await toast(page, "info", "Credential deleted");
    expect(await card.count()).toBe(0);
    expect(await page.textContent("#count-all")).toBe(String(FILLER.length + TABLE.length - 1));
    expect(consoleErrors).toEqual([]);
  });
});
