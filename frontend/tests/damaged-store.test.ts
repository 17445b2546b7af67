// The page on a store that a disk error, an interrupted write or a full quota left behind:
// nothing stored is lost, and no flow whose write was refused says it succeeded.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CheckText } from "../src/vault/store";
import { nodeOpen, nodeSeal } from "./support/node-seal";
import { bootPage, showOpenVault } from "./support/page";
import {
  el,
  enterPin,
  importFile,
  isActive,
  nodeVault,
  refuseWrite,
  setField,
  settle,
  storeSnapshot,
  until,
  useFakeClock,
  watchToasts,
} from "./support/pin-flows";

const store = () => import("../src/vault/store");

const PIN = "2580";
const KEY = "SELV-AAAA-BBBB-CCCC-DDDD";
const ITEMS = [{ id: "ov-1", type: "password", title: "Mail", value: "pw", username: "me" }];
const vault = nodeVault(PIN, KEY, ITEMS, CheckText);
const WRONG_PIN = "error: Incorrect PIN. Intenta of nuevo.";
const DAMAGED_LIST = "error: The stored credential list is damaged. It was left as it is.";

/** An envelope's text with one character of its ciphertext changed: still base64, no longer authentic. */
function tampered(envelopeText: string): string {
  const env = JSON.parse(envelopeText) as Record<string, string>;
  const first = env.ciphertext!.charAt(0);
  return JSON.stringify({ ...env, ciphertext: (first === "A" ? "B" : "A") + env.ciphertext!.slice(1) });
}
const sealed = (text: string, pin = PIN) => JSON.stringify(nodeSeal(text, pin));

/** The records a sealed list text holds under the PIN, or null when it does not open to a list. */
function listIn(text: string | null, pin: string): unknown[] | null {
  try {
    const list: unknown = JSON.parse(nodeOpen(text!, pin));
    return Array.isArray(list) ? list : null;
  } catch {
    return null;
  }
}

/**
 * Every text the store held before is still held, under some key, but for those the PIN
 * opened (their records are the vault's now) and empty ones.
 */
function expectNothingLost(before: Record<string, string>, pin: string): void {
  const held = new Set(Object.values(storeSnapshot()));
  for (const [key, text] of Object.entries(before)) {
    if (text === "" || listIn(text, pin)?.every((item) => typeof item === "object" && item !== null)) continue;
    expect(held.has(text), `the text once under ${key}`).toBe(true);
  }
}

