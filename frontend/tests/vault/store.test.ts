import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { notify } from "../../src/page/notify";
import { envelopeToText, sealText } from "../../src/vault/sealing";
import {
  CANARY_KEY,
  CheckText,
  createDivivState,
  LEGACY_LIST_KEY,
  LegacyCheckText,
  LIST_KEY,
  migrateLegacyKeys,
  newCredentialId,
  saveDiviv,
  state,
  trySaveDiviv,
  storedText,
  type Credential,
} from "../../src/vault/store";
import { nodeOpen } from "../support/node-seal";
import { QuotaStorage } from "../support/quota-storage";

vi.mock("../../src/page/notify", () => ({ notify: vi.fn() }));

const PIN = "4821";
const ENVELOPE_TEXT = /^\{"salt":"[A-Za-z0-9+/]{22}==","iv":"[A-Za-z0-9+/]{16}","ciphertext":"[A-Za-z0-9+/]+={0,2}"\}$/;

let store: QuotaStorage;
function useStore(quota = Infinity, initial: Record<string, string> = {}): QuotaStorage {
  store = new QuotaStorage(quota, initial);
  vi.stubGlobal("localStorage", store);
  return store;
}

function unlock(items: Credential[]): void {
  Object.assign(state, { isAuthenticated: true, currentPIN: PIN, items });
}

beforeEach(() => {
  Object.assign(state, createDivivState());
  vi.mocked(notify).mockClear();
  useStore();
});
afterEach(() => {
  vi.unstubAllGlobals();
});

it("check texts have their fixed lengths", () => {
  expect(CheckText).toHaveLength(17);
  expect(LegacyCheckText).toHaveLength(12);
});

it.each([
  [undefined, null],
  ["", null],
  [" ", " "],
  ["dark", "dark"],
])("a key holding %j reads as %j", (value, expected) => {
  useStore(Infinity, value === undefined ? {} : { selvaris_theme: value });
  expect(storedText("selvaris_theme")).toBe(expected);
});

describe("migrateLegacyKeys", () => {
  const legacyVault = { ov_canary: "OC", ov_encrypted_db: "OL", ov_theme: "light" };

  it.each<[string, Record<string, string>, Record<string, string>]>([
    ["both canaries: nothing, not even the theme", { selvaris_canary: "C", ...legacyVault }, {}],
    ["no canary at all", { ov_encrypted_db: "OL", ov_theme: "light" }, {}],
    ["an empty legacy canary counts as none", { ...legacyVault, ov_canary: "" }, {}],
    [
      "a legacy vault only",
      legacyVault,
      { selvaris_canary: "OC", selvaris_encrypted_db: "OL", selvaris_theme: "light" },
    ],
    ["a legacy canary only", { ov_canary: "OC" }, { selvaris_canary: "OC" }],
    [
      "an empty current canary counts as none",
      { selvaris_canary: "", ov_canary: "OC" },
      { selvaris_canary: "OC" },
    ],
    [
      "the legacy list and theme replace current ones",
      { ...legacyVault, selvaris_encrypted_db: "L", selvaris_theme: "dark" },
      { selvaris_canary: "OC", selvaris_encrypted_db: "OL", selvaris_theme: "light" },
    ],
    [
      "empty legacy list and theme leave current ones",
      { ov_canary: "OC", ov_encrypted_db: "", ov_theme: "", selvaris_encrypted_db: "L", selvaris_theme: "dark" },
      { selvaris_canary: "OC" },
    ],
  ])("%s", (_name, before, changes) => {
    useStore(Infinity, before);
    migrateLegacyKeys();
    expect(store.snapshot()).toEqual({ ...before, ...changes });
    migrateLegacyKeys();
    expect(store.snapshot()).toEqual({ ...before, ...changes });
  });

  it("returns normally when a copy is refused, and copies on a later run", () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    useStore(Infinity, { ov_canary: "OC", ov_encrypted_db: "OL" });
    store.refuse.set(LIST_KEY, new DOMException("full", "QuotaExceededError"));
    expect(() => migrateLegacyKeys()).not.toThrow();
    expect(storedText(CANARY_KEY)).toBeNull();
    expect(errors).toHaveBeenCalled();

    store.refuse.clear();
    migrateLegacyKeys();
    expect(store.snapshot()).toMatchObject({ selvaris_canary: "OC", selvaris_encrypted_db: "OL" });
  });
});

