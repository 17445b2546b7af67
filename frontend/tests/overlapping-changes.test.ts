// Flows that overlap: one flow is held at a key derivation while another starts. Whatever the
// order, afterwards exactly one PIN opens the canary, the list and its legacy copy, the
// recovery record holds that PIN, and every change reported saved is in that list.
import { describe, expect, it, vi } from "vitest";
import { CheckText } from "../src/vault/store";
import { nodeSeal } from "./support/node-seal";
import { addItem, changePin, expectOneVault, resetPin, shownKey } from "./support/overlaps";
import { bootPage, showOpenVault } from "./support/page";
import {
  el,
  enterPin,
  fakeClockPerTest,
  holdDerivations,
  importFile,
  isActive,
  nodeVault,
  press,
  until,
  watchToasts,
} from "./support/pin-flows";

const PIN = "2580";
const NEW_PIN = "1357";
const KEY = "SELV-AAAA-BBBB-CCCC-DDDD";
const ITEMS = [{ id: "ov-1", type: "password", title: "Mail", value: "pw", username: "me" }];
const vault = nodeVault(PIN, KEY, ITEMS, CheckText);
const SAVED = "success: Credential saved successfully";
const SAVE_FAILED = "error: Error saving credentials to local storage.";

fakeClockPerTest();

async function openVault() {
  await bootPage({ storage: { ...vault.records, ov_encrypted_db: vault.records.selvaris_encrypted_db! } });
  return showOpenVault(ITEMS, PIN);
}

describe("an edit saved during a PIN change", () => {
  it.each([1, 2, 3])("held at its derivation %i: the edit is stored under the new PIN", async (step) => {
    await openVault();
    const hold = holdDerivations();
    const toasts = watchToasts();
    changePin(NEW_PIN);
    for (let i = 1; i < step; i++) {
      await until(() => hold.held() === 1, `derivation ${i}`);
      hold.releaseOne();
    }
    await until(() => hold.held() === 1, `derivation ${step}`);
    press("Escape");
    expect(isActive("pin-modal")).toBe(false);
    addItem("Added");
    hold.releaseAll();
    await until(() => toasts().includes(SAVED) && isActive("emergency-key-modal"), "both flows' ends");

    const { pin, titles } = expectOneVault([PIN, NEW_PIN], [KEY, shownKey()]);
    expect(pin).toBe(NEW_PIN);
    expect(titles).toEqual(["Mail", "Added"]);
  });
});

describe("a save in flight, a PIN change, then a lock", () => {
  it("the PIN change waits for the save, and the lock leaves both under the one PIN", async () => {
    await openVault();
    // Only the save is held: a PIN change that did not wait for it would run to its end.
    const hold = holdDerivations(1);
    const toasts = watchToasts();
    addItem("Added");
    await until(() => hold.held() === 1, "the save's derivation");
    changePin(NEW_PIN);
    press("Escape");
    el("btn-lock").click();
    hold.releaseAll();
    await until(() => toasts().length === 3, "the lock's, the save's and the PIN change's notices");

    expect(toasts()).toEqual(["info: Session locked for security.", SAVED, "error: Error updating PIN."]);
    const { pin, titles } = expectOneVault([PIN, NEW_PIN], [KEY]);
    expect(pin).toBe(PIN);
    expect(titles).toEqual(["Mail", "Added"]);
  });

  it.each([1, 2, 3])("a lock at the PIN change's derivation %i: the save before it is kept under the old PIN", async (step) => {
    await openVault();
    const hold = holdDerivations();
    const toasts = watchToasts();
    addItem("Added");
    await until(() => hold.held() === 1, "the save's derivation");
    changePin(NEW_PIN);
    hold.releaseOne();
    await until(() => toasts().includes(SAVED), "the save");
    for (let i = 1; i < step; i++) {
      await until(() => hold.held() === 1, `derivation ${i}`);
      hold.releaseOne();
    }
    await until(() => hold.held() === 1, `derivation ${step}`);
    el("btn-lock").click();
    hold.releaseAll();
    await until(() => toasts().includes("error: Error updating PIN."), "the PIN change's end");

    const { pin, titles } = expectOneVault([PIN, NEW_PIN], [KEY]);
    expect(pin).toBe(PIN);
    expect(titles).toEqual(["Mail", "Added"]);
  });
});

describe("a save during a backup import", () => {
  const BACKUP_ITEMS = [{ id: "ov-9", type: "apikey", title: "Token", value: "t0k" }];
  const backupUnder = (pin: string) => ({ canary: nodeSeal(CheckText, pin), database: nodeSeal(JSON.stringify(BACKUP_ITEMS), pin) });

  it.each([
    ["the open vault's PIN", PIN],
    ["another PIN", NEW_PIN],
  ])("under %s: the backup stays whole and the save says it was not stored", async (_name, backupPin) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const state = await openVault();
    const hold = holdDerivations();
    const toasts = watchToasts();
    el("btn-import").click();
    await importFile(new File([JSON.stringify(backupUnder(backupPin))], "b.json", { type: "application/json" }));
    await until(() => hold.held() === 1, "the backup's check");
    press("Escape");
    addItem("Added");
    hold.releaseAll();
    await until(() => toasts().length === 3, "the import's, the lock's and the save's notices");
    expect(toasts()).toEqual(["success: JSON backup imported successfully.", "info: Session locked for security.", SAVE_FAILED]);

    // The first unlock of a backup under another PIN settles it, with a new emergency key.
    await enterPin(backupPin);
    await until(() => state.isAuthenticated, "the backup's unlock");
    const keys = [KEY];
    if (backupPin !== PIN) {
      await until(() => isActive("emergency-key-modal"), "the new key");
      keys.push(shownKey());
    }
    const { pin, titles } = expectOneVault([PIN, NEW_PIN], keys);
    expect(pin).toBe(backupPin);
    expect(titles).toEqual(["Token"]);
    expect(state.items).toEqual(BACKUP_ITEMS);
  });
});

describe("a save during a PIN reset", () => {
  it.each([
    ["one save in flight", ["Added"]],
    ["one save in flight and one waiting", ["Added", "Another"]],
  ])("%s at the lock: the reset stores them under the new PIN", async (_name, added) => {
    const state = await openVault();
    const hold = holdDerivations();
    const toasts = watchToasts();
    for (const title of added) addItem(title);
    await until(() => hold.held() === 1, "the first save's derivation");
    el("btn-lock").click();
    resetPin(KEY, NEW_PIN);
    hold.releaseAll();
    await until(() => isActive("emergency-key-modal") && toasts().filter((t) => t === SAVED).length === added.length, "the saves and the reset");

    const { pin, titles } = expectOneVault([PIN, NEW_PIN], [KEY, shownKey()]);
    expect(pin).toBe(NEW_PIN);
    expect(titles).toEqual(["Mail", ...added]);
    expect(state.items.map((item) => item.title)).toEqual(titles);
  });
});
