// Flows of the unlock screen that overlap: an unlock, a reset and a first run, each held at a
// key derivation while another is asked. The one that opens the vault first wins; one asked
// before it finds, at its turn, that the vault is no longer as it was, and changes nothing.
// Afterwards exactly one PIN opens the canary, the list and its legacy copy, the recovery
// record opens under the last key shown, and every change reported saved is stored once.
import { describe, expect, it, vi } from "vitest";
import { CheckText } from "../src/vault/store";
import { nodeSeal } from "./support/node-seal";
import { addItem, expectOneVault, resetPin, shownKey } from "./support/overlaps";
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
  storeSnapshot,
  typeKeys,
  until,
  watchToasts,
} from "./support/pin-flows";

const PIN = "1111";
const NEW_PIN = "5555";
const FIRST_RUN_PIN = "7777";
const KEY = "SELV-AAAA-BBBB-CCCC-DDDD";
const ITEMS = [
  { id: "ov-1", type: "password", title: "Mail", value: "pw", username: "me" },
  { id: "ov-2", type: "apikey", title: "Token", value: "t0k" },
];
const vault = nodeVault(PIN, KEY, ITEMS, CheckText);
const SAVED = "success: Credential saved successfully";
const RESET_DONE = "success: PIN reset successfully!";

// Several flows' derivations, and Node's own PBKDF2 for every check: a busy machine needs time.
vi.setConfig({ testTimeout: 60_000 });

fakeClockPerTest();

const store = () => import("../src/vault/store");
const stored: Record<string, string> = { ...vault.records, ov_encrypted_db: vault.records.selvaris_encrypted_db! };

function deleteItem(title: string): void {
  const card = [...document.querySelectorAll(".credential-card")].find((c) => c.textContent!.includes(title))!;
  card.querySelector<HTMLButtonElement>(".btn-delete-item")!.click();
  el("confirm-btn-submit").click();
}

describe("a reset asked while an unlock derives", () => {
  it.each<[string, () => void, string, string[]]>([
    ["an item added", () => addItem("Added"), SAVED, ["Mail", "Token", "Added"]],
    ["an item deleted", () => deleteItem("Token"), "info: Credential deleted", ["Mail"]],
  ])("the unlock opens the vault, the reset changes nothing, and %s once open is stored", async (_name, change, done, titles) => {
    await bootPage({ storage: stored });
    const { state } = await store();
    const hold = holdDerivations();
    const toasts = watchToasts();
    await enterPin(PIN);
    await until(() => hold.held() === 1, "the unlock's canary");
    // The dialog is left open: the vault it would reset opens behind it.
    resetPin(KEY, NEW_PIN);
    hold.releaseOne();
    await until(() => hold.held() === 1, "the unlock's list");
    hold.releaseOne();
    await until(() => state.isAuthenticated, "the unlock");
    expect(isActive("recovery-modal")).toBe(false);
    change();
    hold.releaseAll();
    await until(() => toasts().includes(done), "the change's notice");
    expect(toasts()).not.toContain(RESET_DONE);
    expect(isActive("emergency-key-modal")).toBe(false);

    el("btn-lock").click();
    const { pin, titles: storedTitles } = expectOneVault([PIN, NEW_PIN], [KEY]);
    expect(pin).toBe(PIN);
    expect(storedTitles).toEqual(titles);
  });
});

describe("a first run typed while a reset derives", () => {
  it("the reset opens the stored list and the first run, asked after it, changes nothing", async () => {
    // No canary, so the page offers first-run setup beside a list and its recovery record.
    const noCanary = { ...stored };
    delete noCanary.selvaris_canary;
    await bootPage({ storage: noCanary });
    const hold = holdDerivations();
    const toasts = watchToasts();
    resetPin(KEY, NEW_PIN);
    await until(() => hold.held() === 1, "the reset's first derivation");
    el("recovery-btn-close").click();
    await enterPin(FIRST_RUN_PIN);
    await enterPin(FIRST_RUN_PIN);
    hold.releaseAll();
    await until(() => toasts().includes(RESET_DONE) && isActive("emergency-key-modal"), "the reset");
    const key = shownKey();
    el("btn-confirm-emergency-key").click();
    addItem("Added");
    await until(() => toasts().includes(SAVED), "the save");

    expect(isActive("emergency-key-modal")).toBe(false);
    expect(shownKey()).toBe(key);
    const { pin, titles } = expectOneVault([PIN, NEW_PIN, FIRST_RUN_PIN], [key]);
    expect(pin).toBe(NEW_PIN);
    expect(titles).toEqual(["Mail", "Token", "Added"]);
  });
});