beforeEach(() => useFakeClock());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("a damaged store at start-up", () => {
  const { selvaris_canary: canary, selvaris_encrypted_db: list, selvaris_recovery_enc: recovery } = vault.records as Record<string, string>;

  // Without a canary the page offers first-run setup, with a stored list beside it.
  const keptList = { selvaris_kept_db_1: "selvaris_encrypted_db" };
  const keptRecovery = { selvaris_kept_recovery_1: "selvaris_recovery_enc" };
  it.each<[string, Record<string, string>, string, unknown[], Record<string, string>]>([
    ["missing canary, the list's own PIN", { selvaris_encrypted_db: list, selvaris_recovery_enc: recovery }, PIN, ITEMS, keptRecovery],
    ["missing canary, another PIN", { selvaris_encrypted_db: list, selvaris_recovery_enc: recovery }, "1111", [], { ...keptList, ...keptRecovery }],
    ["empty canary, another PIN", { selvaris_canary: "", selvaris_encrypted_db: list }, "1111", [], keptList],
    ["missing canary, only a legacy list", { ov_encrypted_db: list }, "1111", [], { selvaris_kept_legacy_db_1: "ov_encrypted_db" }],
    ["missing canary, both list keys", { selvaris_encrypted_db: list, ov_encrypted_db: sealed("[]", "9999") }, "1111", [], { ...keptList, selvaris_kept_legacy_db_1: "ov_encrypted_db" }],
    ["missing canary, a legacy list the PIN opens", { selvaris_encrypted_db: list, ov_encrypted_db: sealed(JSON.stringify(ITEMS), "1111") }, "1111", ITEMS, keptList],
    ["missing canary, a list kept by an earlier first run", { selvaris_encrypted_db: list, selvaris_kept_db_1: "earlier" }, "1111", [], { selvaris_kept_db_2: "selvaris_encrypted_db" }],
    ["missing canary, a list of non-records under the new PIN", { selvaris_encrypted_db: sealed("[null]", "1111") }, "1111", [], keptList],
  ])("%s: first run never writes over the stored list", async (_name, storage, pin, items, kept) => {
    await bootPage({ storage });
    const { state, trySaveDiviv } = await store();
    const warnings = vi.spyOn(console, "warn").mockImplementation(() => {});
    const before = storeSnapshot();
    expect(el("login-title-text").textContent).toBe("Create Master PIN");
    await enterPin(pin);
    await enterPin(pin);
    await until(() => isActive("emergency-key-modal"), "the key dialog");
    expect(state.items).toEqual(items);
    for (const [keptKey, from] of Object.entries(kept)) expect(localStorage.getItem(keptKey)).toBe(before[from]);
    expect(warnings.mock.calls.flat().join(" ")).toContain(Object.keys(kept).join(", "));
    // The legacy copy follows the new list: what it held is among what was kept.
    expect(localStorage.getItem("ov_encrypted_db")).toBe(localStorage.getItem("selvaris_encrypted_db"));

    // Later writes leave what was kept alone: a new item saved writes both list keys.
    el("btn-confirm-emergency-key").click();
    state.items.push({ id: "ov-new", type: "password", title: "New" });
    expect(await trySaveDiviv()).toBe(true);
    expectNothingLost(before, pin);
    expect(listIn(localStorage.getItem("selvaris_encrypted_db"), pin)).toEqual([...items, { id: "ov-new", type: "password", title: "New" }]);
  });

  // With a canary the PIN is proven first; the list behind it is read, never written. Once the
  // canary has taken the PIN, a list that does not open is damaged, whatever is wrong with it.
  it.each<[string, Record<string, string>, string[]]>([
    ["a truncated list envelope", { ...vault.records, selvaris_encrypted_db: list.slice(0, list.length / 2) }, [DAMAGED_LIST]],
    ["a list sealed under another PIN", { ...vault.records, selvaris_encrypted_db: sealed(JSON.stringify(ITEMS), "1111") }, [DAMAGED_LIST]],
    ["a list whose ciphertext was changed", { ...vault.records, selvaris_encrypted_db: tampered(list) }, [DAMAGED_LIST]],
    ["a damaged list beside a damaged legacy copy", { ...vault.records, selvaris_encrypted_db: tampered(list), ov_encrypted_db: sealed("[1]") }, [DAMAGED_LIST]],
    ["a list of null", { ...vault.records, selvaris_encrypted_db: sealed("[null]") }, [DAMAGED_LIST]],
    ["a list of numbers", { ...vault.records, selvaris_encrypted_db: sealed("[1,2,3]") }, [DAMAGED_LIST]],
    ["a list of lists", { ...vault.records, selvaris_encrypted_db: sealed("[[]]") }, [DAMAGED_LIST]],
    ["an object instead of a list", { ...vault.records, selvaris_encrypted_db: sealed('{"a":1}') }, [DAMAGED_LIST]],
    ["text that is not JSON", { ...vault.records, selvaris_encrypted_db: sealed("not json") }, [DAMAGED_LIST]],
    ["a truncated canary", { ...vault.records, selvaris_canary: canary.slice(0, 20) }, [WRONG_PIN]],
  ])("%s: the vault stays locked and the store as it was", async (_name, storage, toastsShown) => {
    await bootPage({ storage });
    const { state } = await store();
    vi.spyOn(console, "error").mockImplementation(() => {});
    const before = storeSnapshot();
    const toasts = watchToasts();
    await enterPin(PIN);
    await until(() => toasts().length > 0, "the outcome");
    await vi.advanceTimersByTimeAsync(400);
    await settle();
    expect(toasts()).toEqual(toastsShown);
    expect(state.isAuthenticated).toBe(false);
    expect(state.items).toEqual([]);
    expect(isActive("login-screen") && !isActive("app-container")).toBe(true);
    expect(document.querySelectorAll(".pin-dot.filled, .pin-dot.error")).toHaveLength(0);
    expect(storeSnapshot()).toEqual(before);
  });
});

