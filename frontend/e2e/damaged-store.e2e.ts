import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { CheckText } from "../src/vault/store";
import { nodeOpen, nodeSeal } from "../tests/support/node-seal";
import { nodeVault } from "../tests/support/pin-flows";
import { openPage } from "./support/browser";
import { loginTitle } from "./support/vault";

const PIN = "2580";
const ITEMS = [{ id: "ov-1", type: "password", title: "Mail", value: "pw", username: "me" }];
const vault = nodeVault(PIN, "SELV-AAAA-BBBB-CCCC-DDDD", ITEMS, CheckText);
const SAVE_FAILED = "error: Error saving credentials to local storage.";

const stored = (page: Page) => page.evaluate(() => Object.fromEntries(Object.entries(localStorage)) as Record<string, string>);

/** Opens a page that notes every notification it shows, as "kind: message", in window.seenToasts. */
async function openNotingPage() {
  const session = await openPage();
  await session.page.addInitScript(() => {
    const seen: string[] = [];
    Object.assign(window, { seenToasts: seen });
    document.addEventListener("DOMContentLoaded", () => {
      new MutationObserver((changes) => {
        for (const change of changes) {
          for (const node of change.addedNodes) {
            if (!(node instanceof HTMLElement)) continue;
            const kind = ["success", "error", "info"].find((k) => node.classList.contains(k));
            seen.push(`${kind}: ${node.querySelector(".toast-message")?.textContent ?? ""}`);
          }
        }
      }).observe(document.getElementById("toast-container")!, { childList: true });
    });
  });
  return session;
}

/** The notifications shown since the page loaded, once there are at least `count` of them. */
async function toastsShown(page: Page, count: number): Promise<string[]> {
  await page.waitForFunction((n) => (window as unknown as { seenToasts: string[] }).seenToasts.length >= n, count);
  return page.evaluate(() => [...(window as unknown as { seenToasts: string[] }).seenToasts]);
}

/** Loads the page on a store holding exactly these records. */
async function openOn(page: Page, baseUrl: string, records: Record<string, string>): Promise<void> {
  await page.goto(baseUrl);
  await page.evaluate((r) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(r)) localStorage.setItem(k, v);
  }, records);
  await page.reload();
}

/**
 * Fills the store to its last character: chunks of halving size, then one character at a time
 * on a short value, so nothing that grows fits after it.
 */
async function fillStore(page: Page): Promise<void> {
  const full = await page.evaluate(() => {
    const fits = (key: string, text: string) => {
      try {
        localStorage.setItem(key, text);
        return true;
      } catch {
        return false;
      }
    };
    let chunks = 0;
    for (let size = 1 << 22; size >= 1; ) {
      if (fits(`filler-${chunks}`, "x".repeat(size))) chunks++;
      else size = Math.floor(size / 2);
    }
    // The chunks' keys leave a little room that only a longer value can take.
    let last = localStorage.getItem(`filler-${chunks - 1}`)!;
    while (fits(`filler-${chunks - 1}`, last + "x")) last += "x";
    return !fits("x", "");
  });
  expect(full).toBe(true);
}

/** Adds a login through the editor, once its delayed focus has come (it would take a fill's keys). */
async function addThroughForm(page: Page, title: string, value: string, user: string): Promise<void> {
  await page.click("#btn-add-item");
  await page.waitForFunction(() => document.activeElement?.id === "form-title");
  await page.fill("#form-title", title);
  await page.fill("#form-value", value);
  await page.fill("#form-username", user);
  await page.click("#form-btn-save");
}

async function unlock(page: Page, pin: string): Promise<void> {
  await page.keyboard.type(pin);
  await page.waitForSelector("#app-container.active");
}

