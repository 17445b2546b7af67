import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CheckText, LegacyCheckText } from "../../src/vault/store";
import { nodeOpen, nodeSeal } from "../support/node-seal";
import { bootPage } from "../support/page";
import {
  el,
  enterPin,
  entry,
  expectNoDots,
  filledDots,
  isActive,
  nodeVault,
  press,
  refuseWrite,
  storeSnapshot,
  typeKeys,
  until,
  useFakeClock,
  watchToasts,
  type SealedVault,
} from "../support/pin-flows";

/** The page's own instance, fresh after each boot. */
const store = () => import("../../src/vault/store");

const ITEMS = [{ id: "ov-1", type: "password", title: "Mail", value: "pw" }];
const vault: SealedVault = nodeVault("2580", "SELV-AAAA-BBBB-CCCC-DDDD", ITEMS, CheckText);

beforeEach(() => useFakeClock());
afterEach(() => vi.useRealTimers());

const click = (id: string) => () => el(id).click();
const digitKey = (d: string) => () => (document.querySelector(`.key-btn[data-value="${d}"]`) as HTMLElement).click();
const keys = (k: string) => () => typeKeys(k);

describe("PIN entry (first-run step 1, where an attempt just records the digits)", () => {
  beforeEach(() => bootPage());

  it.each<[string, Array<() => void>, string, string | null]>([
    ["digit row and numeric keypad alike", [keys("1"), () => document.dispatchEvent(new KeyboardEvent("keydown", { key: "2", code: "Numpad2", bubbles: true })), keys("34")], "1234", "1234"],
    ["keypad buttons", ["9", "0", "1", "2"].map(digitKey), "9012", "9012"],
    ["Backspace on an empty entry", [() => press("Backspace"), click("key-backspace")], "", null],
    ["Backspace key and button drop the last digit", [keys("123"), () => press("Backspace"), click("key-backspace")], "1", null],
    ["Escape and the clear key empty the entry", [keys("12"), () => press("Escape"), keys("3"), click("key-clear")], "", null],
    ["a fifth digit is dropped and starts nothing", [keys("12345"), digitKey("6")], "1234", "1234"],
    ["a Backspace within the 150 ms does not stop the attempt", [keys("1234"), () => press("Backspace")], "123", "1234"],
    ["other keys do nothing", [keys("a 1"), () => press("Enter"), () => press("F1")], "1", null],
  ])("%s", async (_name, actions, typed, attempt) => {
    const { state } = await store();
    const toasts = watchToasts();
    actions.forEach((act) => act());
    expect(entry()).toBe(typed);
    expect(filledDots()).toBe(typed.length);
    await vi.advanceTimersByTimeAsync(149);
    expect(state.pinSetupStep).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(state.pinSetupStep === 2 ? state.tempPIN : null).toBe(attempt);
    if (attempt) expect(el("login-title-text").textContent).toBe("Confirm PIN");
    expect(toasts()).toEqual([]);
  });

  it.each<[string, () => Promise<void> | void]>([
    ["the vault is unlocked", async () => void ((await store()).state.isAuthenticated = true)],
    ["the PIN-change dialog is open", () => el("pin-modal").classList.add("active")],
    ["the recovery dialog is open", () => el("recovery-modal").classList.add("active")],
  ])("keys change nothing while %s", async (_name, setUp) => {
    await setUp();
    typeKeys("1234");
    press("Backspace");
    await vi.advanceTimersByTimeAsync(1000);
    expect(entry()).toBe("");
    expect((await store()).state.pinSetupStep).toBe(1);
  });
});