describe("a damaged list beside an intact legacy copy", () => {
  const { selvaris_encrypted_db: list } = vault.records as Record<string, string>;
  const damaged: Array<[string, string]> = [
    ["truncated", list.slice(0, list.length / 2)],
    ["tampered with", tampered(list)],
    ["sealed under another PIN", sealed(JSON.stringify(ITEMS), "1111")],
    ["of non-records", sealed("[null]")],
  ];
  const reset = () => {
    el("btn-forgot-pin").click();
    setField("recovery-key-input", KEY);
    setField("recovery-new-pin", "1357");
    setField("recovery-confirm-pin", "1357");
    el("btn-do-recover-pin").click();
  };

  it.each(damaged.flatMap(([name, text]) => [["unlock", name, text] as const, ["reset", name, text] as const]))(
    "%s, a current list %s: the copy opens, and the next save writes both again",
    async (flow, _name, text) => {
      await bootPage({ storage: { ...vault.records, selvaris_encrypted_db: text, ov_encrypted_db: list } });
      const { state, trySaveDiviv } = await store();
      const toasts = watchToasts();
      if (flow === "unlock") await enterPin(PIN);
      else reset();
      await until(() => state.isAuthenticated, "the vault to open");
      expect(state.items).toEqual(ITEMS);
      expect(toasts()).toEqual([flow === "unlock" ? "success: Access Granted" : "success: PIN reset successfully!"]);
      const pin = flow === "unlock" ? PIN : "1357";
      state.items.push({ id: "ov-2", type: "password", title: "Added" });
      expect(await trySaveDiviv()).toBe(true);
      for (const key of ["selvaris_encrypted_db", "ov_encrypted_db"]) expect(listIn(localStorage.getItem(key), pin)).toEqual(state.items);
    },
  );

  it("the right key beside a list and copy that both fail: the damaged-list message, nothing written", async () => {
    await bootPage({ storage: { ...vault.records, selvaris_encrypted_db: tampered(list), ov_encrypted_db: sealed("oops") } });
    vi.spyOn(console, "error").mockImplementation(() => {});
    const before = storeSnapshot();
    const toasts = watchToasts();
    reset();
    await until(() => toasts().length > 0, "the message");
    expect(toasts()).toEqual([DAMAGED_LIST]);
    expect(storeSnapshot()).toEqual(before);
    expect(isActive("recovery-modal")).toBe(true);
  });
});

/** Fills the store to its last code unit, or to `room` short of it (jsdom counts keys and values against 5,000,000). */
function fillStore(room = 0): void {
  let used = 0;
  for (let i = 0; i < localStorage.length; i++) {
    const key = localStorage.key(i)!;
    if (key !== "filler") used += key.length + localStorage.getItem(key)!.length;
  }
  localStorage.setItem("filler", "x".repeat(5_000_000 - used - "filler".length - room));
  expect(() => localStorage.setItem("one-more", "x".repeat(room))).toThrow(/quota/);
}

