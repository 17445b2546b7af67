import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Credential } from "../../src/vault/store";
import { nodeOpen } from "../support/node-seal";
import { bootPage, showOpenVault } from "../support/page";
import { el, isActive, press, settle, setField, storeSnapshot, until, useFakeClock, watchToasts } from "../support/pin-flows";

const PIN = "2580";
const NOW = "2026-03-04T05:06:07.089Z";
const LIST_KEY = "selvaris_encrypted_db";

const MAIL: Credential = {
  id: "ov-mail-1",
  type: "password",
  title: "Mail",
  value: "Abc123!x",
  notes: "",
  createdAt: "2025-01-01T00:00:00.000Z",
  updatedAt: "2025-01-01T00:00:00.000Z",
  website: "mail.example.com",
  username: "me@example.com",
};
const DB: Credential = {
  id: "ov-db-2",
  type: "database",
  title: "Prod",
  value: "s3cret",
  notes: "main",
  updatedAt: "2025-01-01T00:00:00.000Z",
  dbHost: "10.0.0.5",
  dbPort: 5432,
  dbName: "prod_db",
  dbUser: "postgres",
};
const KEY: Credential = {
  id: "ov-key-3",
  type: "apikey",
  title: "CI token",
  value: "tok_123",
  notes: "",
  updatedAt: "2025-01-01T00:00:00.000Z",
  website: "",
  username: "",
};

const input = (id: string) => el<HTMLInputElement>(id);
const escape = () => press("Escape");
const ID_PATTERN = expect.stringMatching(new RegExp(`^ov-[0-9a-z]{1,9}-${new Date(NOW).getTime().toString(36)}$`));

let state: typeof import("../../src/vault/store").state;
let editor: typeof import("../../src/workspace/editor");
let lock: typeof import("../../src/unlock/lock");

/** An open vault as an unlock leaves it, without the derivations. */
async function openVault(items: Credential[] = []): Promise<void> {
  state = await showOpenVault(items, PIN);
  lock = await import("../../src/unlock/lock");
  editor = await import("../../src/workspace/editor");
}

/** The list as sealed in the store, opened by Node. */
const storedList = (): Credential[] => JSON.parse(nodeOpen(localStorage.getItem(LIST_KEY)!, PIN));

/** Presses save and waits for the sealed list that follows. */
async function save(): Promise<Credential[]> {
  const before = localStorage.getItem(LIST_KEY);
  el("form-btn-save").click();
  await until(() => localStorage.getItem(LIST_KEY) !== before, "the sealed list");
  return storedList();
}

/** Member order matters: the stored JSON keeps it. */
const entries = (record: object) => Object.entries(record);

function fill(fields: Record<string, string>): void {
  for (const [id, value] of Object.entries(fields)) setField(id, value);
}

beforeEach(async () => {
  useFakeClock();
  vi.setSystemTime(new Date(NOW));
  await bootPage({ storage: { selvaris_canary: "x" } });
});
afterEach(() => vi.useRealTimers());

