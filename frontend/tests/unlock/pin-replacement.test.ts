import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CheckText } from "../../src/vault/store";
import { nodeOpen, nodeSeal } from "../support/node-seal";
import { bootPage, showOpenVault } from "../support/page";
import {
  countSealings,
  el,
  isActive,
  nodeVault,
  refuseWrite,
  setField,
  storeSnapshot,
  until,
  useFakeClock,
  watchToasts,
} from "../support/pin-flows";

const store = () => import("../../src/vault/store");

const ITEMS = [{ id: "ov-1", type: "database", title: "Prod", value: "s3cret", dbPort: 5432, extra: "kept" }];
const KEY = "SELV-4T7C-W2HD-58QN-ZZ01";
const vault = nodeVault("2580", KEY, ITEMS, CheckText);

beforeEach(() => useFakeClock());
afterEach(() => vi.useRealTimers());

function fillRecovery(key: string, pin: string, confirm: string): void {
  el("btn-forgot-pin").click();
  setField("recovery-key-input", key);
  setField("recovery-new-pin", pin);
  setField("recovery-confirm-pin", confirm);
}

const fieldValues = (ids: string[]) => ids.map((id) => el<HTMLInputElement>(id).value);

describe("PIN reset with the emergency key", () => {
  it.each<[string, Record<string, string>, [string, string, string], string]>([
    ["an empty key, whatever else", vault.records, [" \t ", "12a", "9"], "Enter your Emergency Key."],
    ["a new PIN trimmed to three digits", vault.records, [KEY, " 123", " 123"], "The new PIN must be 4 numeric digits."],
    ["a letter in the new PIN", vault.records, [KEY, "12a4", "12a4"], "The new PIN must be 4 numeric digits."],
    ["a different confirmation", vault.records, [KEY, "1234", "1243"], "New PINs do not match."],
    ["no recovery record", { selvaris_canary: vault.records.selvaris_canary! }, [KEY, "1234", "1234"], "No recovery information found."],
    ["a wrong key", vault.records, ["SELV-AAAA-AAAA-AAAA-AAAA", "1234", "1234"], "Invalid emergency recovery key."],
    ["a recovery record that is not JSON", { ...vault.records, selvaris_recovery_enc: "{oops" }, [KEY, "1234", "1234"], "Invalid emergency recovery key."],
    // The key is right: the list that its PIN does not open is damaged.
    ["a list sealed under another PIN", { ...vault.records, selvaris_encrypted_db: JSON.stringify(nodeSeal("[]", "1111")) }, [KEY, "1234", "1234"], "The stored credential list is damaged. It was left as it is."],
  ])("%s: one message, nothing changed", async (_name, storage, fields, message) => {
    await bootPage({ storage });
    const { state } = await store();
    vi.spyOn(console, "error").mockImplementation(() => {});
    const before = storeSnapshot();
    const toasts = watchToasts();
    fillRecovery(...fields);
    el("btn-do-recover-pin").click();
    await until(() => toasts().length > 0, "the message");
    expect(toasts()).toEqual([`error: ${message}`]);
    expect(storeSnapshot()).toEqual(before);
    expect(state.isAuthenticated).toBe(false);
    expect(isActive("recovery-modal")).toBe(true);
    const ids = ["recovery-key-input", "recovery-new-pin", "recovery-confirm-pin"];
    expect(fieldValues(ids)).toEqual(fields);
    el("recovery-btn-close").click();
    el("btn-forgot-pin").click();
    expect(fieldValues(ids)).toEqual(["", "", ""]);
  });

  it("accepts the key in lower case with spaces, renews it, and the old key stops working", async () => {
    await bootPage({ storage: vault.records });
    const { state } = await store();
    const toasts = watchToasts();
    fillRecovery(`  ${KEY.toLowerCase()} \n`, " 9753 ", "9753");
    el("btn-do-recover-pin").click();
    await until(() => isActive("emergency-key-modal"), "the new key");

    const newKey = el("display-emergency-key").textContent!;
    expect(newKey).toMatch(/^SELV(-[A-Z0-9]{4}){4}$/);
    expect(newKey).not.toBe(KEY);
    expect(toasts()).toEqual(["success: PIN reset successfully!"]);
    expect(isActive("recovery-modal")).toBe(false);
    expect(state).toMatchObject({ isAuthenticated: true, currentPIN: "9753", items: ITEMS });
    const stored = storeSnapshot();
    expect(nodeOpen(stored.selvaris_canary!, "9753")).toBe(CheckText);
    expect(JSON.parse(nodeOpen(stored.selvaris_encrypted_db!, "9753"))).toEqual(ITEMS);
    expect(nodeOpen(stored.selvaris_recovery_enc!, newKey)).toBe("9753");
    // The countdown waits for the confirm button.
    expect(isActive("app-container")).toBe(false);
    el("btn-confirm-emergency-key").click();
    expect(toasts().at(-1)).toBe("success: Welcome to Selvaris Diviv!");
    expect(isActive("app-container")).toBe(true);

    vi.spyOn(console, "error").mockImplementation(() => {});
    el("btn-lock").click();
    fillRecovery(KEY, "1111", "1111");
    el("btn-do-recover-pin").click();
    await until(() => toasts().at(-1) === "error: Invalid emergency recovery key.", "the refusal");
    expect(storeSnapshot()).toEqual(stored);
  });

  it.each<[string, Record<string, string>, unknown[]]>([
    ["the legacy list when the current one is missing", { selvaris_canary: "x", selvaris_recovery_enc: vault.records.selvaris_recovery_enc!, ov_encrypted_db: vault.records.selvaris_encrypted_db! }, ITEMS],
    ["an empty list when none is stored", { selvaris_canary: "x", selvaris_recovery_enc: vault.records.selvaris_recovery_enc! }, []],
  ])("opens %s", async (_name, storage, items) => {
    await bootPage({ storage });
    const { state } = await store();
    fillRecovery(KEY, "4444", "4444");
    el("btn-do-recover-pin").click();
    await until(() => state.isAuthenticated, "the reset");
    expect(state.items).toEqual(items);
    expect(JSON.parse(nodeOpen(localStorage.getItem("selvaris_encrypted_db")!, "4444"))).toEqual(items);
    // The legacy copy follows: the forgotten PIN opens nothing any more.
    expect(localStorage.getItem("ov_encrypted_db")).toBe(localStorage.getItem("selvaris_encrypted_db"));
  });
});

