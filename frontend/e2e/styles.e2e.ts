import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { CheckText, type Credential } from "../src/vault/store";
import { nodeVault } from "../tests/support/pin-flows";
import { openPage } from "./support/browser";
import { loginTitle, unlockStoredVault } from "./support/vault";

const style = (page: Page, selector: string, prop: string, pseudo?: string) =>
  page.evaluate(
    ([s, p, ps]) => getComputedStyle(document.querySelector(s!)!, ps ?? null).getPropertyValue(p!),
    [selector, prop, pseudo],
  );

// Computed values are read at once: every transition and animation is switched off.
const still = (page: Page) =>
  page.addStyleTag({ content: "*, *::before, *::after { transition: none !important; animation: none !important; }" });

const PIN = "2580";
const vault = nodeVault(
  PIN,
  "SELV-AAAA-BBBB-CCCC-DDDD",
  [
    { id: "ov-web", type: "password", title: "Web", value: "qwerty", username: "ana" },
    { id: "ov-key", type: "apikey", title: "Key", value: "K3y!Long-Secret-99" },
    { id: "ov-odd", type: "ssh", title: "Odd", value: "0dd!Long-Secret-99" },
  ] satisfies Credential[],
  CheckText,
);

describe("style sheet rules the page relies on", () => {
  it("visibility, themes, the fixed unlock look and the stacking of notifications", async () => {
    const { page, baseUrl, consoleErrors } = await openPage({ colorScheme: "light" });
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

  it("keypad presses, the backdrop blur and the dark accents of the unlock screen", async () => {
    const { page, baseUrl, consoleErrors } = await openPage({ colorScheme: "dark" });
    await page.goto(baseUrl);
    await loginTitle(page, "Create Master PIN");
    await still(page);

    // A pressed digit takes the accent; the action keys keep their transparent face and edge.
    await page.hover('.key-btn[data-value="5"]');
    await page.mouse.down();
    expect(await style(page, '.key-btn[data-value="5"]', "background-color")).toBe("rgb(56, 189, 248)");
    expect(await style(page, '.key-btn[data-value="5"]', "border-top-color")).toBe("rgb(56, 189, 248)");
    await page.mouse.up();
    expect(await style(page, "#dot-0", "background-color")).toBe("rgb(56, 189, 248)");
    await page.hover("#key-clear");
    await page.mouse.down();
    expect(await style(page, "#key-clear", "border-top-color")).toBe("rgba(0, 0, 0, 0)");
    expect(await style(page, "#key-clear", "background-color")).toBe("rgba(255, 255, 255, 0.05)");
    expect(await style(page, "#key-clear", "transform")).toBe("matrix(0.95, 0, 0, 0.95, 0, 0)");
    await page.mouse.up();
    expect(await style(page, ".btn-text-link", "color")).toBe("rgb(56, 189, 248)");
    const gap = await page.evaluate(
      () => document.getElementById("btn-forgot-pin")!.getBoundingClientRect().top - document.querySelector(".keypad")!.getBoundingClientRect().bottom,
    );
    expect(gap).toBe(14);

    // The minified sheet must keep the unprefixed blur, the only one Chromium reads.
    await page.evaluate(() => document.getElementById("about-modal")!.classList.add("active"));
    expect(await style(page, "#about-modal", "backdrop-filter")).toBe("blur(4px)");

    expect(consoleErrors).toEqual([]);
  });

  it("workspace, cards, meter and generator in both widths and themes", async () => {
    const { page, baseUrl, consoleErrors } = await openPage({ colorScheme: "dark" });
    await page.setViewportSize({ width: 1280, height: 800 });
    await unlockStoredVault(page, baseUrl, vault);
    await still(page);

    // Dark theme: the sun shows in both toggles, the crescent in neither; dark variants apply.
    const shown = (sel: string) => page.$$eval(sel, (els) => els.map((e) => getComputedStyle(e).display !== "none"));
    expect(await shown(".sun-icon")).toEqual([true, true]);
    expect(await shown(".moon-icon")).toEqual([false, false]);
    expect(await style(page, '[data-id="ov-web"] .card-security-alert', "color")).toBe("rgb(251, 191, 36)");

    // The selected entry keeps its face under the pointer; the audit counter keeps its amber there.
    await page.hover("#nav-all");
    expect(await style(page, "#nav-all", "background-color")).toBe("rgb(19, 22, 32)");
    await page.click("#nav-health");
    expect(await style(page, "#count-health-issues", "background-color")).toBe("rgba(245, 158, 11, 0.15)");
    expect(await style(page, "#count-health-issues", "color")).toBe("rgb(245, 158, 11)");
    await page.click("#nav-all");

    // Kind bars and icon boxes: a kind the page does not know gets the link colour and no tint.
    const bar = (id: string) => style(page, `[data-id="${id}"]`, "background-color", "::before");
    const box = (id: string) => style(page, `[data-id="${id}"] .card-icon-container`, "background-color");
    expect([await bar("ov-web"), await bar("ov-key"), await bar("ov-odd")]).toEqual([
      "rgb(56, 189, 248)",
      "rgb(168, 85, 247)",
      "rgb(96, 165, 250)",
    ]);
    expect(await box("ov-odd")).toBe("rgba(0, 0, 0, 0)");

    // A card under the pointer rises by 4px; a revealed value drops the masked spacing.
    await page.hover('[data-id="ov-key"]');
    expect(await style(page, '[data-id="ov-key"]', "transform")).toBe("matrix(1, 0, 0, 1, 0, -4)");
    expect(await style(page, '[data-id="ov-key"] .field-value', "letter-spacing")).toBe("3px");
    await page.click('[data-id="ov-key"] .btn-toggle-pwd');
    expect(await style(page, '[data-id="ov-key"] .field-value', "letter-spacing")).toBe("normal");

    // Confirmation icon in the dark theme.
    await page.click('[data-id="ov-odd"] .btn-delete-item');
    expect(await style(page, ".confirm-icon-wrapper", "color")).toBe("rgb(255, 107, 107)");
    await page.click("#confirm-btn-cancel");

    // Spacing classes beat the action rows' own 8px above; plain action rows keep it.
    for (const [sel, above] of [
      ["#import-modal .warning-text", "12px"],
      ["#import-modal .form-actions", "16px"],
      ["#confirm-modal .form-actions", "8px"],
    ] as const) {
      expect(await style(page, sel, "margin-top")).toBe(above);
    }

    // Meter levels fill a third, two thirds and all of the track.
    await page.click("#btn-add-item");
    for (const [level, share, colour] of [
      ["weak", 1 / 3, "rgb(239, 68, 68)"],
      ["medium", 2 / 3, "rgb(245, 158, 11)"],
      ["strong", 1, "rgb(16, 185, 129)"],
    ] as const) {
      await page.evaluate((l) => {
        document.getElementById("password-strength-container")!.classList.remove("hidden");
        document.getElementById("password-strength-bar")!.className = `password-strength-bar ${l}`;
      }, level);
      const track = parseFloat(await style(page, "#password-strength-bar", "width"));
      const fill = parseFloat(await style(page, "#password-strength-bar", "width", "::before"));
      expect(fill / track).toBeCloseTo(share, 1);
      expect(await style(page, "#password-strength-bar", "background-color", "::before")).toBe(colour);
    }

    // Generator settings: length on its own row and two columns from 480px, one column below.
    await page.click("#form-btn-generate");
    const columns = async () => (await style(page, ".settings-grid", "grid-template-columns")).split(" ").length;
    expect(await columns()).toBe(2);
    expect(await style(page, ".settings-grid > .setting-item", "grid-column-end")).toBe("-1");
    await page.setViewportSize({ width: 479, height: 800 });
    expect(await columns()).toBe(1);
    await page.keyboard.press("Escape");

    // 768px stacks the page, hides the footer tools and moves the selection bar to the bottom.
    for (const [width, footer, sidebar, left, bottom, navOverflow] of [
      [768, "none", "768px", "0px", "3px", "auto"],
      [769, "block", "280px", "3px", "0px", "visible"],
    ] as const) {
      await page.setViewportSize({ width, height: 800 });
      expect(await style(page, ".sidebar-footer", "display")).toBe(footer);
      expect(await style(page, ".sidebar", "width")).toBe(sidebar);
      expect(await style(page, "#nav-all", "border-left-width")).toBe(left);
      expect(await style(page, "#nav-all", "border-bottom-width")).toBe(bottom);
      expect(await style(page, ".sidebar-menu ul", "overflow-x")).toBe(navOverflow);
    }

    // Light theme: the crescent shows instead of the sun.
    await page.click("#theme-toggle-dashboard");
    expect(await shown(".sun-icon")).toEqual([false, false]);
    expect(await shown(".moon-icon")).toEqual([true, true]);

    expect(consoleErrors).toEqual([]);
  });
});