describe("adding", () => {
  it.each<{ kind: string; fields: Record<string, string>; record: object }>([
    {
      kind: "password",
      fields: { "form-title": "  Mail \t", "form-value": " pw with spaces ", "form-website": " mail.example.com ", "form-username": " me@example.com", "form-notes": " note\n" },
      record: { type: "password", title: "Mail", value: " pw with spaces ", notes: "note", updatedAt: NOW, website: "mail.example.com", username: "me@example.com" },
    },
    {
      kind: "database",
      // The password group's texts stay in the hidden fields and are not saved.
      fields: { "form-website": "typed.example", "form-username": "typed", "form-title": "Prod", "form-value": "pw", "form-db-host": " 10.0.0.5 ", "form-db-port": "5432", "form-db-name": "prod_db", "form-db-user": "postgres", "form-notes": "" },
      record: { type: "database", title: "Prod", value: "pw", notes: "", updatedAt: NOW, dbHost: "10.0.0.5", dbPort: 5432, dbName: "prod_db", dbUser: "postgres" },
    },
    {
      kind: "apikey",
      fields: { "form-db-host": "typed", "form-title": "CI token", "form-value": "tok_123" },
      record: { type: "apikey", title: "CI token", value: "tok_123", notes: "", updatedAt: NOW, website: "", username: "" },
    },
  ])("a $kind item, appended with a new id and its members in order", async ({ kind, fields, record }) => {
    await openVault([MAIL]);
    const toasts = watchToasts();
    el("btn-add-item").click();
    expect(isActive("item-modal")).toBe(true);
    expect(el("modal-title").textContent).toBe("Add Credential");
    el(`type-${kind}`).click();
    fill(fields);

    const list = await save();

    expect(list).toHaveLength(2);
    expect(list[0]).toEqual(MAIL);
    expect(entries(list[1]!)).toEqual(entries({ id: ID_PATTERN, ...record }));
    expect(state.items).toEqual(list);
    expect(toasts()).toEqual(["success: Credential saved successfully"]);
    expect(isActive("item-modal")).toBe(false);
    expect(localStorage.getItem("ov_encrypted_db")).toBe(localStorage.getItem(LIST_KEY));
  });

  it("opens from the empty state's button too; three adds keep their order", async () => {
    await openVault();
    for (const title of ["One", "Two", "Three"]) {
      el("btn-empty-add").click();
      fill({ "form-title": title, "form-value": "v", "form-username": "u" });
      await save();
    }
    expect(storedList().map((it) => it.title)).toEqual(["One", "Two", "Three"]);
  });

  // Enter held down or pressed twice submits the form again before the closed editor is opened anew.
  it.each<[string, () => void, Credential[], string]>([
    ["an add", () => el("btn-add-item").click(), [MAIL, expect.objectContaining({ title: "Second" })], "success: Credential saved successfully"],
    ["an edit", () => editor.openEditor(MAIL.id), [expect.objectContaining({ id: MAIL.id, title: "Second" })], "success: Credential updated successfully"],
  ])("a second submit of %s's one opening stores nothing more", async (_name, open, list, notice) => {
    await openVault([MAIL]);
    const toasts = watchToasts();
    open();
    fill({ "form-title": "Second", "form-value": "v", "form-username": "u" });
    const form = el<HTMLFormElement>("item-form");
    form.requestSubmit();
    form.requestSubmit();
    expect(state.items).toEqual(list);
    await until(() => toasts().length > 0, "the save");
    await settle();
    expect(storedList()).toEqual(list);
    expect(toasts()).toEqual([notice]);
  });

  it("a title of spaces only passes and is saved as the empty text", async () => {
    await openVault();
    el("btn-add-item").click();
    fill({ "form-title": "   ", "form-value": "v", "form-username": "u" });
    expect((await save())[0]!.title).toBe("");
  });
});

describe("validation", () => {
  const valid: Record<string, Record<string, string>> = {
    password: { "form-title": "t", "form-value": "v", "form-username": "u" },
    database: { "form-title": "t", "form-value": "v", "form-db-host": "h", "form-db-name": "n", "form-db-user": "u" },
    apikey: { "form-title": "t", "form-value": "v" },
  };

  it.each([
    ["password", "form-title", ""],
    ["password", "form-value", ""],
    ["password", "form-username", ""],
    ["database", "form-title", ""],
    ["database", "form-value", ""],
    ["database", "form-db-host", ""],
    ["database", "form-db-name", ""],
    ["database", "form-db-user", ""],
    ["database", "form-db-port", "80.5"],
    ["apikey", "form-title", ""],
    ["apikey", "form-value", ""],
  ])("a %s item with %s at %j does not save", async (kind, field, value) => {
    await openVault();
    const toasts = watchToasts();
    el("btn-add-item").click();
    el(`type-${kind}`).click();
    fill({ ...valid[kind], [field]: value });
    el("form-btn-save").click();
    await settle();
    expect(state.items).toEqual([]);
    expect(localStorage.getItem(LIST_KEY)).toBeNull();
    expect(isActive("item-modal")).toBe(true);
    expect(toasts()).toEqual([]);
  });

  it.each(["password", "database", "apikey"])("the minimal %s item saves", async (kind) => {
    await openVault();
    el("btn-add-item").click();
    el(`type-${kind}`).click();
    fill(valid[kind]!);
    expect((await save())[0]!.type).toBe(kind);
  });
});

