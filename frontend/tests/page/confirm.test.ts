import { beforeEach, describe, expect, it } from "vitest";
import { bootPage } from "../support/page";
import { el } from "../support/pin-flows";

let confirmDialog: typeof import("../../src/page/confirm").confirmDialog;

beforeEach(async () => {
  await bootPage();
  ({ confirmDialog } = await import("../../src/page/confirm"));
});

const modal = () => el("confirm-modal");
const submit = () => el("confirm-btn-submit");
const cancel = () => el("confirm-btn-cancel");

/** The answer, or "pending" when the question is still open after queued reactions have run. */
async function settled<T>(p: Promise<T>): Promise<T | "pending"> {
  let outcome: T | "pending" = "pending";
  void p.then((v) => (outcome = v));
  await Promise.resolve();
  await Promise.resolve();
  return outcome;
}

describe("confirmDialog", () => {
  it.each([
    [submit, true],
    [cancel, false],
  ])("answers by its buttons and closes (%#)", async (button, expected) => {
    const answer = confirmDialog("Delete Credential", "Sure?", "Delete");
    expect(modal().classList.contains("active")).toBe(true);
    button().click();
    expect(await answer).toBe(expected);
    expect(modal().classList.contains("active")).toBe(false);
  });

  it.each([
    ["Delete", "btn btn-primary btn-danger-action flex-1"],
    ["DELETE", "btn btn-primary btn-danger-action flex-1"],
    ["dElEtE", "btn btn-primary btn-danger-action flex-1"],
    ["Delete it", "btn btn-primary flex-1"],
    [undefined, "btn btn-primary flex-1"],
  ])("label %s gives classes %s", async (label, classes) => {
    void confirmDialog("t", "d", label);
    expect(submit().className).toBe(classes);
    expect(submit().textContent).toBe(label ?? "Confirmar");
  });

  it("shows title and text as plain text", () => {
    void confirmDialog("<b>Title</b>", 'Delete "<i>x</i>" & more?');
    expect(el("confirm-title").textContent).toBe("<b>Title</b>");
    expect(el("confirm-desc").textContent).toBe('Delete "<i>x</i>" & more?');
    expect(modal().querySelectorAll("b, i")).toHaveLength(0);
  });

  it("stays open and pending on Escape and on a backdrop click", async () => {
    const answer = confirmDialog("t", "d");
    document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
    modal().click();
    expect(modal().classList.contains("active")).toBe(true);
    expect(await settled(answer)).toBe("pending");
  });

  it("leaves no handler behind once answered", async () => {
    const first = confirmDialog("t", "d");
    submit().click();
    expect(await first).toBe(true);
    const second = confirmDialog("t", "d");
    cancel().click();
    expect(await second).toBe(false);
    submit().click(); // no question open: nothing to answer, nothing opens
    expect(modal().classList.contains("active")).toBe(false);
  });

  it("a second question takes over: the first is answered no, one press answers only the second", async () => {
    const first = confirmDialog("First", "one");
    const second = confirmDialog("Second", "two", "Delete");
    expect(await settled(first)).toBe(false);
    expect(modal().classList.contains("active")).toBe(true);
    expect(el("confirm-title").textContent).toBe("Second");
    expect(await settled(second)).toBe("pending");
    submit().click();
    expect(await second).toBe(true);
    expect(modal().classList.contains("active")).toBe(false);
  });
});
