import { describe, expect, it } from "vitest";
import { openPage } from "./support/browser";
import { loginTitle } from "./support/vault";

describe("start-up in Chromium", () => {
  it.each([
    ["dark", true],
    ["light", false],
  ] as const)("first run with a %s preference", async (colorScheme, dark) => {
    const { page, baseUrl, consoleErrors, blocked } = await openPage({ colorScheme });
    await page.goto(baseUrl);
    await page.waitForFunction(() => localStorage.getItem("selvaris_theme") !== null);

    expect(await page.textContent("#login-title-text")).toBe("Create Master PIN");
    expect(await page.textContent("#login-subtitle-text")).toBe("Enter a 4-digit PIN to encrypt your local database.");
    expect(await page.evaluate(() => localStorage.getItem("selvaris_theme"))).toBe(colorScheme);
    expect(await page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(dark);
    expect(await page.isVisible("#login-screen .keypad")).toBe(true);
    // The page's only outside request is the web font, and it was refused.
    expect(blocked.length).toBeGreaterThan(0);
    expect(blocked.every((url) => url.startsWith("https://fonts."))).toBe(true);
    expect(consoleErrors).toEqual([]);
  });

  it("toggles the theme with its notification", async () => {
    const { page, baseUrl, consoleErrors } = await openPage({ colorScheme: "dark" });
    await page.goto(baseUrl);
    await page.waitForFunction(() => localStorage.getItem("selvaris_theme") === "dark");

    await page.click("#theme-toggle-login");
    expect(await page.evaluate(() => localStorage.getItem("selvaris_theme"))).toBe("light");
    expect(await page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(false);
    const toast = page.locator("#toast-container .toast.info");
    await toast.waitFor({ state: "visible" });
    expect(await toast.textContent()).toBe("Theme switched to light mode");
    await toast.waitFor({ state: "detached" });

    await page.reload();
    await loginTitle(page, "Create Master PIN");
    expect(await page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(false);
    expect(consoleErrors).toEqual([]);
  });

  it("shows the fallback brand image when logo.png fails, except in the About dialog", async () => {
    const { page, baseUrl } = await openPage();
    await page.route("**/logo.png", (route) => route.fulfill({ status: 404, body: "" }));
    await page.goto(baseUrl);
    // The fallback is a second load, started by the first one's failure.
    await page.waitForFunction(() =>
      [...document.images].every((img) => img.complete && !img.getAttribute("src")!.startsWith("/logo")),
    );
    const images = await page.evaluate(() =>
      [".brand-logo", ".sidebar-logo", ".about-logo"].map((sel) => {
        const img = document.querySelector<HTMLImageElement>(sel)!;
        return [img.getAttribute("src"), img.naturalWidth > 0];
      }),
    );
    expect(images).toEqual([
      ["/icono.png", true],
      ["/icono.png", true],
      ["logo.png", false],
    ]);
  });

  it("keeps Tab on the unlock screen, out of every closed dialog and the workspace", async () => {
    const { page, baseUrl } = await openPage();
    await page.goto(baseUrl);
    await page.waitForFunction(() => localStorage.getItem("selvaris_theme") !== null);
    const reached = new Set<string>();
    for (let i = 0; i < 40; i++) {
      await page.keyboard.press("Tab");
      reached.add(
        await page.evaluate(() => {
          const el = document.activeElement;
          return el?.closest(".modal-overlay, #app-container")?.id ?? "";
        }),
      );
    }
    expect([...reached]).toEqual([""]);
  });
});