describe("a damaged or full store in Chromium", () => {
  it("a lost canary, a list of non-records and a damaged backup leave every stored vault reachable", async () => {
    const { page, baseUrl } = await openNotingPage();
    const { selvaris_encrypted_db: list, selvaris_recovery_enc: recovery } = vault.records as Record<string, string>;

    // The canary is gone: a first run under another PIN keeps the list and recovery record aside.
    await openOn(page, baseUrl, { selvaris_encrypted_db: list, selvaris_recovery_enc: recovery, ov_encrypted_db: list });
    await loginTitle(page, "Create Master PIN");
    await page.keyboard.type("1111");
    await loginTitle(page, "Confirm PIN");
    await page.keyboard.type("1111");
    await page.waitForSelector("#emergency-key-modal.active");
    await page.click("#btn-confirm-emergency-key");
    await addThroughForm(page, "New", "v", "u");
    await page.waitForFunction(() => localStorage.getItem("ov_encrypted_db") === localStorage.getItem("selvaris_encrypted_db"));
    const afterFirstRun = await stored(page);
    expect(afterFirstRun.selvaris_kept_db_1).toBe(list);
    expect(afterFirstRun.selvaris_kept_recovery_1).toBe(recovery);
    expect(JSON.parse(nodeOpen(afterFirstRun.selvaris_kept_db_1!, PIN))).toEqual(ITEMS);

    // A list that opens, but to no list of records: reported, left as it is, the vault locked.
    const nonRecords = { ...vault.records, selvaris_encrypted_db: JSON.stringify(nodeSeal("[null]", PIN)) };
    await openOn(page, baseUrl, nonRecords);
    await loginTitle(page, "Enter Master PIN");
    await page.keyboard.type(PIN);
    expect(await toastsShown(page, 1)).toEqual(["error: The stored credential list is damaged. It was left as it is."]);
    expect(await stored(page)).toEqual({ ...nonRecords, selvaris_theme: "dark" });
    expect(await page.locator("#login-screen.active").count()).toBe(1);

    // A backup under another PIN whose list is sealed under a third: its first unlock puts the
    // previous vault back, and the previous PIN opens it.
    await openOn(page, baseUrl, vault.records);
    await unlock(page, PIN);
    const before = await stored(page);
    const backup = { canary: nodeSeal(CheckText, "1357"), database: nodeSeal("[]", "9999") };
    await page.click("#btn-import");
    await page.setInputFiles("#import-file-input", { name: "b.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(backup)) });
    await page.waitForSelector("#import-btn-submit:not([disabled])");
    await page.click("#import-btn-submit");
    await page.waitForSelector("#login-screen.active");
    await page.keyboard.type("1357");
    await page.waitForFunction(() =>
      (window as unknown as { seenToasts: string[] }).seenToasts.includes("error: The imported backup is damaged. Your previous vault was put back."),
    );
    await page.waitForFunction(() => document.querySelectorAll(".pin-dot.filled").length === 0);
    await unlock(page, PIN);
    const after = await stored(page);
    expect({ ...after, ov_encrypted_db: before.ov_encrypted_db }).toEqual(before);
    expect(after.ov_encrypted_db ?? null).toBe(after.selvaris_encrypted_db);
  });

  it("a full store: first run, add, edit and theme toggle show only their error and store nothing", async () => {
    const { page, baseUrl } = await openNotingPage();

    // First run: all or nothing, and the page stays at first run.
    await openOn(page, baseUrl, { selvaris_theme: "dark" });
    await loginTitle(page, "Create Master PIN");
    await fillStore(page);
    const empty = await stored(page);
    await page.keyboard.type("4711");
    await loginTitle(page, "Confirm PIN");
    await page.keyboard.type("4711");
    expect(await toastsShown(page, 1)).toEqual(["error: Error encrypting data. Please try again."]);
    await loginTitle(page, "Create Master PIN");
    expect(await stored(page)).toEqual(empty);

    // Add and edit: the error alone; the change stays on screen for a later save.
    await openOn(page, baseUrl, vault.records);
    await unlock(page, PIN);
    await fillStore(page);
    const full = await stored(page);
    const seen = (await toastsShown(page, 1)).length;
    await addThroughForm(page, "Bank", "b4nk-Pass!", "ana");
    expect((await toastsShown(page, seen + 1)).slice(seen)).toEqual([SAVE_FAILED]);
    expect(await page.locator(".credential-card", { hasText: "Bank" }).count()).toBe(1);

    await page.locator(".credential-card", { hasText: "Mail" }).locator(".btn-edit-item").click();
    await page.waitForSelector("#item-modal.active");
    await page.fill("#form-value", "a-much-longer-password-than-before");
    await page.click("#form-btn-save");
    expect((await toastsShown(page, seen + 2)).slice(seen)).toEqual([SAVE_FAILED, SAVE_FAILED]);

    // The theme: the look follows, but it does not say it switched.
    await page.click("#theme-toggle-dashboard");
    expect((await toastsShown(page, seen + 3)).slice(seen)).toEqual([SAVE_FAILED, SAVE_FAILED, "error: Error saving theme to local storage."]);
    expect(await stored(page)).toEqual(full);
  });
});