describe("port field", () => {
  it.each([
    ["", null],
    ["0", 0],
    ["-5", -5],
    ["007", 7],
    ["1e3", 1],
    ["99999999999", 99999999999],
  ])("%j is stored as %j", async (typed, port) => {
    await openVault();
    el("btn-add-item").click();
    el("type-database").click();
    fill({ "form-title": "t", "form-value": "v", "form-db-host": "h", "form-db-name": "n", "form-db-user": "u", "form-db-port": typed });
    expect((await save())[0]!.dbPort).toBe(port);
  });

  it.each([
    [0, ""],
    [null, ""],
    [3306, "3306"],
    ["5433", "5433"],
    ["not a port", ""],
  ])("a stored port %j opens as %j", async (dbPort, shown) => {
    await openVault([{ ...DB, dbPort }]);
    editor.openEditor(DB.id);
    expect(input("form-db-port").value).toBe(shown);
  });

  it("a stored 0 saved without retyping becomes null", async () => {
    await openVault([{ ...DB, dbPort: 0 }]);
    editor.openEditor(DB.id);
    expect((await save())[0]!.dbPort).toBeNull();
  });
});

describe("editing", () => {
  it.each([
    [MAIL, { "form-website": "mail.example.com", "form-username": "me@example.com" }],
    [DB, { "form-db-host": "10.0.0.5", "form-db-port": "5432", "form-db-name": "prod_db", "form-db-user": "postgres" }],
    [KEY, { "form-website": "", "form-username": "" }],
  ])("opens a $type item filled in, and saves it in its place", async (item, kindFields) => {
    await openVault([MAIL, DB, KEY].map((it) => (it.id === item.id ? item : { ...it })));
    const toasts = watchToasts();
    editor.openEditor(item.id);

    expect(isActive("item-modal")).toBe(true);
    expect(el("modal-title").textContent).toBe("Edit Credential");
    expect(input("form-item-id").value).toBe(item.id);
    expect(input(`type-${item.type}`).checked).toBe(true);
    for (const [id, value] of Object.entries({ "form-title": item.title, "form-value": item.value!, "form-notes": item.notes!, ...kindFields })) {
      expect(input(id).value, id).toBe(value);
    }
    expect(state.activeItemEditing).toEqual(item);
    // The stored value is rated at once.
    expect(el("password-strength-container").classList.contains("hidden")).toBe(false);

    setField("form-title", "Renamed");
    const list = await save();

    const index = [MAIL, DB, KEY].findIndex((it) => it.id === item.id);
    const { createdAt: _dropped, ...kept } = item;
    expect(entries(list[index]!)).toEqual(entries({ ...kept, title: "Renamed", updatedAt: NOW }));
    expect(list.map((it) => it.id)).toEqual([MAIL.id, DB.id, KEY.id]);
    expect(toasts()).toEqual(["success: Credential updated successfully"]);
    expect(state.activeItemEditing).toBeNull();
  });

  it("switching a login to a database keeps id and place, drops the login members and createdAt", async () => {
    await openVault([MAIL, DB]);
    editor.openEditor(MAIL.id);
    el("type-database").click();
    fill({ "form-db-host": "h", "form-db-port": "", "form-db-name": "n", "form-db-user": "u" });
    const list = await save();
    expect(entries(list[0]!)).toEqual(
      entries({ id: MAIL.id, type: "database", title: "Mail", value: MAIL.value, notes: "", updatedAt: NOW, dbHost: "h", dbPort: null, dbName: "n", dbUser: "u" }),
    );
  });

  describe("an imported item of another type", () => {
    const imported = { ...DB, type: "login", website: "x.example", username: "x", dbPort: "1521", createdAt: "2025-02-02T00:00:00.000Z" };
    const saved = { id: DB.id, type: "database", title: "Prod", value: "s3cret", notes: "main", updatedAt: NOW, dbHost: "10.0.0.5", dbPort: 1521, dbName: "prod_db", dbUser: "postgres" };

    it.each<[string, Credential, object]>([
      // The database layout shows no website or user name: they stay as they were.
      ["keeps its website and user name", imported, { ...saved, website: "x.example", username: "x" }],
      ["keeps only the members it had", { ...imported, type: "Password", username: undefined }, { ...saved, website: "x.example" }],
    ])("opens as a database and saved so %s", async (_name, item, record) => {
      await openVault([item]);
      editor.openEditor(item.id);
      expect(input("type-database").checked).toBe(true);
      expect(el("database-fields-container").classList.contains("hidden")).toBe(false);
      const [stored] = await save();
      expect(entries(stored!)).toEqual(entries(record));
    });

    it("saved twice still keeps its website and user name", async () => {
      await openVault([imported]);
      editor.openEditor(imported.id);
      await save();
      editor.openEditor(imported.id);
      const [stored] = await save();
      expect(entries(stored!)).toEqual(entries({ ...saved, website: "x.example", username: "x" }));
    });

    it("switched to a kind that shows website and user name, saves them as the form shows them", async () => {
      await openVault([imported]);
      editor.openEditor(imported.id);
      el("type-apikey").click();
      fill({ "form-username": "typed" });
      const [stored] = await save();
      expect(entries(stored!)).toEqual(
        entries({ id: DB.id, type: "apikey", title: "Prod", value: "s3cret", notes: "main", updatedAt: NOW, website: "x.example", username: "typed" }),
      );
    });

    it.each([
      ["as imported", false],
      ["after a first save as a database", true],
    ])("switched to a login %s, shows its website and user name and saves them", async (_name, savedBefore) => {
      await openVault([imported]);
      if (savedBefore) {
        editor.openEditor(imported.id);
        await save();
      }
      editor.openEditor(imported.id);
      el("type-password").click();
      expect(el("password-fields-container").classList.contains("hidden")).toBe(false);
      expect([input("form-website").value, input("form-username").value]).toEqual(["x.example", "x"]);
      const [stored] = await save();
      expect(entries(stored!)).toEqual(
        entries({ id: DB.id, type: "password", title: "Prod", value: "s3cret", notes: "main", updatedAt: NOW, website: "x.example", username: "x" }),
      );
    });
  });

  it("opening an id that is not stored shows nothing", async () => {
    await openVault([MAIL]);
    const toasts = watchToasts();
    editor.openEditor("ov-gone");
    expect(isActive("item-modal")).toBe(false);
    expect(state.activeItemEditing).toBeNull();
    expect(toasts()).toEqual([]);
  });

  it("accepts a record too, looked up by its id", async () => {
    await openVault([MAIL]);
    editor.openEditor({ ...MAIL, title: "stale copy" });
    expect(input("form-title").value).toBe("Mail");
    editor.closeEditor();
    editor.openEditor({ ...MAIL, id: "ov-gone" });
    expect(isActive("item-modal")).toBe(false);
  });

  it("saving an edit whose item is gone changes nothing and says nothing, yet closes and seals", async () => {
    await openVault([MAIL, DB]);
    const toasts = watchToasts();
    editor.openEditor(MAIL.id);
    state.items = [{ ...DB }];
    const list = await save();
    expect(list).toEqual([DB]);
    expect(isActive("item-modal")).toBe(false);
    expect(toasts()).toEqual([]);
  });
});

