import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bootPage } from "../support/page";

let notify: typeof import("../../src/page/notify").notify;

beforeEach(async () => {
  vi.useFakeTimers();
  await bootPage();
  ({ notify } = await import("../../src/page/notify"));
});
afterEach(() => vi.useRealTimers());

const toasts = () => [...document.querySelectorAll<HTMLElement>("#toast-container > .toast")];

describe("notify", () => {
  it("shows at 10 ms, leaves at 3500 ms and is gone at 3800 ms", () => {
    notify("Saved", "success");
    const [toast] = toasts();
    expect(toast.className).toBe("toast success");
    vi.advanceTimersByTime(9);
    expect(toast.classList.contains("show")).toBe(false);
    vi.advanceTimersByTime(1);
    expect(toast.classList.contains("show")).toBe(true);
    vi.advanceTimersByTime(3489);
    expect(toast.classList.contains("show")).toBe(true);
    vi.advanceTimersByTime(1);
    expect(toast.classList.contains("show")).toBe(false);
    expect(toast.isConnected).toBe(true);
    vi.advanceTimersByTime(299);
    expect(toast.isConnected).toBe(true);
    vi.advanceTimersByTime(1);
    expect(toast.isConnected).toBe(false);
  });

  it("keeps every notification on its own schedule, oldest first", () => {
    notify("one");
    vi.advanceTimersByTime(1000);
    notify("two");
    vi.advanceTimersByTime(1000);
    notify("three");
    expect(toasts().map((t) => t.textContent)).toEqual(["one", "two", "three"]);
    vi.advanceTimersByTime(1800); // 3800 ms after the first
    expect(toasts().map((t) => t.textContent)).toEqual(["two", "three"]);
    vi.advanceTimersByTime(1000);
    expect(toasts().map((t) => t.textContent)).toEqual(["three"]);
  });

  it.each([
    ["success", "m8 12 3 3 5-6"],
    ["error", 'y1="7"'],
    ["info", 'y1="16"'],
    [undefined, 'y1="16"'],
  ] as const)("kind %s gets its icon", (kind, iconMark) => {
    notify("x", kind);
    const [toast] = toasts();
    expect(toast.classList.contains(kind ?? "info")).toBe(true);
    const icon = toast.firstElementChild!;
    expect(icon.getAttribute("class")).toBe("toast-icon");
    expect(icon.getAttribute("stroke-width")).toBe("2.5");
    expect(icon.innerHTML).toContain(iconMark);
  });

  it("shows markup in a message as text", () => {
    notify('<img src=x onerror="alert(1)"> & co');
    const message = toasts()[0].querySelector(".toast-message")!;
    expect(message.textContent).toBe('<img src=x onerror="alert(1)"> & co');
    expect(message.children).toHaveLength(0);
  });

  it("shows an empty message for the full time", () => {
    notify("");
    vi.advanceTimersByTime(3799);
    expect(toasts()).toHaveLength(1);
    expect(toasts()[0].querySelector(".toast-icon")).not.toBeNull();
  });
});
