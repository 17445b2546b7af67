import { beforeEach, describe, expect, it } from "vitest";
import { bootPage } from "../support/page";
import { el } from "../support/pin-flows";

/** jsdom has no DragEvent: an event carrying what a drag would. */
function drag(type: "dragover" | "drop", target: Element, types: string[]) {
  const event = Object.assign(new Event(type, { bubbles: true, cancelable: true }), {
    dataTransfer: { types, dropEffect: "copy" },
  });
  target.dispatchEvent(event);
  return { refused: event.defaultPrevented, effect: event.dataTransfer.dropEffect };
}

beforeEach(() => bootPage({ storage: { selvaris_canary: "x" } }));

describe("drags over the page", () => {
  const files = ["Files"];
  const link = ["text/uri-list", "text/plain"];
  it.each([
    ["a file on the unlock screen", () => el("login-screen"), files],
    ["a file on the keypad", () => document.querySelector(".key-btn")!, files],
    ["a file on the workspace", () => el("credentials-grid"), files],
    ["a link on the workspace", () => el("credentials-grid"), link],
    ["a file on the search box", () => el("search-input"), files],
    ["a file on the import dialog around the zone", () => el("import-modal"), files],
    ["a file on the document itself", () => document.documentElement, files],
    ["a link on a generator option", () => el("gen-upper"), link],
  ])("refuses %s, showing no drop", (_what, target, types) => {
    for (const type of ["dragover", "drop"] as const) {
      expect(drag(type, target(), types)).toEqual({ refused: true, effect: "none" });
    }
  });

  it.each([
    ["a link into the search box", () => el("search-input"), link],
    ["text into a note", () => el("form-notes"), ["text/plain"]],
  ])("leaves %s to the field", (_what, target, types) => {
    expect(drag("drop", target(), types)).toEqual({ refused: false, effect: "copy" });
  });

  it("leaves the import drop zone to its own handlers, which take the file", () => {
    const inside = el("import-dropzone").querySelector("p")!;
    expect(drag("dragover", inside, files)).toEqual({ refused: true, effect: "copy" });
    expect(el("import-dropzone").classList.contains("dragover")).toBe(true);
  });
});
