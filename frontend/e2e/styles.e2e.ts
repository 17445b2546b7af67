import { afterEach, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { openPage, type PageSession } from "./support/browser";
import { loginTitle } from "./support/vault";

let session: PageSession | undefined;
afterEach(async () => {
  await session?.close();
  session = undefined;
});

const style = (page: Page, selector: string, prop: string) =>
  page.evaluate(([s, p]) => getComputedStyle(document.querySelector(s!)!).getPropertyValue(p!), [selector, prop]);

describe("style sheet rules the page relies on", () => {
  it("visibility, themes, the fixed unlock look and the stacking of notifications", async () => {
    session = await openPage({ colorScheme: "light" });
    const { page, baseUrl, consoleErrors } = session;
    await page.goto(baseUrl);
    await loginTitle(page, "Create Master PIN");
    expect(await page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(false);

    // "hidden" beats every display rule, the markup's empty state and a flex card alike.
    expect(await style(page, "#empty-state", "display")).toBe("none");
    await page.evaluate(() => document.querySelector(".login-card")!.classList.add("hidden"));
    expect(await style(page, ".login-card", "display")).toBe("none");
    await page.evaluate(() => document.querySelector(".login-card")!.classList.remove("hidden"));

    // A closed overlay is transparent and lets the pointer through to the unlock screen.
    expect(await style(page, "#about-modal", "opacity")).toBe("0");
    expect(await style(page, "#about-modal", "pointer-events")).toBe("none");
    const keyOne = page.locator('.key-btn[data-value="1"]');
    const box = (await keyOne.boundingBox())!;
    const hit = await page.evaluate(
      ([x, y]) => document.elementFromPoint(x!, y!)?.closest(".key-btn")?.getAttribute("data-value") ?? null,
      [box.x + box.width / 2, box.y + box.height / 2],
    );
    expect(hit).toBe("1");

    // Under the light theme the unlock screen keeps its dark colours; only the accent follows.
    expect(await style(page, ".login-card", "background-color")).toBe("rgb(27, 30, 38)");
    expect(await style(page, ".key-btn", "background-color")).toBe("rgb(21, 24, 30)");
    expect(await style(page, ".login-title", "color")).toBe("rgb(248, 250, 252)");
    expect(await style(page, "#login-screen", "background-image")).toContain("rgb(15, 16, 19)");
    await page.keyboard.type("1");
    await page.waitForFunction(() => getComputedStyle(document.getElementById("dot-0")!).backgroundColor === "rgb(2, 132, 199)");

    // The dark class switches the workspace's tokens at once; the light ones come back without it.
    const bg = () => style(page, "#app-container", "--color-bg-main");
    expect((await bg()).trim()).toBe("#f8fafc");
    await page.click("#theme-toggle-login");
    expect(await page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(true);
    expect((await bg()).trim()).toBe("#07080a");
    expect(await style(page, ".login-card", "background-color")).toBe("rgb(27, 30, 38)");

    // The toggle's notification shows above the screens and under an open dialog's backdrop.
    await page.locator("#toast-container .toast.show").waitFor();
    await page.evaluate(() => document.getElementById("about-modal")!.classList.add("active"));
    expect(await style(page, "#about-modal", "pointer-events")).toBe("auto");
    await page.waitForFunction(() => getComputedStyle(document.getElementById("about-modal")!).opacity === "1");
    // Both are fixed children of the body, so their levels compare directly (the container
    // takes no pointer input, which rules out a hit test).
    const level = async (sel: string) => Number(await style(page, sel, "z-index"));
    expect(await level("#toast-container")).toBeGreaterThan(await level("#login-screen"));
    expect(await level("#toast-container")).toBeLessThan(await level("#about-modal"));

    expect(consoleErrors).toEqual([]);
  });
});
