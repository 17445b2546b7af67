import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { PREVIOUS_VAULT_KEY } from "../src/vault/kept-records";
import { CheckText } from "../src/vault/store";
import { nodeOpen, nodeSeal } from "../tests/support/node-seal";
import { nodeVault } from "../tests/support/pin-flows";
import { openPage } from "./support/browser";
import { loginTitle, openStoredVault, toast, unlockStoredVault } from "./support/vault";

const stored = (page: Page) => page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
const isActive = (page: Page, id: string) => page.evaluate((i) => document.getElementById(i)!.classList.contains("active"), id);
const activeId = (page: Page) => page.evaluate(() => document.activeElement?.id ?? "");

/** Checks with Node's own PBKDF2/AES-GCM that the records open with what the user was shown. */
async function expectVault(page: Page, pin: string, key: string, items: unknown[]): Promise<void> {
  const records = await stored(page);
  expect(nodeOpen(records.selvaris_canary!, pin)).toBe(CheckText);
  expect(JSON.parse(nodeOpen(records.selvaris_encrypted_db!, pin))).toEqual(items);
  expect(nodeOpen(records.selvaris_recovery_enc!, key)).toBe(pin);
}

async function shownKey(page: Page): Promise<string> {
  await page.waitForSelector("#emergency-key-modal.active");
  return (await page.textContent("#display-emergency-key"))!;
}

const ADDED = { title: "Added", value: "Added-pw-1", username: "ana" };

/** Adds the item ADDED through the editor, once its delayed focus has come. */
async function addThroughEditor(page: Page): Promise<void> {
  await page.click("#btn-add-item");
  await page.waitForFunction(() => document.activeElement?.id === "form-title");
  await page.fill("#form-title", ADDED.title);
  await page.fill("#form-username", ADDED.username);
  await page.fill("#form-value", ADDED.value);
  await page.click("#form-btn-save");
}

/** The store holds the items and ADDED under the PIN, its copy beside it, and the PIN under the key. */
async function expectAddedStored(page: Page, pin: string, key: string, items: unknown[]): Promise<void> {
  const records = await stored(page);
  expect(records.ov_encrypted_db).toBe(records.selvaris_encrypted_db);
  expect(JSON.parse(nodeOpen(records.selvaris_encrypted_db!, pin))).toMatchObject([...items, ADDED]);
  expect(nodeOpen(records.selvaris_canary!, pin)).toBe(CheckText);
  expect(nodeOpen(records.selvaris_recovery_enc!, key)).toBe(pin);
}

/** Locks, unlocks with the PIN and waits for ADDED's card. */
async function reopenToAdded(page: Page, pin: string): Promise<void> {
  await page.click("#btn-lock");
  await page.keyboard.type(pin);
  await page.locator("#credentials-grid .credential-card", { hasText: ADDED.title }).waitFor();
}

/** Types a PIN on the paused clock and lets its attempt start 150 ms later. */
async function typePin(page: Page, pin: string): Promise<void> {
  await page.keyboard.type(pin);
  await page.clock.runFor(150);
}

async function unlock(page: Page, pin: string): Promise<void> {
  await typePin(page, pin);
  await page.waitForSelector("#app-container.active");
  await toast(page, "success", "Access Granted");
}

/**
 * Makes every key derivation of the page wait until the test lets it go, one at a time in the
 * order asked, or all of them (after which derivations run freely).
 */
async function holdDerivations(page: Page) {
  await page.evaluate(() => {
    const subtle = crypto.subtle;
    const derive = subtle.deriveKey.bind(subtle);
    const held: Array<() => void> = [];
    Object.assign(window, { heldDerivations: held });
    subtle.deriveKey = ((...args: Parameters<SubtleCrypto["deriveKey"]>) =>
      new Promise<CryptoKey>((go) => held.push(() => go(derive(...args))))) as SubtleCrypto["deriveKey"];
  });
  type Held = { heldDerivations: Array<() => void> };
  return {
    count: () => page.evaluate(() => (window as unknown as Held).heldDerivations.length),
    releaseOne: () => page.evaluate(() => (window as unknown as Held).heldDerivations.shift()?.()),
    releaseAll: () =>
      page.evaluate(() => {
        delete (crypto.subtle as Partial<SubtleCrypto>).deriveKey;
        for (const go of (window as unknown as Held).heldDerivations.splice(0)) go();
      }),
  };
}

