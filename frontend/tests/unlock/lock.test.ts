import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { formatLockTime } from "../../src/unlock/lock";
import { bootPage, unlockedState } from "../support/page";
import { el, entry, isActive, typeKeys, useFakeClock, watchToasts } from "../support/pin-flows";

const ITEMS = [{ id: "ov-1", type: "password", title: "Mail", value: "pw" }];

/** An open vault without derivations: the state an unlock leaves, then the workspace. */
async function openVault() {
  const state = await unlockedState(ITEMS, "2580");
  const lock = await import("../../src/unlock/lock");
  typeKeys("2580"); // ignored: the vault is open
  lock.showWorkspace();
  return { state, lock };
}

const timer = () => el("lock-timer-text").textContent;

beforeEach(async () => {
  useFakeClock();
  await bootPage({ storage: { selvaris_canary: "x" } });
});
afterEach(() => vi.useRealTimers());

describe("lockDiviv", () => {
  it("empties the state, closes the work dialogs and returns to the PIN entry", async () => {
    const { state } = await openVault();
    const toasts = watchToasts();
    el<HTMLInputElement>("search-input").value = "mail";
    state.searchQuery = "mail";
    el("btn-change-pin").click();
    el<HTMLInputElement>("pin-setup-1").value = "9999";
    el<HTMLInputElement>("form-value").value = "typed secret";
    el("btn-about").click();
    el("confirm-modal").classList.add("active");
    el("recovery-modal").classList.add("active");

    el("btn-lock").click();

    expect(state).toMatchObject({ isAuthenticated: false, currentPIN: "", items: [], searchQuery: "", filteredCategory: "all" });
    // No value of the last refresh stays in the hidden page.
    expect(el("credentials-grid").innerHTML).toBe("");
    expect(document.body.innerHTML).not.toContain('"pw"');
    expect([el<HTMLInputElement>("pin-setup-1").value, el<HTMLInputElement>("form-value").value]).toEqual(["", ""]);
    expect(el<HTMLInputElement>("search-input").value).toBe("");
    expect(isActive("pin-modal")).toBe(false);
    expect(["about-modal", "confirm-modal", "recovery-modal"].map(isActive)).toEqual([true, true, true]);
    expect(isActive("login-screen") && !isActive("app-container")).toBe(true);
    expect(el("app-container").hasAttribute("inert")).toBe(true);
    expect(el("login-title-text").textContent).toBe("Enter Master PIN");
    expect(entry()).toBe("");
    expect(document.activeElement).toBe(el("pin-hidden-input"));
    expect(toasts()).toEqual(["info: Session locked for security."]);
  });

  it("leaves the search box unfocused when it comes before the workspace's delayed focus", async () => {
    const { lock } = await openVault();
    await vi.advanceTimersByTimeAsync(100);
    lock.lockDiviv();
    await vi.advanceTimersByTimeAsync(300);
    expect(document.activeElement).toBe(el("pin-hidden-input"));
  });
});