describe("a first run's confirmation typed again while the vault is created", () => {
  it("one vault is created, under the key shown, and what is saved in it stays", async () => {
    await bootPage();
    const hold = holdDerivations();
    const toasts = watchToasts();
    await enterPin(FIRST_RUN_PIN);
    await enterPin(FIRST_RUN_PIN);
    await until(() => hold.held() === 1, "the creation's first derivation");
    // The same four digits again: a second confirmation.
    press("Backspace");
    typeKeys(FIRST_RUN_PIN.slice(-1));
    await vi.advanceTimersByTimeAsync(150);
    for (const step of ["canary", "list", "recovery record"]) {
      await until(() => hold.held() === 1, `the ${step}'s derivation`);
      hold.releaseOne();
    }
    await until(() => isActive("emergency-key-modal"), "the key");
    const key = shownKey();
    el("btn-confirm-emergency-key").click();
    addItem("Added");
    hold.releaseAll();
    await until(() => toasts().includes(SAVED), "the save");

    expect(isActive("emergency-key-modal")).toBe(false);
    expect(toasts().filter((t) => t === "success: Welcome to Selvaris Diviv!")).toHaveLength(1);
    const { titles } = expectOneVault([FIRST_RUN_PIN], [key]);
    expect(titles).toEqual(["Added"]);
  });
});

describe("the first unlock of a backup under another PIN", () => {
  const BACKUP_ITEMS = [{ id: "ov-9", type: "apikey", title: "Backup token", value: "b4ck" }];
  const backup = { canary: nodeSeal(CheckText, NEW_PIN), database: nodeSeal(JSON.stringify(BACKUP_ITEMS), NEW_PIN) };

  /** The store as the import of that backup leaves it, the previous vault kept aside. */
  async function storeAfterImport(): Promise<Record<string, string>> {
    await bootPage({ storage: stored });
    await showOpenVault(ITEMS, PIN);
    const toasts = watchToasts();
    el("btn-import").click();
    await importFile(new File([JSON.stringify(backup)], "b.json", { type: "application/json" }));
    await until(() => toasts().includes("info: Session locked for security."), "the import");
    return storeSnapshot();
  }

  it("the window closed at any of its derivations: the next start's unlock shows the key the record opens under", async () => {
    const afterImport = await storeAfterImport();
    let closings = 0;
    for (let closeAt = 1; ; closeAt++) {
      await bootPage({ storage: afterImport });
      const { state } = await store();
      const hold = holdDerivations();
      await enterPin(NEW_PIN);
      let passed = 0;
      for (;;) {
        await until(() => hold.held() === 1 || state.isAuthenticated, `derivation ${passed + 1}`);
        if (state.isAuthenticated || passed + 1 === closeAt) break;
        hold.releaseOne();
        passed++;
      }
      if (state.isAuthenticated) break;

      // The window closes: the held page never goes on, and a new one starts on what is stored.
      const left = storeSnapshot();
      vi.restoreAllMocks();
      await bootPage({ storage: left });
      const reopened = (await store()).state;
      await enterPin(NEW_PIN);
      await until(() => reopened.isAuthenticated, "the unlock after the restart");
      expect(isActive("emergency-key-modal")).toBe(true);
      const { pin, titles } = expectOneVault([PIN, NEW_PIN], [shownKey()]);
      expect(pin).toBe(NEW_PIN);
      expect(titles).toEqual(["Backup token"]);
      closings++;
    }
    expect(closings).toBeGreaterThan(0);
  });
});