describe("newCredentialId", () => {
  it.each([
    [0.5, "i"],
    [0, ""],
    [0.123456789, "4fzzzxjyl"],
  ])("random %d gives the random part %j", (random, part) => {
    vi.spyOn(Math, "random").mockReturnValue(random);
    vi.spyOn(Date, "now").mockReturnValue(Date.UTC(2025, 0, 31, 9, 5));
    expect(newCredentialId()).toBe(`ov-${part}-m6kjga5c`);
  });

  it("is ov-, random base-36 digits, -, and the current time in base 36", () => {
    const before = Date.now();
    const id = newCredentialId();
    const after = Date.now();
    const match = /^ov-([0-9a-z]{1,9})-([0-9a-z]{8})$/.exec(id);
    expect(match).not.toBeNull();
    const time = parseInt(match![2]!, 36);
    expect(time).toBeGreaterThanOrEqual(before);
    expect(time).toBeLessThanOrEqual(after);
    expect(id.length).toBeLessThanOrEqual(21);
  });
});

describe("saveDiviv", () => {
  const items: Credential[] = [
    { id: "ov-a1-m6kjga5c", type: "database", title: "Añadir 🔐", value: "p w", dbPort: null },
    { id: "ov-b2-m6kjga5c", type: "password", title: "t", extra: [1] } as Credential,
  ];
  const itemsJson =
    '[{"id":"ov-a1-m6kjga5c","type":"database","title":"Añadir 🔐","value":"p w","dbPort":null},' +
    '{"id":"ov-b2-m6kjga5c","type":"password","title":"t","extra":[1]}]';

  it.each([
    ["not authenticated", { isAuthenticated: false, currentPIN: PIN }],
    ["without a PIN", { isAuthenticated: true, currentPIN: "" }],
  ])("writes and shows nothing while locked: %s", async (_name, lockState) => {
    Object.assign(state, { items }, lockState);
    await saveDiviv();
    expect(store.log).toEqual([]);
    expect(notify).not.toHaveBeenCalled();
  });

  it("seals the compact list under the PIN and writes the current, then the legacy key", async () => {
    useStore(Infinity, { [LIST_KEY]: "old", [LEGACY_LIST_KEY]: "old" });
    unlock(items);
    await saveDiviv();
    expect(store.log).toEqual([`set ${LIST_KEY}`, `set ${LEGACY_LIST_KEY}`]);
    const current = store.getItem(LIST_KEY)!;
    expect(current).toMatch(ENVELOPE_TEXT);
    expect(store.getItem(LEGACY_LIST_KEY)).toBe(current);
    expect(nodeOpen(current, PIN)).toBe(itemsJson);
    expect(notify).not.toHaveBeenCalled();
  });

  it("stores a new envelope on every save of the same list", async () => {
    unlock(items);
    await saveDiviv();
    const first = store.getItem(LIST_KEY)!;
    await saveDiviv();
    const second = store.getItem(LIST_KEY)!;
    expect(second).not.toBe(first);
    expect(nodeOpen(second, PIN)).toBe(nodeOpen(first, PIN));
  });

  it("saves the list and PIN as they were when called, even if the vault locks meanwhile", async () => {
    unlock([...items]);
    const pending = saveDiviv();
    state.items.push({ id: "later", type: "password", title: "later" });
    Object.assign(state, createDivivState());
    await pending;
    expect(nodeOpen(store.getItem(LIST_KEY)!, PIN)).toBe(itemsJson);
  });

  it("saves asked while one waits for its turn join it: the list as it stands then is stored once", async () => {
    unlock([]);
    const extra = (id: string): Credential => ({ id, type: "password", title: id });
    const first = trySaveDiviv();
    state.items.push(extra("a"));
    const second = trySaveDiviv();
    state.items.push(extra("b"));
    const third = trySaveDiviv();
    expect(third).toBe(second);
    expect(await Promise.all([first, second, third])).toEqual([true, true, true]);
    expect(store.log).toEqual([`set ${LIST_KEY}`, `set ${LEGACY_LIST_KEY}`, `set ${LIST_KEY}`, `set ${LEGACY_LIST_KEY}`]);
    expect(JSON.parse(nodeOpen(store.getItem(LIST_KEY)!, PIN))).toEqual([extra("a"), extra("b")]);
  });

  it.each<[string, (s: QuotaStorage) => void, Record<string, string>]>([
    [
      "sealing fails",
      () => void vi.spyOn(crypto.subtle, "encrypt").mockRejectedValueOnce(new DOMException("no", "OperationError")),
      { [LIST_KEY]: "old", [LEGACY_LIST_KEY]: "old" },
    ],
    [
      "the current key is refused",
      (s) => s.refuse.set(LIST_KEY, new DOMException("denied", "SecurityError")),
      { [LIST_KEY]: "old", [LEGACY_LIST_KEY]: "old" },
    ],
    [
      "the legacy key is refused",
      (s) => s.refuse.set(LEGACY_LIST_KEY, new DOMException("denied", "SecurityError")),
      { [LIST_KEY]: "NEW", [LEGACY_LIST_KEY]: "old" },
    ],
  ])("reports a failure when %s, keeping what was written", async (_name, breakIt, expected) => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const s = useStore(Infinity, { [LIST_KEY]: "old", [LEGACY_LIST_KEY]: "old" });
    breakIt(s);
    unlock(items);
    await expect(saveDiviv()).resolves.toBeUndefined();
    const after = s.snapshot();
    if (expected[LIST_KEY] === "NEW") {
      expect(nodeOpen(after[LIST_KEY]!, PIN)).toBe(itemsJson);
      after[LIST_KEY] = "NEW";
    }
    expect(after).toEqual(expected);
    expect(notify).toHaveBeenCalledExactlyOnceWith("Error saving credentials to local storage.", "error");
    expect(errors).toHaveBeenCalled();
  });
});