describe("a full store", () => {
  const SAVE_FAILED = "error: Error saving credentials to local storage.";
  const added = { "form-title": "Bank", "form-value": "b4nk-Pass!", "form-username": "ana" };

  async function openFullVault(): Promise<typeof import("../src/vault/store").state> {
    await bootPage({ storage: vault.records });
    const state = await showOpenVault(ITEMS, PIN);
    fillStore();
    return state;
  }
  function fill(fields: Record<string, string>): void {
    for (const [id, value] of Object.entries(fields)) setField(id, value);
  }
  const importOne = (file: File) => {
    el("btn-import").click();
    return importFile(file);
  };

  const openFull = () => openFullVault();
  // Each flow opens its page on a full store, then acts; the check reads the list it left.
  it.each<[string, () => Promise<unknown>, () => Promise<void> | void, string[], (items: unknown) => void]>([
    [
      "adding",
      openFull,
      () => {
        el("btn-add-item").click();
        fill(added);
        el("form-btn-save").click();
      },
      [SAVE_FAILED],
      (items) => expect(items).toMatchObject([ITEMS[0]!, { title: "Bank", value: "b4nk-Pass!" }]),
    ],
    [
      "editing",
      openFull,
      () => {
        el("app-container").querySelector<HTMLElement>(".btn-edit-item")!.click();
        setField("form-value", "a-much-longer-password-than-before");
        el("form-btn-save").click();
      },
      [SAVE_FAILED],
      (items) => expect(items).toMatchObject([{ id: "ov-1", value: "a-much-longer-password-than-before" }]),
    ],
    [
      "importing a CSV file",
      openFull,
      () => importOne(new File(["title,password\nGit,g1\n"], "v.csv", { type: "text/csv" })),
      [SAVE_FAILED],
      (items) => expect(items).toMatchObject([ITEMS[0]!, { title: "Git", value: "g1" }]),
    ],
    [
      "importing a backup under another PIN",
      openFull,
      () => {
        const backup = { canary: nodeSeal(CheckText, "1357"), database: nodeSeal("[]", "1357") };
        return importOne(new File([JSON.stringify(backup)], "b.json", { type: "application/json" }));
      },
      ["error: Error processing import."],
      (items) => expect(items).toEqual(ITEMS),
    ],
    [
      "switching the theme",
      async () => {
        await bootPage({ storage: { ...vault.records, selvaris_theme: "dark" } });
        fillStore();
      },
      () => el("theme-toggle-login").click(),
      ["error: Error saving theme to local storage."],
      // The look follows the click for this page's life; only the stored name could not change.
      () => expect(document.documentElement.classList.contains("dark")).toBe(false),
    ],
  ])("%s: only the error, and the store as it was", async (_name, arrange, act, shown, check) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await arrange();
    const toasts = watchToasts();
    const before = storeSnapshot();
    await act();
    await until(() => toasts().length > 0, "the outcome");
    await settle();
    expect(toasts()).toEqual(shown);
    expect(storeSnapshot()).toEqual(before);
    // The change stays in the list, for a later save to store.
    check((await store()).state.items);
  });

  it("a change a refused save kept in the list is stored by the next save", async () => {
    const state = await openFullVault();
    vi.spyOn(console, "error").mockImplementation(() => {});
    const toasts = watchToasts();
    el("btn-add-item").click();
    fill(added);
    el("form-btn-save").click();
    await until(() => toasts().length > 0, "the error");
    localStorage.removeItem("filler");
    el("btn-add-item").click();
    fill({ ...added, "form-title": "Second" });
    el("form-btn-save").click();
    await until(() => toasts().length === 2, "the second save");
    expect(toasts()).toEqual([SAVE_FAILED, "success: Credential saved successfully"]);
    expect(listIn(localStorage.getItem("selvaris_encrypted_db"), PIN)).toEqual(state.items);
    expect(state.items.map((i) => i.title)).toEqual(["Mail", "Bank", "Second"]);
  });

  it("deleting, when the store refuses the write: no notice of the deletion, only the error", async () => {
    const state = await openFullVault();
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    const toasts = watchToasts();
    const before = storeSnapshot();
    const { deleteCredential } = await import("../src/workspace/editor");
    const done = deleteCredential(ITEMS[0]!.id);
    el("confirm-btn-submit").click();
    await done;
    expect(toasts()).toEqual([SAVE_FAILED]);
    expect(storeSnapshot()).toEqual(before);
    expect(state.items).toEqual([]);
  });

  it("a vault under the legacy keys alone, with no room for its copy, opens; the first save moves it", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    // Sealed, the list takes more than half of the store: a second copy of it cannot fit.
    const big = [{ ...ITEMS[0]!, notes: "n".repeat(2_000_000) }];
    const legacy = { ov_canary: sealed(CheckText), ov_encrypted_db: sealed(JSON.stringify(big)) };
    await bootPage({ storage: legacy });
    const { state } = await store();
    expect(storeSnapshot()).toMatchObject(legacy);
    expect(localStorage.getItem("selvaris_canary")).toBeNull();
    expect(el("login-title-text").textContent).toBe("Enter Master PIN");

    const toasts = watchToasts();
    await enterPin(PIN);
    await until(() => state.isAuthenticated, "the unlock");
    expect(state.items).toEqual(big);
    el("btn-add-item").click();
    fill(added);
    el("form-btn-save").click();
    await until(() => toasts().includes("success: Credential saved successfully"), "the save");
    expect(listIn(localStorage.getItem("selvaris_encrypted_db"), PIN)).toEqual(state.items);
    expect(localStorage.getItem("ov_encrypted_db")).toBeNull();
    // With the list moved, the next migration has room for the canary.
    el("btn-lock").click();
    expect(localStorage.getItem("selvaris_canary")).toBe(legacy.ov_canary);
    // Megabytes are sealed, stored and opened several times over: a busy machine needs the time.
  }, 30_000);

  it("first run: nothing of the vault is left, and the page stays at first run", async () => {
    await bootPage();
    const { state } = await store();
    vi.spyOn(console, "error").mockImplementation(() => {});
    // Room for the canary alone: the first write fits, the next ones do not.
    fillStore("selvaris_canary".length + sealed(CheckText).length);
    const before = storeSnapshot();
    const toasts = watchToasts();
    await enterPin("4711");
    await enterPin("4711");
    await until(() => toasts().length > 0, "the error");
    expect(toasts()).toEqual(["error: Error encrypting data. Please try again."]);
    expect(storeSnapshot()).toEqual(before);
    expect(state.isAuthenticated).toBe(false);
    expect(isActive("emergency-key-modal")).toBe(false);
    expect(el("login-title-text").textContent).toBe("Create Master PIN");
  });
});