describe("deleting", () => {
  const ask = () => editor.deleteCredential(DB.id);

  it("asks, then removes the item and keeps the others in order", async () => {
    await openVault([MAIL, DB, KEY]);
    const toasts = watchToasts();
    const done = ask();
    expect(isActive("confirm-modal")).toBe(true);
    expect(el("confirm-title").textContent).toBe("Delete Credential");
    expect(el("confirm-desc").textContent).toBe('Are you sure you want to delete la credencial "Prod"? This action cannot be undone.');
    expect(el("confirm-btn-submit").textContent).toBe("Delete");
    el("confirm-btn-submit").click();
    await done;
    expect(storedList()).toEqual([MAIL, KEY]);
    expect(state.items).toEqual([MAIL, KEY]);
    expect(toasts()).toEqual(["info: Credential deleted"]);
  });

  it("removes nothing when declined", async () => {
    await openVault([MAIL, DB]);
    const toasts = watchToasts();
    const done = ask();
    el("confirm-btn-cancel").click();
    await done;
    expect(state.items).toEqual([MAIL, DB]);
    expect(localStorage.getItem(LIST_KEY)).toBeNull();
    expect(toasts()).toEqual([]);
  });

  it("asks nothing for an id that is not stored", async () => {
    await openVault([MAIL]);
    await editor.deleteCredential("ov-gone");
    expect(isActive("confirm-modal")).toBe(false);
    expect(state.items).toEqual([MAIL]);
  });

  it("a deletion confirmed after a lock changes nothing and announces nothing", async () => {
    await openVault([MAIL, DB]);
    await sealOpenList();
    const before = storeSnapshot();
    const done = ask();
    lock.lockDiviv();
    const toasts = watchToasts();
    el("confirm-btn-submit").click();
    await done;
    await settle();
    expect(storeSnapshot()).toEqual(before);
    expect(toasts()).toEqual([]);
    expect(state.items).toEqual([]);
  });

  /** Seals the open list once, so a later write would show in the store. */
  async function sealOpenList(): Promise<void> {
    const { saveDiviv } = await import("../../src/vault/store");
    await saveDiviv();
    expect(storedList()).toEqual([MAIL, DB]);
  }
});

