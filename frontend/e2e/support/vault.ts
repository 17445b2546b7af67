import type { Page } from "playwright-core";

/** Waits for a notification of that kind holding the text. */
export async function toast(page: Page, kind: string, text: string): Promise<void> {
  await page.locator(`#toast-container .toast.${kind}`, { hasText: text }).first().waitFor({ state: "attached" });
}

/** Opens the page on a store holding these records, as a later start would find them. */
export async function openStoredVault(page: Page, baseUrl: string, records: Record<string, string>): Promise<void> {
  await page.goto(baseUrl);
  await page.evaluate((r) => Object.entries(r).forEach(([k, v]) => localStorage.setItem(k, v)), records);
  await page.reload();
  await page.waitForFunction(() => document.getElementById("login-title-text")?.textContent === "Enter Master PIN");
}
