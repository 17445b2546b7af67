import type { Page } from "playwright-core";
import type { Credential } from "../../src/vault/store";
import { nodeOpen } from "../../tests/support/node-seal";
import type { SealedVault } from "../../tests/support/pin-flows";

/** Waits for a notification of that kind holding the text. */
export async function toast(page: Page, kind: string, text: string): Promise<void> {
  await page.locator(`#toast-container .toast.${kind}`, { hasText: text }).first().waitFor({ state: "attached" });
}

/** Waits until the unlock screen's title reads the text. */
export async function loginTitle(page: Page, text: string): Promise<void> {
  await page.waitForFunction((t) => document.getElementById("login-title-text")?.textContent === t, text);
}

/** The list as sealed in the page's store, opened by Node. */
export async function storedItems(page: Page, pin: string): Promise<Credential[]> {
  const text = await page.evaluate(() => localStorage.getItem("selvaris_encrypted_db"));
  return JSON.parse(nodeOpen(text!, pin));
}

/** Opens the page on a store holding these records, as a later start would find them. */
export async function openStoredVault(page: Page, baseUrl: string, records: Record<string, string>): Promise<void> {
  await page.goto(baseUrl);
  await page.evaluate((r) => Object.entries(r).forEach(([k, v]) => localStorage.setItem(k, v)), records);
  await page.reload();
  await loginTitle(page, "Enter Master PIN");
}

/** Opens the page on a sealed vault and types its PIN, waiting for the workspace. */
export async function unlockStoredVault(page: Page, baseUrl: string, vault: SealedVault): Promise<void> {
  await openStoredVault(page, baseUrl, vault.records);
  await page.keyboard.type(vault.pin);
  await page.waitForSelector("#app-container.active");
}