describe("closing", () => {
  it.each([
    ["Escape", escape, "typed"],
    ["a click on the backdrop", () => el("item-modal").click(), "typed"],
    ["the close button", () => el("modal-btn-close").click(), "typed"],
    ["Cancel", () => el("form-btn-cancel").click(), "typed"],
    // A lock also empties the form: what was typed is as secret as the list.
    ["the lock", () => lock.lockDiviv(), ""],
  ])("%s closes it and forgets the item", async (_how, close, left) => {
    await openVault([MAIL]);
    editor.openEditor(MAIL.id);
    setField("form-title", "typed");
    close();
    expect(isActive("item-modal")).toBe(false);
    expect(state.activeItemEditing).toBeNull();
    expect(input("form-title").value).toBe(left);
  });

  it("stays open for clicks on its card and inside it", async () => {
    await openVault();
    el("btn-add-item").click();
    (el("item-modal").querySelector(".modal-card") as HTMLElement).click();
    el("form-title").click();
    expect(isActive("item-modal")).toBe(true);
  });

  it("moves the focus to the title 250 ms after opening, unless closed meanwhile", async () => {
    await openVault();
    el("btn-add-item").click();
    await vi.advanceTimersByTimeAsync(249);
    expect(document.activeElement).not.toBe(el("form-title"));
    await vi.advanceTimersByTimeAsync(1);
    expect(document.activeElement).toBe(el("form-title"));

    editor.closeEditor();
    el("search-input").focus();
    el("btn-add-item").click();
    lock.lockDiviv();
    await vi.advanceTimersByTimeAsync(250);
    expect(document.activeElement).toBe(el("pin-hidden-input"));
  });

  it("the next opening starts afresh: form reset, value masked, meter hidden, generator closed", async () => {
    await openVault([MAIL]);
    editor.openEditor(MAIL.id);
    el("type-database").click();
    el("form-btn-toggle-visibility").click();
    el("form-btn-generate").click();
    input("gen-length").value = "24";
    input("gen-length").dispatchEvent(new Event("input"));
    input("gen-symbols").click();
    escape();

    el("btn-add-item").click();

    expect(el("modal-title").textContent).toBe("Add Credential");
    expect(input("form-item-id").value).toBe("");
    expect(input("type-password").checked).toBe(true);
    expect(el("database-fields-container").classList.contains("hidden")).toBe(true);
    for (const id of ["form-title", "form-value", "form-website", "form-username", "form-db-host", "form-notes"]) {
      expect(input(id).value, id).toBe("");
    }
    expect(input("form-value").type).toBe("password");
    expect(el("password-strength-container").className).toBe("password-strength-container hidden");
    expect(el("generator-settings").classList.contains("hidden")).toBe(true);
    expect(el("form-btn-generate").textContent).toBe("Generar");
    expect(input("gen-length").value).toBe("16");
    expect(el("gen-length-val").textContent).toBe("16");
    expect(["gen-upper", "gen-lower", "gen-numbers", "gen-symbols"].map((id) => input(id).checked)).toEqual([true, true, true, true]);
  });
});