describe("PIN flows in Chromium", () => {
  it("first run, lock, unlock, auto-lock, reset by key, PIN change", async () => {
    const { page, baseUrl, consoleErrors, context } = await openPage();
    await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: baseUrl });
    await page.clock.install();
    await page.goto(baseUrl);
    await loginTitle(page, "Create Master PIN");
    // From here the page's time moves only when the test says so.
    await page.clock.pauseAt(Date.now() + 1000);

    // First run: the PIN twice, then the key, which the copy button puts on the clipboard.
    await typePin(page, "4711");
    await loginTitle(page, "Confirm PIN");
    await typePin(page, "4711");
    const firstKey = await shownKey(page);
    await expectVault(page, "4711", firstKey, []);
    expect(await page.locator("#toast-container .toast").count()).toBe(0);
    await page.click("#btn-copy-emergency-key");
    await toast(page, "success", "Clave of emergencia copiada al portapapeles");
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(firstKey);
    await page.click("#btn-confirm-emergency-key");
    await toast(page, "success", "Welcome to Selvaris Diviv!");
    expect(await isActive(page, "app-container")).toBe(true);
    await page.clock.runFor(300);
    expect(await activeId(page)).toBe("search-input");

    // Lock, a wrong PIN, the right one.
    await page.click("#btn-lock");
    await toast(page, "info", "Session locked for security.");
    expect(await isActive(page, "login-screen")).toBe(true);
    expect(await activeId(page)).toBe("pin-hidden-input");
    await typePin(page, "0000");
    await toast(page, "error", "Incorrect PIN. Intenta of nuevo.");
    expect(await page.locator(".login-card.shake").count()).toBe(1);
    expect(await page.locator(".pin-dot.error").count()).toBe(4);
    await page.clock.runFor(400);
    expect(await page.locator(".pin-dot.filled, .pin-dot.error, .login-card.shake").count()).toBe(0);
    await unlock(page, "4711");
    expect(await page.textContent("#lock-timer-text")).toBe("5:00");

    // Auto-lock on the 300th tick; digits typed afterwards reach the PIN entry, not the search box.
    await page.clock.runFor(299_000);
    expect(await page.textContent("#lock-timer-text")).toBe("0:01");
    expect(await isActive(page, "app-container")).toBe(true);
    await page.clock.runFor(1000);
    expect(await isActive(page, "login-screen")).toBe(true);
    await page.keyboard.type("12");
    expect(await page.inputValue("#search-input")).toBe("");
    expect(await page.locator(".pin-dot.filled").count()).toBe(2);
    await page.keyboard.press("Escape");

    // Reset with the key, typed in small letters with spaces; keys in its fields stay there.
    await page.click("#btn-forgot-pin");
    await page.fill("#recovery-key-input", `  ${firstKey.toLowerCase()} `);
    await page.click("#recovery-new-pin");
    await page.keyboard.type("8642");
    await page.click("#recovery-confirm-pin");
    await page.keyboard.type("8642");
    expect(await page.locator(".pin-dot.filled").count()).toBe(0);
    await page.click("#btn-do-recover-pin");
    const secondKey = await shownKey(page);
    await toast(page, "success", "PIN reset successfully!");
    expect(secondKey).not.toBe(firstKey);
    expect(await isActive(page, "recovery-modal")).toBe(false);
    await expectVault(page, "8642", secondKey, []);
    await page.click("#btn-confirm-emergency-key");
    await page.waitForSelector("#app-container.active");

    // PIN change: focus comes 250 ms after opening; a renewed key is shown over the workspace.
    await page.click("#btn-change-pin");
    await page.clock.runFor(250);
    expect(await activeId(page)).toBe("pin-setup-1");
    await page.keyboard.type("1357");
    await page.fill("#pin-setup-2", "1357");
    await page.click("#pin-setup-btn-save");
    const thirdKey = await shownKey(page);
    await toast(page, "success", "Security PIN modified successfully.");
    await expectVault(page, "1357", thirdKey, []);
    await page.click("#btn-confirm-emergency-key");
    expect(await isActive(page, "app-container")).toBe(true);
    expect(await isActive(page, "emergency-key-modal")).toBe(false);

    // Only the new PIN opens the vault now.
    await page.click("#btn-lock");
    await typePin(page, "8642");
    await toast(page, "error", "Incorrect PIN. Intenta of nuevo.");
    await page.clock.runFor(400);
    await unlock(page, "1357");

    // The wrong attempts log their failure; nothing else reaches the console.
    expect(consoleErrors.filter((e) => !e.startsWith("Unlocking failed:"))).toEqual([]);
  });

  it("a vault sealed by Node keeps its list through a PIN change", async () => {
    const { page, baseUrl, consoleErrors } = await openPage();
    const items = [{ id: "ov-1", type: "apikey", title: "Ключ ✓", value: "tok", extra: 1 }];
    await page.clock.install();
    await openStoredVault(page, baseUrl, nodeVault("2580", "SELV-AAAA-BBBB-CCCC-DDDD", items, CheckText).records);
    await unlock(page, "2580");
    await page.click("#btn-change-pin");
    // The dialog moves the focus to its first field a moment after it opens; a fill before
    // that could lose its text to the other field.
    await page.waitForFunction(() => document.activeElement?.id === "pin-setup-1");
    await page.fill("#pin-setup-1", "0852");
    await page.fill("#pin-setup-2", "0852");
    await page.click("#pin-setup-btn-save");
    await expectVault(page, "0852", await shownKey(page), items);
    expect(consoleErrors).toEqual([]);
  });

  it("an edit saved while a PIN change seals is stored under the new PIN", async () => {
    const { page, baseUrl, consoleErrors } = await openPage();
    const items = [{ id: "ov-1", type: "password", title: "Mail", value: "pw", username: "me" }];
    await unlockStoredVault(page, baseUrl, nodeVault("2580", "SELV-AAAA-BBBB-CCCC-DDDD", items, CheckText));
    const hold = await holdDerivations(page);

    await page.click("#btn-change-pin");
    await page.waitForFunction(() => document.activeElement?.id === "pin-setup-1");
    await page.fill("#pin-setup-1", "0852");
    await page.fill("#pin-setup-2", "0852");
    await page.click("#pin-setup-btn-save");
    await expect.poll(hold.count).toBe(1);
    await page.keyboard.press("Escape");
    await addThroughEditor(page);
    await hold.releaseAll();

    const key = await shownKey(page);
    await toast(page, "success", "Credential saved successfully");
    await toast(page, "success", "Security PIN modified successfully.");
    await expectAddedStored(page, "0852", key, items);

    await page.click("#btn-confirm-emergency-key");
    await reopenToAdded(page, "0852");
    expect(consoleErrors).toEqual([]);
  });

  it("a reset asked while an unlock derives changes nothing once the unlock has opened the vault", async () => {
    const { page, baseUrl, consoleErrors } = await openPage();
    const items = [{ id: "ov-1", type: "password", title: "Mail", value: "pw", username: "me" }];
    const key = "SELV-AAAA-BBBB-CCCC-DDDD";
    const { records } = nodeVault("1111", key, items, CheckText);
    await openStoredVault(page, baseUrl, { ...records, ov_encrypted_db: records.selvaris_encrypted_db! });
    const hold = await holdDerivations(page);
    await page.keyboard.type("1111");
    await expect.poll(hold.count).toBe(1);
    await page.click("#btn-forgot-pin");
    await page.fill("#recovery-key-input", key);
    await page.fill("#recovery-new-pin", "5555");
    await page.fill("#recovery-confirm-pin", "5555");
    await page.click("#btn-do-recover-pin");
    await page.click("#recovery-btn-close");
    // The unlock's canary, then its list.
    await hold.releaseOne();
    await expect.poll(hold.count).toBe(1);
    await hold.releaseOne();
    await page.waitForSelector("#app-container.active");
    await addThroughEditor(page);
    await hold.releaseAll();
    await toast(page, "success", "Credential saved successfully");

    expect(await page.locator("#toast-container .toast", { hasText: "PIN reset successfully!" }).count()).toBe(0);
    expect(await isActive(page, "emergency-key-modal")).toBe(false);
    await expectAddedStored(page, "1111", key, items);

    await reopenToAdded(page, "1111");
    expect(consoleErrors).toEqual([]);
  });

  it("the window reloaded at any derivation of a backup's first unlock: the next unlock shows the key the record opens under", async () => {
    const { page, baseUrl, consoleErrors } = await openPage();
    const replaced = nodeVault("1111", "SELV-AAAA-BBBB-CCCC-DDDD", [], CheckText).records;
    const items = [{ id: "ov-9", type: "apikey", title: "Backup token", value: "b4ck" }];
    const list = JSON.stringify(nodeSeal(JSON.stringify(items), "5555"));
    // As the import of a backup under another PIN leaves the store: the replaced vault kept aside.
    const afterImport = {
      [PREVIOUS_VAULT_KEY]: JSON.stringify({ canary: replaced.selvaris_canary, list: replaced.selvaris_encrypted_db, recovery: replaced.selvaris_recovery_enc }),
      selvaris_canary: JSON.stringify(nodeSeal(CheckText, "5555")),
      selvaris_encrypted_db: list,
      ov_encrypted_db: list,
    };
    await page.goto(baseUrl);
    let reloads = 0;
    for (let closeAt = 1; ; closeAt++) {
      await page.evaluate(() => localStorage.clear());
      await openStoredVault(page, baseUrl, afterImport);
      const hold = await holdDerivations(page);
      await page.keyboard.type("5555");
      const opened = () => isActive(page, "app-container");
      for (let passed = 0; ; passed++) {
        await expect.poll(async () => (await hold.count()) === 1 || (await opened())).toBe(true);
        if ((await opened()) || passed + 1 === closeAt) break;
        await hold.releaseOne();
      }
      if (await opened()) break;

      await page.reload();
      await loginTitle(page, "Enter Master PIN");
      await page.keyboard.type("5555");
      const key = await shownKey(page);
      await expectVault(page, "5555", key, items);
      reloads++;
    }
    expect(reloads).toBeGreaterThan(0);
    expect(consoleErrors).toEqual([]);
  });
});