describe("first run", () => {
  beforeEach(() => bootPage());

  it("creates the three records and shows the key; welcome only on confirm", async () => {
    const { state } = await store();
    const toasts = watchToasts();
    await enterPin("4711");
    expect(el("login-subtitle-text").textContent).toBe("Enter the same 4-digit PIN to confirm.");
    expect(entry()).toBe("");
    await enterPin("4711");
    await until(() => isActive("emergency-key-modal"), "the key dialog");

    const key = el("display-emergency-key").textContent!;
    expect(key).toMatch(/^SELV(-[A-Z0-9]{4}){4}$/);
    const stored = storeSnapshot();
    expect(nodeOpen(stored.selvaris_canary!, "4711")).toBe(CheckText);
    expect(nodeOpen(stored.selvaris_encrypted_db!, "4711")).toBe("[]");
    expect(nodeOpen(stored.selvaris_recovery_enc!, key)).toBe("4711");
    expect(state).toMatchObject({ isAuthenticated: true, currentPIN: "4711", items: [] });
    // Behind the dialog: the unlock screen with its four dots, no countdown yet.
    expect(isActive("login-screen") && !isActive("app-container")).toBe(true);
    expect(filledDots()).toBe(4);
    expect(toasts()).toEqual([]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(el("lock-timer-text").textContent).toBe("5:00");

    el("btn-confirm-emergency-key").click();
    expect(isActive("emergency-key-modal")).toBe(false);
    expect(toasts()).toEqual(["success: Welcome to Selvaris Diviv!"]);
    expect(isActive("app-container") && !isActive("login-screen")).toBe(true);
    await vi.advanceTimersByTimeAsync(1000);
    expect(el("lock-timer-text").textContent).toBe("4:59");
  });

  it("a different confirmation starts over at step 1 and stores nothing", async () => {
    const { state } = await store();
    const toasts = watchToasts();
    await enterPin("1111");
    await enterPin("2222");
    expect(toasts()).toEqual(["error: PINs do not match. Please start over."]);
    expect(state.pinSetupStep).toBe(1);
    expect(el("login-title-text").textContent).toBe("Create Master PIN");
    expect(el("login-subtitle-text").textContent).toBe("Enter a 4-digit PIN to encrypt your local database.");
    expectNoDots();
    expect(Object.keys(storeSnapshot())).toEqual(["selvaris_theme"]);
  });

  it.each([1, 2, 3])("write %i refused: the error, nothing kept, and first run again from step 1", async (n) => {
    const { state } = await store();
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const before = storeSnapshot();
    const toasts = watchToasts();
    await enterPin("4711");
    refuseWrite(n);
    await enterPin("4711");
    await until(() => toasts().length > 0, "the error");
    expect(toasts()).toEqual(["error: Error encrypting data. Please try again."]);
    expect(errors).toHaveBeenCalled();
    expect(storeSnapshot()).toEqual(before);
    expect(state.isAuthenticated).toBe(false);
    expect(isActive("emergency-key-modal")).toBe(false);
    expect(el("login-title-text").textContent).toBe("Create Master PIN");
    expect(state.pinSetupStep).toBe(1);
    expectNoDots();
    // Nothing half-made is left in the way: the next try creates the whole vault.
    vi.restoreAllMocks();
    await enterPin("4711");
    await enterPin("4711");
    await until(() => isActive("emergency-key-modal"), "the key dialog");
    const key = el("display-emergency-key").textContent!;
    expect(nodeOpen(localStorage.getItem("selvaris_recovery_enc")!, key)).toBe("4711");
  });

  it("copies the shown key, notifying each time", async () => {
    const writeText = vi.fn(async (_text: string) => {});
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    const toasts = watchToasts();
    el("display-emergency-key").textContent = "SELV-AB12-CD34-EF56-GH78";
    el("btn-copy-emergency-key").click();
    el("btn-copy-emergency-key").click();
    await until(() => toasts().length === 2);
    expect(writeText.mock.calls).toEqual([["SELV-AB12-CD34-EF56-GH78"], ["SELV-AB12-CD34-EF56-GH78"]]);
    expect(toasts()).toEqual(Array(2).fill("success: Clave of emergencia copiada al portapapeles"));
    vi.unstubAllGlobals();
  });
});

describe("unlock", () => {
  it("with the right PIN opens the list and shows the workspace", async () => {
    await bootPage({ storage: vault.records });
    const { state } = await store();
    const toasts = watchToasts();
    await enterPin("2580");
    await until(() => state.isAuthenticated, "unlock");
    expect(toasts()).toEqual(["success: Access Granted"]);
    expect(state.items).toEqual(vault.items);
    expect(state.filteredCategory).toBe("all");
    expect(isActive("app-container") && !isActive("login-screen")).toBe(true);
    expect(el("app-container").hasAttribute("inert")).toBe(false);
    expect(el("lock-timer-text").textContent).toBe("5:00");
    expect(entry()).toBe("2580");
    await vi.advanceTimersByTimeAsync(300);
    expect(document.activeElement).toBe(el("search-input"));
  });

  it("with a wrong PIN shakes, marks the dots red, then empties the entry 400 ms later", async () => {
    await bootPage({ storage: vault.records });
    const toasts = watchToasts();
    const card = document.querySelector(".login-card")!;
    await enterPin("0000");
    await until(() => toasts().length > 0, "the feedback");
    expect(toasts()).toEqual(["error: Incorrect PIN. Intenta of nuevo."]);
    expect(card.classList.contains("shake")).toBe(true);
    expect(document.querySelectorAll(".pin-dot.error")).toHaveLength(4);
    await vi.advanceTimersByTimeAsync(399);
    expect(card.classList.contains("shake")).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(card.classList.contains("shake")).toBe(false);
    expect(entry()).toBe("");
    expectNoDots();
    expect(storeSnapshot()).toMatchObject(vault.records);
  });

  it.each<[string, () => Record<string, string>, unknown[]]>([
    ["a canary holding the legacy check text", () => ({ ...vault.records, selvaris_canary: JSON.stringify(nodeSeal(LegacyCheckText, "2580")) }), ITEMS],
    ["a canary and no list under either key", () => ({ selvaris_canary: vault.records.selvaris_canary! }), []],
    ["only the legacy keys", () => ({ ov_canary: vault.records.selvaris_canary!, ov_encrypted_db: vault.records.selvaris_encrypted_db! }), ITEMS],
  ])("works with %s", async (_name, storage, items) => {
    await bootPage({ storage: storage() });
    const { state } = await store();
    await enterPin("2580");
    await until(() => state.isAuthenticated, "unlock");
    expect(state.items).toEqual(items);
  });

  it("keys typed into the recovery dialog never reach the PIN entry behind it", async () => {
    await bootPage({ storage: vault.records });
    const { state } = await store();
    el("btn-forgot-pin").click();
    const field = el("recovery-key-input");
    field.focus();
    typeKeys("2580", field);
    await vi.advanceTimersByTimeAsync(1000);
    expect(entry()).toBe("");
    expect(state.currentPIN).toBe("");
    expect(state.isAuthenticated).toBe(false);
  });
});