describe("kind switch", () => {
  const label = (id: string) => el(id).innerHTML.trim();
  const marked = (text: string) => `${text} <span class="required">*</span>`;

  it.each([
    {
      kind: "password",
      website: "Sitio Web / URL",
      username: marked("Usuario / Correo electrónico"),
      value: marked("Password"),
      required: ["form-title", "form-username", "form-value"],
      generator: true,
    },
    {
      kind: "apikey",
      website: "URL o Servicio (opcional)",
      username: "Usuario / Identificador (opcional)",
      value: marked("API Keys / Tokens"),
      required: ["form-title", "form-value"],
      generator: false,
    },
    {
      kind: "database",
      // From the password kind before it: the database kind leaves these two alone.
      website: "Sitio Web / URL",
      username: marked("Usuario / Correo electrónico"),
      value: marked("DB Password"),
      required: ["form-title", "form-db-host", "form-db-name", "form-db-user", "form-value"],
      generator: true,
    },
  ])("$kind: its group, labels and required fields", async ({ kind, website, username, value, required, generator }) => {
    await openVault();
    el("btn-add-item").click();
    el(`type-${kind}`).click();
    expect(el("password-fields-container").classList.contains("hidden")).toBe(kind === "database");
    expect(el("database-fields-container").classList.contains("hidden")).toBe(kind !== "database");
    expect(label("form-website-label")).toBe(website);
    expect(label("form-username-label")).toBe(username);
    expect(label("form-value-label")).toBe(value);
    const fields = Array.from(el("item-form").querySelectorAll<HTMLInputElement>("input:not([type=radio]):not([type=checkbox])"));
    expect(fields.filter((f) => f.required).map((f) => f.id)).toEqual(required);
    expect(el("form-btn-generate").classList.contains("hidden")).toBe(!generator);
  });

  it("an apikey switch closes open generator settings; back to password they stay closed", async () => {
    await openVault();
    el("btn-add-item").click();
    el("form-btn-generate").click();
    el("type-database").click();
    expect(el("generator-settings").classList.contains("hidden")).toBe(false);
    el("type-apikey").click();
    expect(el("generator-settings").classList.contains("hidden")).toBe(true);
    el("type-password").click();
    expect(el("form-btn-generate").classList.contains("hidden")).toBe(false);
    expect(el("form-btn-generate").textContent).toBe("Generar");
    expect(el("generator-settings").classList.contains("hidden")).toBe(true);
  });
});

describe("show/hide", () => {
  it("swaps the value field between masked and clear, with the matching eye", async () => {
    await openVault();
    el("btn-add-item").click();
    const open = el("form-btn-toggle-visibility").querySelector(".eye-icon-open")!;
    const closed = el("form-btn-toggle-visibility").querySelector(".eye-icon-closed")!;
    const shown = () => [input("form-value").type, open.classList.contains("hidden"), closed.classList.contains("hidden")];
    expect(shown()).toEqual(["password", false, true]);
    el("form-btn-toggle-visibility").click();
    expect(shown()).toEqual(["text", true, false]);
    el("form-btn-toggle-visibility").click();
    expect(shown()).toEqual(["password", false, true]);
  });
});