describe("auto-lock", () => {
  it("counts down once a second and locks on the 300th tick", async () => {
    const { state } = await openVault();
    const toasts = watchToasts();
    expect(timer()).toBe("5:00");
    await vi.advanceTimersByTimeAsync(1000);
    expect(timer()).toBe("4:59");
    await vi.advanceTimersByTimeAsync(298_000);
    expect(timer()).toBe("0:01");
    expect(state.isAuthenticated).toBe(true);
    await vi.advanceTimersByTimeAsync(1000);
    expect(timer()).toBe("0:00");
    expect(state.isAuthenticated).toBe(false);
    expect(toasts()).toEqual(["info: Session locked for security."]);
    // Stopped: nothing ticks any more.
    await vi.advanceTimersByTimeAsync(5000);
    expect(timer()).toBe("0:00");
  });

  it.each(["mousemove", "mousedown", "keydown", "touchstart", "scroll"])(
    "a %s on the page sets it back to 5:00, keeping the tick's phase",
    async (type) => {
      const { state } = await openVault();
      await vi.advanceTimersByTimeAsync(200_500);
      expect(timer()).toBe("1:40");
      // A scroll counts only on the document itself; the rest bubble up from anywhere.
      const target = type === "scroll" ? document : el("credentials-grid");
      target.dispatchEvent(new Event(type, { bubbles: type !== "scroll" }));
      expect(timer()).toBe("5:00");
      await vi.advanceTimersByTimeAsync(299_499);
      expect(state.isAuthenticated).toBe(true);
      await vi.advanceTimersByTimeAsync(1);
      expect(state.isAuthenticated).toBe(false);
    },
  );

  it("activity while locked changes nothing", async () => {
    const { state, lock } = await openVault();
    await vi.advanceTimersByTimeAsync(10_000);
    lock.lockDiviv();
    document.dispatchEvent(new Event("mousemove"));
    expect(state.autoLockSeconds).toBe(290);
    expect(timer()).toBe("4:50");
  });

  it("two showWorkspace calls leave one countdown", async () => {
    const { state, lock } = await openVault();
    await vi.advanceTimersByTimeAsync(500);
    lock.showWorkspace();
    const toasts = watchToasts();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(state.autoLockSeconds).toBe(290);
    await vi.advanceTimersByTimeAsync(290_000);
    expect(toasts()).toEqual(["info: Session locked for security."]);
  });

  it.each([
    [300, "5:00"],
    [299, "4:59"],
    [61, "1:01"],
    [60, "1:00"],
    [9, "0:09"],
    [0, "0:00"],
  ])("shows %i seconds as %s", (seconds, text) => {
    expect(formatLockTime(seconds)).toBe(text);
  });
});

describe("auto-lock by the clock", () => {
  /** The clocks move on while no timer runs, as in a throttled page; the wall clock by `wallMs`. */
  function timePasses(ms: number, wallMs = ms) {
    const now = performance.now();
    vi.spyOn(performance, "now").mockReturnValue(now + ms);
    vi.setSystemTime(Date.now() + wallMs);
  }
  const showPage = () => {
    Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  };
  afterEach(() => {
    vi.restoreAllMocks();
    Reflect.deleteProperty(document, "visibilityState");
  });

  it("one tick after 301 s without ticks locks", async () => {
    const { state } = await openVault();
    timePasses(301_000);
    expect(state.isAuthenticated).toBe(true);
    await vi.advanceTimersByTimeAsync(1000);
    expect(timer()).toBe("0:00");
    expect(state.isAuthenticated).toBe(false);
  });

  it("late ticks show the time the clock leaves", async () => {
    const { state } = await openVault();
    timePasses(150_000);
    await vi.advanceTimersByTimeAsync(1000);
    expect(timer()).toBe("2:29");
    expect(state.isAuthenticated).toBe(true);
  });

  it.each([
    ["a suspend, which the monotonic clock does not count", 0, 301_000],
    ["a wall clock set back an hour", 301_000, -3_600_000],
  ])("locks across %s", async (_what, monotonicMs, wallMs) => {
    const { state } = await openVault();
    timePasses(monotonicMs, wallMs);
    await vi.advanceTimersByTimeAsync(1000);
    expect(state.isAuthenticated).toBe(false);
  });

  it("a page shown again checks at once, without waiting for its tick", async () => {
    const { state } = await openVault();
    await vi.advanceTimersByTimeAsync(500);
    timePasses(301_000);
    showPage();
    expect(state.isAuthenticated).toBe(false);
  });

  it("activity counts from its own moment, and a page shown again in time stays open", async () => {
    const { state } = await openVault();
    timePasses(200_000);
    document.dispatchEvent(new Event("mousedown"));
    timePasses(100_000);
    showPage();
    expect(timer()).toBe("3:20");
    expect(state.isAuthenticated).toBe(true);
  });

  it("showing the page changes nothing while the countdown does not run", async () => {
    const { state, lock } = await openVault();
    lock.lockDiviv();
    await unlockedState(ITEMS, "2580"); // unlocked again, behind the emergency-key dialog: no countdown
    timePasses(301_000);
    showPage();
    expect(state.isAuthenticated).toBe(true);
  });
});