describe("a damaged backup", () => {
  const BACKUP_ITEMS = [{ id: "ov-9", type: "apikey", title: "Token", value: "t0k" }];
  const BACKUP_PIN = "1357";
  const good = (pin: string) => ({ canary: nodeSeal(CheckText, pin), database: nodeSeal(JSON.stringify(BACKUP_ITEMS), pin) });
  const withTampered = (backup: ReturnType<typeof good>, member: "canary" | "database") => ({
    ...backup,
    [member]: JSON.parse(tampered(JSON.stringify(backup[member]))),
  });
  const ivsSwapped = (backup: ReturnType<typeof good>) => ({
    canary: { ...backup.canary, iv: backup.database.iv },
    database: { ...backup.database, iv: backup.canary.iv },
  });

  async function importBackup(backup: unknown): Promise<void> {
    el("btn-import").click();
    await importFile(new File([JSON.stringify(backup)], "b.json", { type: "application/json" }));
  }

  async function openVaultWithLegacyCopy() {
    await bootPage({ storage: { ...vault.records, ov_encrypted_db: vault.records.selvaris_encrypted_db! } });
    return showOpenVault(ITEMS, PIN);
  }

  // Under the open vault's PIN the whole backup is checked before anything is written.
  it.each<[string, unknown]>([
    ["its list under a third PIN", { ...good(PIN), database: nodeSeal(JSON.stringify(BACKUP_ITEMS), "9999") }],
    ["its list's ciphertext changed", withTampered(good(PIN), "database")],
    ["its list of non-records", { ...good(PIN), database: nodeSeal("[null]", PIN) }],
    ["its list not JSON", { ...good(PIN), database: nodeSeal("oops", PIN) }],
  ])("under the vault's PIN, %s: refused, nothing written, still open", async (_name, backup) => {
    const state = await openVaultWithLegacyCopy();
    const before = storeSnapshot();
    const toasts = watchToasts();
    await importBackup(backup);
    await until(() => toasts().length > 0, "the refusal");
    await settle();
    expect(toasts()).toEqual(["error: The JSON file does not contain a valid backup format."]);
    expect(storeSnapshot()).toEqual(before);
    expect(state).toMatchObject({ isAuthenticated: true, items: ITEMS });
    expect(el("import-file-info").classList.contains("hidden")).toBe(true);
  });

  it("a put-back the store refuses says so, changes nothing, and the next attempt puts it back", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const state = await openVaultWithLegacyCopy();
    await importBackup(good(BACKUP_PIN));
    await until(() => !state.isAuthenticated, "the lock");
    const before = storeSnapshot();
    const toasts = watchToasts();
    refuseWrite(1);
    await enterPin(PIN);
    await until(() => toasts().length > 0, "the refusal");
    await vi.advanceTimersByTimeAsync(400);
    expect(toasts()).toEqual(["error: Error saving credentials to local storage."]);
    expect(storeSnapshot()).toEqual(before);
    await enterPin(PIN);
    await until(() => state.isAuthenticated, "the unlock");
    expect(state.items).toEqual(ITEMS);
  });

  // Under another PIN it cannot be checked: the replaced vault waits aside for its first unlock.
  const PUT_BACK_DAMAGED = "error: The imported backup is damaged. Your previous vault was put back.";
  const PUT_BACK_NOT_OPENED = "info: The imported backup was not opened with this PIN. Your previous vault was put back.";
  it.each<[string, () => unknown, string, string[], "previous" | "backup"]>([
    ["a good backup, its own PIN", () => good(BACKUP_PIN), BACKUP_PIN, ["success: Access Granted"], "backup"],
    ["a good backup, the previous PIN", () => good(BACKUP_PIN), PIN, [PUT_BACK_NOT_OPENED, "success: Access Granted"], "previous"],
    ["its list under a third PIN, its own PIN", () => ({ ...good(BACKUP_PIN), database: nodeSeal("[]", "9999") }), BACKUP_PIN, [PUT_BACK_DAMAGED], "previous"],
    ["its list's ciphertext changed, its own PIN", () => withTampered(good(BACKUP_PIN), "database"), BACKUP_PIN, [PUT_BACK_DAMAGED], "previous"],
    ["its list of non-records, its own PIN", () => ({ ...good(BACKUP_PIN), database: nodeSeal("[1]", BACKUP_PIN) }), BACKUP_PIN, [PUT_BACK_DAMAGED], "previous"],
    ["its canary's ciphertext changed, its own PIN", () => withTampered(good(BACKUP_PIN), "canary"), BACKUP_PIN, [WRONG_PIN], "backup"],
    ["its canary's ciphertext changed, the previous PIN", () => withTampered(good(BACKUP_PIN), "canary"), PIN, [PUT_BACK_NOT_OPENED, "success: Access Granted"], "previous"],
    ["its IVs swapped, the previous PIN", () => ivsSwapped(good(BACKUP_PIN)), PIN, [PUT_BACK_NOT_OPENED, "success: Access Granted"], "previous"],
  ])("under another PIN, %s: some PIN always opens a vault, and the previous one is not lost", async (_name, backup, pin, shown, inPlace) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const state = await openVaultWithLegacyCopy();
    const previous = storeSnapshot();
    await importBackup(backup());
    await until(() => !state.isAuthenticated, "the lock");
    expect(localStorage.getItem("selvaris_previous_vault")).not.toBeNull();

    const toasts = watchToasts();
    await enterPin(pin);
    await until(() => toasts().length >= shown.length, "the first unlock");
    await settle();
    expect(toasts()).toEqual(shown);
    if (inPlace === "previous") {
      // The replaced vault is back as it was, legacy copy and recovery record included.
      expect(storeSnapshot()).toEqual(previous);
      expect(localStorage.getItem("selvaris_previous_vault")).toBeNull();
      if (!state.isAuthenticated) {
        await vi.advanceTimersByTimeAsync(400);
        await enterPin(PIN);
        await until(() => state.isAuthenticated, "the previous vault's unlock");
      }
      expect(state.items).toEqual(ITEMS);
    } else if (state.isAuthenticated) {
      // Opened once: what was kept aside goes, and the previous PIN opens nothing.
      expect(state.items).toEqual(BACKUP_ITEMS);
      expect(localStorage.getItem("selvaris_previous_vault")).toBeNull();
      expect(listIn(localStorage.getItem("ov_encrypted_db"), PIN)).toBeNull();
      // The backup came without a recovery record: its PIN gets a new key, shown over the workspace.
      expect(isActive("app-container") && isActive("emergency-key-modal")).toBe(true);
      const key = el("display-emergency-key").textContent!;
      expect(nodeOpen(localStorage.getItem("selvaris_recovery_enc")!, key)).toBe(BACKUP_PIN);
      el("btn-confirm-emergency-key").click();
      expect(isActive("emergency-key-modal")).toBe(false);
      expect(toasts()).toEqual(shown);
    } else {
      // A wrong PIN for the backup changes nothing: the previous vault still waits aside.
      expect(JSON.parse(localStorage.getItem("selvaris_previous_vault")!).list).toBe(previous.selvaris_encrypted_db);
    }
  });
});
