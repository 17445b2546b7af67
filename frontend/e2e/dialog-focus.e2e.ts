import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { CheckText } from "../src/vault/store";
import { nodeVault } from "../tests/support/pin-flows";
import { openPage } from "./support/browser";
import { gridState, mixedItems, openVault, scroll } from "./support/grid";
import { loginTitle } from "./support/vault";

const PIN = "2864";
const large = nodeVault(PIN, "SELV-AAAA-BBBB-CCCC-DDDD", mixedItems(3000), CheckText);

/** A card's button in view, marked so the case can find it again. */
const IN_VIEW_EDIT = "[data-mark=edit]";
const IN_VIEW_DELETE = "[data-mark=delete]";

interface Case {
  what: string;
  /** The control the keyboard opens the dialog from, by Enter. */
  opener: string;
  dialog: string;
  /** Where the focus is when the dialog closes: the dialog's own first field, or a control of it. */
  inside: string;
  close: "Escape" | "Enter" | "backdrop";
  /** Where the focus goes: back to the opener, or to the page when the opener went with a save. */
  back: "opener" | "page";
}

const CASES: Case[] = [
  { what: "the editor, by Escape", opener: "#btn-add-item", dialog: "#item-modal", inside: "#form-title", close: "Escape", back: "opener" },
  { what: "the editor, by Cancel", opener: "#btn-add-item", dialog: "#item-modal", inside: "#form-btn-cancel", close: "Enter", back: "opener" },
  { what: "the editor, by its close button", opener: "#btn-add-item", dialog: "#item-modal", inside: "#modal-btn-close", close: "Enter", back: "opener" },
  { what: "the editor, by its backdrop", opener: "#btn-add-item", dialog: "#item-modal", inside: "#form-title", close: "backdrop", back: "opener" },
  { what: "the editor of a card, by Escape", opener: IN_VIEW_EDIT, dialog: "#item-modal", inside: "#form-title", close: "Escape", back: "opener" },
  // The save builds the card anew: the button that opened the editor is gone.
  { what: "the editor of a card, by a save", opener: IN_VIEW_EDIT, dialog: "#item-modal", inside: "#form-btn-save", close: "Enter", back: "page" },
  { what: "the PIN change, by Escape", opener: "#btn-change-pin", dialog: "#pin-modal", inside: "#pin-setup-1", close: "Escape", back: "opener" },
  { what: "the PIN change, by Cancel", opener: "#btn-change-pin", dialog: "#pin-modal", inside: "#pin-setup-btn-cancel", close: "Enter", back: "opener" },
  { what: "the import, by Escape", opener: "#btn-import", dialog: "#import-modal", inside: "#import-btn-cancel", close: "Escape", back: "opener" },
  { what: "the import, by Cancel", opener: "#btn-import", dialog: "#import-modal", inside: "#import-btn-cancel", close: "Enter", back: "opener" },
  { what: "About, by Escape", opener: "#btn-about", dialog: "#about-modal", inside: "#about-btn-ok", close: "Escape", back: "opener" },
  { what: "About, by its button", opener: "#btn-about", dialog: "#about-modal", inside: "#about-btn-ok", close: "Enter", back: "opener" },
  { what: "the deletion question, by Cancel", opener: IN_VIEW_DELETE, dialog: "#confirm-modal", inside: "#confirm-btn-cancel", close: "Enter", back: "opener" },
];

/** Where the focus is: the id of what holds it, and whether that lies in a dialog or on the unlock screen. */
const focusNow = (page: Page) =>
  page.evaluate(() => {
    const focused = document.activeElement;
    return {
      id: focused === document.body ? "(the page)" : (focused?.id ?? ""),
      inDialog: !!focused?.closest(".modal-overlay"),
      onUnlockScreen: !!focused?.closest("#login-screen"),
    };
  });

describe("closing a dialog in Chromium", () => {
  it("gives the focus back to the control that opened it, or to the page, never to the closed dialog", async () => {
    const { page, consoleErrors } = await openVault(large);
    await scroll(page, { share: 0.5 });
    for (const c of CASES) {
      // A card in view, as the user would take it; a save gives it a new element.
      const { inView } = await gridState(page);
      await page.evaluate((index) => {
        document.querySelectorAll("[data-mark]").forEach((b) => b.removeAttribute("data-mark"));
        const card = document.getElementById("credentials-grid")!.children[index]!;
        card.querySelector(".btn-edit-item")!.setAttribute("data-mark", "edit");
        card.querySelector(".btn-delete-item")!.setAttribute("data-mark", "delete");
      }, inView[1]!);

      await page.focus(c.opener);
      await page.keyboard.press("Enter");
      await page.waitForSelector(`${c.dialog}.active`);
      // The editor and the PIN change focus their first field a moment after opening.
      if (c.dialog === "#item-modal" || c.dialog === "#pin-modal") {
        await page.waitForFunction((id) => document.activeElement?.id === id, c.dialog === "#item-modal" ? "form-title" : "pin-setup-1");
      }
      await page.focus(c.inside);
      if (c.close === "backdrop") await page.mouse.click(4, 4);
      else await page.keyboard.press(c.close);
      await page.waitForFunction((sel) => !document.querySelector(sel)!.classList.contains("active"), c.dialog);

      const focus = await page.evaluate((opener) => {
        const focused = document.activeElement;
        return {
          onOpener: focused !== null && focused === document.querySelector(opener),
          onPage: focused === document.body,
          inDialog: !!focused?.closest(".modal-overlay"),
        };
      }, c.opener);
      expect.soft(focus.inDialog, `${c.what}: the focus left the dialog`).toBe(false);
      expect.soft(c.back === "opener" ? focus.onOpener : focus.onPage, `${c.what}: the focus went back to the ${c.back}`).toBe(true);
    }
    expect(consoleErrors).toEqual([]);
  });

  it("the key shown after a PIN change gives the focus back to the button that asked for the change", async () => {
    const { page } = await openVault(large);
    await page.focus("#btn-change-pin");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.activeElement?.id === "pin-setup-1");
    await page.fill("#pin-setup-1", "1357");
    await page.fill("#pin-setup-2", "1357");
    await page.focus("#pin-setup-btn-save");
    await page.keyboard.press("Enter");
    // The PIN change closes as the key dialog opens.
    await page.waitForSelector("#emergency-key-modal.active");
    expect(await focusNow(page)).toMatchObject({ id: "btn-change-pin", inDialog: false });
    await page.focus("#btn-confirm-emergency-key");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !document.getElementById("emergency-key-modal")!.classList.contains("active"));
    expect(await focusNow(page)).toMatchObject({ id: "btn-change-pin", inDialog: false });
  });

  it("the key shown at the first run leaves the focus on nothing of the unlock screen it closes over", async () => {
    const { page, baseUrl } = await openPage();
    await page.clock.install();
    await page.goto(baseUrl);
    await loginTitle(page, "Create Master PIN");
    // The workspace's own focus comes on a timer: held back, the focus the dialog left shows.
    await page.clock.pauseAt(Date.now() + 1000);
    for (const title of ["Confirm PIN", null]) {
      await page.keyboard.type(PIN);
      await page.clock.runFor(150);
      if (title) await loginTitle(page, title);
    }
    await page.waitForSelector("#emergency-key-modal.active");
    await page.focus("#btn-confirm-emergency-key");
    await page.keyboard.press("Enter");
    await page.waitForSelector("#app-container.active");
    expect(await focusNow(page)).toEqual({ id: "(the page)", inDialog: false, onUnlockScreen: false });
    await page.clock.runFor(300);
    expect((await focusNow(page)).id).toBe("search-input");
  });
});
