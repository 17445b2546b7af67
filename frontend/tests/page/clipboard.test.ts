import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bootPage } from "../support/page";
import { useFakeClock, watchToasts } from "../support/pin-flows";

/** A clipboard whose writes complete only when the test says so. */
function slowClipboard() {
  const writes: { text: string; done: () => void; fail: () => void }[] = [];
  const writeText = vi.fn(
    (text: string) =>
      new Promise<void>((done, fail) => writes.push({ text, done, fail: () => fail(new DOMException("denied", "NotAllowedError")) })),
  );
  vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
  return { writes, texts: () => writes.map((w) => w.text) };
}

let toasts: () => string[];
let copy: (value: string, message: string) => void;

beforeEach(async () => {
  useFakeClock();
  await bootPage();
  copy = (await import("../../src/page/clipboard")).copyToClipboard;
  toasts = watchToasts();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("a clearing that comes while a copy is still being written", () => {
  /** A first copy, done; 30 s later its clearing fires while a second copy is on its way. */
  async function clearingDuringSecondCopy() {
    const clipboard = slowClipboard();
    copy("first", "copied");
    await vi.advanceTimersByTimeAsync(0);
    clipboard.writes[0]!.done();
    await vi.advanceTimersByTimeAsync(29_000);
    copy("second", "copied");
    await vi.advanceTimersByTimeAsync(1000);
    // The empty text would land after "second" and wipe it out.
    expect(clipboard.texts()).toEqual(["first", "second"]);
    return clipboard;
  }

  it("waits for it: the copy's success starts the clearing afresh", async () => {
    const clipboard = await clearingDuringSecondCopy();
    await vi.advanceTimersByTimeAsync(2000);
    clipboard.writes[1]!.done();
    await vi.advanceTimersByTimeAsync(29_999);
    expect(clipboard.texts()).toEqual(["first", "second"]);
    await vi.advanceTimersByTimeAsync(1);
    expect(clipboard.texts()).toEqual(["first", "second", ""]);
    clipboard.writes[2]!.done();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(clipboard.texts()).toHaveLength(3);
    expect(toasts()).toEqual(["success: copied", "success: copied", "info: Portapapeles limpiado por seguridad (30s)"]);
  });

  it("waits for it: the copy's failure clears the earlier value at once", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const clipboard = await clearingDuringSecondCopy();
    await vi.advanceTimersByTimeAsync(2000);
    clipboard.writes[1]!.fail();
    await vi.advanceTimersByTimeAsync(0);
    expect(clipboard.texts()).toEqual(["first", "second", ""]);
    clipboard.writes[2]!.done();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(clipboard.texts()).toHaveLength(3);
    expect(toasts()).toEqual(["success: copied", "error: Error copying to clipboard.", "info: Portapapeles limpiado por seguridad (30s)"]);
  });

  it("of two copies on their way, the one that succeeds starts the clearing even if the other then fails", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const clipboard = await clearingDuringSecondCopy();
    copy("third", "copied");
    await vi.advanceTimersByTimeAsync(0);
    clipboard.writes[2]!.done();
    await vi.advanceTimersByTimeAsync(0);
    clipboard.writes[1]!.fail();
    await vi.advanceTimersByTimeAsync(29_999);
    expect(clipboard.texts()).toEqual(["first", "second", "third"]);
    await vi.advanceTimersByTimeAsync(1);
    expect(clipboard.texts().at(-1)).toBe("");
  });
});
