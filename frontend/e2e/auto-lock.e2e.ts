import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { CheckText } from "../src/vault/store";
import { nodeVault } from "../tests/support/pin-flows";
import { openPage } from "./support/browser";
import { openStoredVault } from "./support/vault";

const vault = nodeVault("2580", "SELV-AAAA-BBBB-CCCC-DDDD", [{ id: "ov-1", type: "password", title: "Mail", value: "pw" }], CheckText);
const timer = (page: Page) => page.textContent("#lock-timer-text");
/** Types the PIN on the paused clock and lets its attempt start 150 ms later. */
async function unlock(page: Page): Promise<void> {
  await page.keyboard.type(vault.pin);
  await page.clock.runFor(150);
  await page.waitForSelector("#app-container.active");
}
const locked = (page: Page) => page.evaluate(() => document.getElementById("login-screen")!.classList.contains("active"));

describe("auto-lock in Chromium", () => {
  it("keeps time when ticks come late or not at all", async () => {
    const { page, baseUrl, consoleErrors } = await openPage();
    await page.clock.install();
    await openStoredVault(page, baseUrl, vault.records);
    await page.clock.pauseAt(Date.now() + 1000);
    await unlock(page);
    expect(await timer(page)).toBe("5:00");

    // A closed lid: time jumps on and the due tick fires once, showing what the clock left.
    await page.clock.fastForward(150_000);
    expect(await timer(page)).toBe("2:30");
    await page.clock.fastForward(151_000);
    expect(await locked(page)).toBe(true);

    // A page shown again checks the clock at once, with no tick in between.
    await unlock(page);
    expect(await timer(page)).toBe("5:00");
    await page.clock.setSystemTime((await page.evaluate(() => Date.now())) + 301_000);
    await page.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
    expect(await locked(page)).toBe(true);
    expect(consoleErrors).toEqual([]);
  });
});
