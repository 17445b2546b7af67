import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { CheckText, type Credential } from "../src/vault/store";
import { nodeVault } from "../tests/support/pin-flows";
import { openPage } from "./support/browser";
import { toast, unlockStoredVault } from "./support/vault";

const PIN = "3690";
const SHARED = "Sh4red!Secret";
const ITEMS: Credential[] = [
  { id: "ov-mail", type: "password", title: "Mail", value: "M4il&Strong!", username: "ana@example.com", website: "HTTPS://Mail.Example.com/inbox", notes: "<b>not bold</b>" },
  { id: "ov-shop", type: "password", title: "Shop", value: "qwerty", username: "ana" },
  { id: "ov-prod", type: "database", title: "Prod", value: SHARED, dbHost: "10.0.0.5", dbPort: 5432, dbName: "orders", dbUser: "pg" },
  { id: "ov-ci", type: "apikey", title: "CI token", value: SHARED, website: "httpbin.org" },
];
const vault = nodeVault(PIN, "SELV-AAAA-BBBB-CCCC-DDDD", ITEMS, CheckText);

const text = (page: Page, sel: string) => page.locator(sel).textContent();
const cardIds = (page: Page) =>
  page.$$eval("#credentials-grid > .credential-card", (cards) => cards.map((c) => c.getAttribute("data-id")));
const counters = (page: Page) =>
  page.$$eval(".nav-item .count-badge", (badges) => badges.map((b) => b.textContent));

describe("workspace in Chromium", () => {
  it("search, categories, audit, reveal, copy with clearing, and card links", async () => {
    const { page, context, baseUrl, consoleErrors } = await openPage();
    await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: baseUrl });
    // The shell's page runtime, standing in: it keeps the addresses it is asked to open.
    await page.addInitScript(() => {
      const opened: string[] = [];
      Object.assign(window, { openedUrls: opened, shell: { openURL: (url: string) => void opened.push(url) } });
    });
    await page.clock.install();
    await unlockStoredVault(page, baseUrl, vault);

    expect(await counters(page)).toEqual(["4", "2", "1", "1", "3"]);
    expect(await text(page, "#filters-summary")).toBe("Showing 4 items");
    expect(await cardIds(page)).toEqual(ITEMS.map((i) => i.id));
    expect(await text(page, '[data-id="ov-mail"] .card-notes')).toBe("<b>not bold</b>");

    // The search box has the focus once the workspace shows.
    await page.waitForFunction(() => document.activeElement?.id === "search-input");
    await page.keyboard.type("ORDERS");
    expect(await cardIds(page)).toEqual(["ov-prod"]);
    expect(await text(page, "#filters-summary")).toBe("Found 1 of 4 items");
    await page.click("#nav-passwords");
    expect(await page.locator("#empty-state").isVisible()).toBe(true);
    expect(await text(page, "#category-title")).toBe("Passwords");
    await page.fill("#search-input", "");
    expect(await cardIds(page)).toEqual(["ov-mail", "ov-shop"]);

    await page.click("#nav-health");
    expect(await text(page, "#category-title")).toBe("Security Audit");
    expect(await text(page, "#filters-summary")).toBe("3 credentials require security attention");
    expect(await cardIds(page)).toEqual(["ov-shop", "ov-prod", "ov-ci"]);
    expect(await text(page, '[data-id="ov-shop"] .card-security-alert')).toBe("Riesgo: Common / insecure password");
    expect(await text(page, '[data-id="ov-ci"] .card-security-alert')).toBe("Riesgo: Reused Password");

    await page.click("#nav-all");
    const mail = page.locator('.credential-card[data-id="ov-mail"]');
    await mail.locator(".btn-toggle-pwd").click();
    expect(await mail.locator(".field-value[data-password]").textContent()).toBe("M4il&Strong!");
    expect(await mail.locator(".btn-toggle-pwd").getAttribute("title")).toBe("Hide password");

    const prod = page.locator('.credential-card[data-id="ov-prod"]');
    await prod.locator(".btn-copy-pwd").click();
    await toast(page, "success", "Password copied to clipboard");
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(SHARED);
    await prod.locator('[data-copy="val-host-ov-prod"]').click();
    await toast(page, "success", "Valor copiado al portapapeles");
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe("10.0.0.5:5432");
    await page.clock.runFor(30_000);
    await toast(page, "info", "Portapapeles limpiado por seguridad (30s)");
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe("");

    // Both links go to the browser through the shell, with addresses it can open.
    await mail.locator(".card-website-link").click();
    await page.locator('.credential-card[data-id="ov-ci"] .card-website-link').click();
    expect(await page.evaluate(() => (window as unknown as { openedUrls: string[] }).openedUrls)).toEqual([
      "https://Mail.Example.com/inbox",
      "https://httpbin.org",
    ]);
    expect(await text(page, '[data-id="ov-mail"] .card-website-link')).toBe("Mail.Example.com/inbox");
    expect(page.url()).toBe(baseUrl);
    expect(consoleErrors).toEqual([]);
  });

  it("the keyboard walks the open workspace only, never the unlock screen hidden behind it", async () => {
    const { page, baseUrl, consoleErrors } = await openPage();
    await unlockStoredVault(page, baseUrl, vault);
    await page.focus("#nav-all");
    const visited: string[] = [];
    for (let i = 0; i < 12; i++) {
      await page.keyboard.press("Shift+Tab");
      visited.push(await page.evaluate(() => (document.activeElement?.closest("#login-screen") ? document.activeElement.id || "a key" : "")));
    }
    expect(visited.filter(Boolean)).toEqual([]);
    // Locked again, the unlock screen takes the keys.
    await page.click("#btn-lock");
    await page.keyboard.type(PIN);
    await page.waitForSelector("#app-container.active");
    expect(consoleErrors).toEqual([]);
  });
});