describe("trySaveDiviv", () => {
  it.each<[string, () => void, boolean]>([
    ["stored", () => unlock([]), true],
    ["locked", () => {}, false],
    ["refused", () => (unlock([]), store.refuse.set(LIST_KEY, new DOMException("denied", "SecurityError"))), false],
  ])("tells whether the list was stored: %s", async (_name, arrange, expected) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    arrange();
    await expect(trySaveDiviv()).resolves.toBe(expected);
    expect(store.getItem(LIST_KEY) !== null).toBe(expected);
  });
});

describe("saveDiviv when storage is full", () => {
  // A list large enough that the quota arithmetic below is about its envelope, not the keys.
  const items: Credential[] = [{ id: "ov-big-m6kjga5c", type: "password", title: "big", value: "x".repeat(3000) }];
  const itemsJson = JSON.stringify(items);
  let size: number; // characters of the sealed list's stored text
  const canary = { [CANARY_KEY]: "c" };
  const base = CANARY_KEY.length + 1 + LIST_KEY.length;

  beforeAll(async () => {
    size = envelopeToText(await sealText(itemsJson, PIN)).length;
  });

  it.each<[string, () => Record<string, string>, () => number, "saved alone" | "unchanged"]>([
    [
      "only the current copy fits: the legacy copy is dropped",
      () => ({ ...canary, [LIST_KEY]: "o", [LEGACY_LIST_KEY]: "o" }),
      () => base + size + LEGACY_LIST_KEY.length + 1,
      "saved alone",
    ],
    [
      "a large legacy copy leaves no room: it makes way for the current one",
      () => ({ ...canary, [LIST_KEY]: "o", [LEGACY_LIST_KEY]: "o".repeat(size - 100) }),
      () => base + size,
      "saved alone",
    ],
    [
      "the current copy does not fit even alone",
      () => ({ ...canary, [LIST_KEY]: "o", [LEGACY_LIST_KEY]: "o" }),
      () => base + size - 1,
      "unchanged",
    ],
    [
      "the legacy copy is the only list and the current one does not fit",
      () => ({ ...canary, [LEGACY_LIST_KEY]: "o" }),
      () => base + size - 1,
      "unchanged",
    ],
  ])("%s", async (_name, before, quota, outcome) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const initial = before();
    const s = useStore(quota(), initial);
    expect(s.used()).toBeLessThanOrEqual(s.quota);
    unlock(items);
    await saveDiviv();
    if (outcome === "saved alone") {
      expect(Object.keys(s.snapshot()).sort()).toEqual([CANARY_KEY, LIST_KEY].sort());
      expect(nodeOpen(s.getItem(LIST_KEY)!, PIN)).toBe(itemsJson);
      expect(notify).not.toHaveBeenCalled();
    } else {
      expect(s.snapshot()).toEqual(initial);
      expect(notify).toHaveBeenCalledExactlyOnceWith("Error saving credentials to local storage.", "error");
    }
  });
});
