import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { rateValue } from "../src/generator/strength";
import { CheckText } from "../src/vault/store";
import { nodeVault } from "../tests/support/pin-flows";
import { openPage } from "./support/browser";
import { loginTitle, storedItems, toast, unlockStoredVault } from "./support/vault";

const PIN = "4711";

/** The stored record without the members the page makes up itself. */
function typed(record: object): [string, unknown][] {
  return Object.entries(record).filter(([k]) => k !== "id" && k !== "updatedAt");
}

/** Opens the editor for adding and waits for its delayed focus, which would take keys typed before it. */
async function openForAdd(page: Page): Promise<void> {
  await page.click("#btn-add-item");
  await page.waitForSelector("#item-modal.active");
  await page.waitForFunction(() => document.activeElement?.id === "form-title");
}

async function addThroughForm(page: Page, kind: string, fields: Record<string, string>): Promise<void> {
  const sealedBefore = await page.evaluate(() => localStorage.getItem("selvaris_encrypted_db"));
  await openForAdd(page);
  await page.click(`label[for="type-${kind}"]`);
  for (const [id, value] of Object.entries(fields)) await page.fill(`#${id}`, value);
  await page.click("#form-btn-save");
  // The toast and the closing come first; the sealed list is written last.
  await page.waitForFunction((s) => localStorage.getItem("selvaris_encrypted_db") !== s, sealedBefore);
  expect(await page.locator("#item-modal.active").count()).toBe(0);
}

describe("credential editor in Chromium", () => {
  it("adds one item of each kind through the form; they survive a lock", async () => {
    const { page, baseUrl, consoleErrors } = await openPage();
    await page.goto(baseUrl);
    await loginTitle(page, "Create Master PIN");
    await page.keyboard.type(PIN);
    await loginTitle(page, "Confirm PIN");
    await page.keyboard.type(PIN);
    await page.waitForSelector("#emergency-key-modal.active");
    await page.click("#btn-confirm-emergency-key");
    await page.waitForSelector("#app-container.active");

    // The generator fills the value, and the meter follows what is typed and generated.
    await openForAdd(page);
    await page.fill("#form-value", "abc");
    expect(await page.textContent("#password-strength-text")).toBe("Débil");
    await page.click("#form-btn-generate");
    expect(await page.textContent("#form-btn-generate")).toBe("Ocultar");
    const generated = await page.inputValue("#form-value");
    expect(generated).toHaveLength(16);
    expect(await page.getAttribute("#form-value", "type")).toBe("text");
    expect(await page.textContent("#password-strength-text")).toBe(rateValue(generated).text);
    await page.fill("#gen-length", "24");
    expect(await page.inputValue("#form-value")).toHaveLength(24);
    expect(await page.textContent("#gen-length-val")).toBe("24");
    // The browser's own validation holds the save back while the username is empty.
    const sealedList = () => page.evaluate(() => localStorage.getItem("selvaris_encrypted_db"));
    const emptyList = await sealedList();
    await page.fill("#form-title", "Mail");
    await page.click("#form-btn-save");
    expect(await page.evaluate(() => (document.getElementById("form-username") as HTMLInputElement).validity.valueMissing)).toBe(true);
    expect(await page.locator("#item-modal.active").count()).toBe(1);
    expect(await page.locator("#toast-container .toast", { hasText: "Credential saved" }).count()).toBe(0);
    expect(await sealedList()).toBe(emptyList);
    await page.fill("#form-username", "me@example.com");
    await page.fill("#form-website", "mail.example.com");
    const password = await page.inputValue("#form-value");
    await page.click("#form-btn-save");
    await toast(page, "success", "Credential saved successfully");
    expect(await page.locator("#item-modal.active").count()).toBe(0);
    await page.waitForFunction((s) => localStorage.getItem("selvaris_encrypted_db") !== s, emptyList);

    await addThroughForm(page, "database", {
      "form-title": "Prod",
      "form-value": "db pw",
      "form-db-host": "10.0.0.5",
      "form-db-port": "5432",
      "form-db-name": "prod_db",
      "form-db-user": "postgres",
    });
    await addThroughForm(page, "apikey", { "form-title": "CI token", "form-value": "tok_123", "form-notes": " nightly " });

    const expected = [
      { type: "password", title: "Mail", value: password, notes: "", website: "mail.example.com", username: "me@example.com" },
      { type: "database", title: "Prod", value: "db pw", notes: "", dbHost: "10.0.0.5", dbPort: 5432, dbName: "prod_db", dbUser: "postgres" },
      { type: "apikey", title: "CI token", value: "tok_123", notes: "nightly", website: "", username: "" },
    ];
    const first = await storedItems(page, PIN);
    expect(first.map(typed)).toEqual(expected.map((r) => Object.entries(r)));
    expect(first.map((r) => Object.keys(r).slice(0, 6))).toEqual(
      expected.map(() => ["id", "type", "title", "value", "notes", "updatedAt"]),
    );

    await page.click("#btn-lock");
    await page.waitForSelector("#login-screen.active");
    await page.keyboard.type(PIN);
    await page.waitForSelector("#app-container.active");

    // One more save after the unlock seals what the unlock read back, plus the new item.
    await addThroughForm(page, "apikey", { "form-title": "After unlock", "form-value": "v2" });
    const second = await storedItems(page, PIN);
    expect(second.slice(0, 3)).toEqual(first);
    expect(second[3]).toMatchObject({ type: "apikey", title: "After unlock", value: "v2" });
    expect(consoleErrors).toEqual([]);
  });

  it("Enter pressed twice in the add editor stores the item once", async () => {
    const { page, baseUrl, consoleErrors } = await openPage();
    await unlockStoredVault(page, baseUrl, nodeVault(PIN, "SELV-AAAA-BBBB-CCCC-DDDD", [], CheckText));
    await openForAdd(page);
    await page.fill("#form-title", "Added");
    await page.fill("#form-username", "ana");
    await page.fill("#form-value", "Added-pw-1");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
    await toast(page, "success", "Credential saved successfully");
    expect(await page.locator("#credentials-grid .credential-card", { hasText: "Added" }).count()).toBe(1);
    expect(await page.locator("#toast-container .toast", { hasText: "Credential saved" }).count()).toBe(1);
    expect((await storedItems(page, PIN)).map((item) => item.title)).toEqual(["Added"]);
    expect(consoleErrors).toEqual([]);
  });
});