/** The vault open in the workspace, as an unlock leaves it. */
async function openVault() {
  await bootPage({ storage: { ...vault.records, ov_encrypted_db: vault.records.selvaris_encrypted_db! } });
  return showOpenVault(ITEMS, vault.pin);
}

function fillPinChange(pin: string, confirm: string): void {
  el("btn-change-pin").click();
  setField("pin-setup-1", pin);
  setField("pin-setup-2", confirm);
}

describe("PIN change", () => {
  it.each([
    ["123", "123", "PIN must be exactly 4 digits."],
    ["12a4", "12a4", "PIN must be exactly 4 digits."],
    [" 123", " 123", "PIN must be exactly 4 digits."],
    ["1234", "12345", "PIN must be exactly 4 digits."],
    ["1234", "4321", "Los PINs ingresados no coinciden."],
  ])("%j and %j: %s", async (pin, confirm, message) => {
    const state = await openVault();
    const before = storeSnapshot();
    const toasts = watchToasts();
    fillPinChange(pin, confirm);
    el("pin-setup-btn-save").click();
    expect(toasts()).toEqual([`error: ${message}`]);
    expect(storeSnapshot()).toEqual(before);
    expect(state.currentPIN).toBe("2580");
    expect(isActive("pin-modal")).toBe(true);
    expect(fieldValues(["pin-setup-1", "pin-setup-2"])).toEqual([pin, confirm]);
  });

  it("empties and focuses its fields on opening; Escape, backdrop, close and cancel close it", async () => {
    await openVault();
    const closers = [
      () => document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })),
      () => el("pin-modal").click(),
      () => el("pin-modal-btn-close").click(),
      () => el("pin-setup-btn-cancel").click(),
    ];
    for (const close of closers) {
      fillPinChange("1", "2");
      close();
      expect(isActive("pin-modal")).toBe(false);
    }
    el("btn-change-pin").click();
    expect(fieldValues(["pin-setup-1", "pin-setup-2"])).toEqual(["", ""]);
    await vi.advanceTimersByTimeAsync(249);
    expect(document.activeElement).not.toBe(el("pin-setup-1"));
    await vi.advanceTimersByTimeAsync(1);
    expect(document.activeElement).toBe(el("pin-setup-1"));
  });

  it("re-seals under the new PIN and renews the recovery key, shown over the workspace", async () => {
    const state = await openVault();
    const legacyList = localStorage.getItem("ov_encrypted_db");
    const toasts = watchToasts();
    fillPinChange("1357", "1357");
    el("pin-setup-btn-save").click();
    await until(() => isActive("emergency-key-modal"), "the new key");

    expect(toasts()).toEqual(["success: Security PIN modified successfully."]);
    expect(isActive("pin-modal")).toBe(false);
    expect(state.currentPIN).toBe("1357");
    const key = el("display-emergency-key").textContent!;
    const stored = storeSnapshot();
    expect(nodeOpen(stored.selvaris_canary!, "1357")).toBe(CheckText);
    expect(JSON.parse(nodeOpen(stored.selvaris_encrypted_db!, "1357"))).toEqual(ITEMS);
    expect(nodeOpen(stored.selvaris_recovery_enc!, key)).toBe("1357");
    // The legacy copy follows the new list: the old PIN opens no copy of the vault.
    expect(legacyList).not.toBeNull();
    expect(stored.ov_encrypted_db).toBe(stored.selvaris_encrypted_db);

    el("btn-confirm-emergency-key").click();
    expect(isActive("emergency-key-modal")).toBe(false);
    expect(isActive("app-container")).toBe(true);
    expect(toasts()).toEqual(["success: Security PIN modified successfully."]);
  });

  it("hides a renewed key left open when the vault locks", async () => {
    await openVault();
    fillPinChange("1357", "1357");
    el("pin-setup-btn-save").click();
    await until(() => isActive("emergency-key-modal"), "the new key");
    await vi.advanceTimersByTimeAsync(300_000);
    expect(isActive("login-screen")).toBe(true);
    expect(isActive("emergency-key-modal")).toBe(false);
  });

  it("writes nothing when the vault locks while it is sealing, and says the PIN did not change", async () => {
    const state = await openVault();
    const before = storeSnapshot();
    const toasts = watchToasts();
    const sealings = countSealings();
    fillPinChange("1357", "1357");
    el("pin-setup-btn-save").click();
    el("btn-lock").click();
    await until(() => toasts().length === 2, "the change's end");
    expect(sealings()).toBe(3);
    expect(storeSnapshot()).toEqual(before);
    expect(state.currentPIN).toBe("");
    expect(toasts()).toEqual(["info: Session locked for security.", "error: Error updating PIN."]);
  });
});

describe("a legacy list copy with no room left", () => {
  it.each(["change", "reset"] as const)("gives way on a %s: it completes, and no copy under the old PIN stays", async (flow) => {
    if (flow === "change") {
      await openVault();
      fillPinChange("1357", "1357");
    } else {
      await bootPage({ storage: { ...vault.records, ov_encrypted_db: vault.records.selvaris_encrypted_db! } });
      fillRecovery(KEY, "1357", "1357");
    }
    const { state } = await store();
    refuseWrite(4);
    el(flow === "change" ? "pin-setup-btn-save" : "btn-do-recover-pin").click();
    await until(() => isActive("emergency-key-modal"), "the new key");
    expect(state.currentPIN).toBe("1357");
    expect(localStorage.getItem("ov_encrypted_db")).toBeNull();
    expect(JSON.parse(nodeOpen(localStorage.getItem("selvaris_encrypted_db")!, "1357"))).toEqual(ITEMS);
  });
});

describe("a write refused part-way", () => {
  const flows = {
    change: async () => {
      const state = await openVault();
      fillPinChange("1357", "1357");
      return { state, save: "pin-setup-btn-save", dialog: "pin-modal", message: "Error updating PIN.", pin: "2580", open: true };
    },
    reset: () => resetFrom(vault.records),
    // The current list key is new here: putting things back means removing it again.
    "reset of a legacy list": () => {
      const { selvaris_encrypted_db, ...rest } = vault.records;
      return resetFrom({ ...rest, ov_encrypted_db: selvaris_encrypted_db! });
    },
  };

  async function resetFrom(storage: Record<string, string>) {
    await bootPage({ storage });
    const { state } = await store();
    fillRecovery(KEY, "1357", "1357");
    return { state, save: "btn-do-recover-pin", dialog: "recovery-modal", message: "Error saving credentials to local storage.", pin: "", open: false };
  }

  it.each([
    ["change", 1],
    ["change", 2],
    ["change", 3],
    ["reset", 1],
    ["reset", 2],
    ["reset", 3],
    ["reset of a legacy list", 3],
  ] as const)("%s, write %i refused: every record put back, then the error", async (flow, n) => {
    const { state, save, dialog, message, pin, open } = await flows[flow]();
    vi.spyOn(console, "error").mockImplementation(() => {});
    const before = storeSnapshot();
    const toasts = watchToasts();
    refuseWrite(n);
    el(save).click();
    await until(() => toasts().length > 0, "the error");
    expect(toasts()).toEqual([`error: ${message}`]);
    expect(storeSnapshot()).toEqual(before);
    expect(state.currentPIN).toBe(pin);
    expect(state.isAuthenticated).toBe(open);
    expect(isActive(dialog)).toBe(true);
    expect(isActive("emergency-key-modal")).toBe(false);
  });
});
