import { beforeEach, describe, expect, it, vi } from "vitest";
import { CheckText } from "../../src/vault/store";
import { nodeOpen, nodeSeal } from "../support/node-seal";
import { bootPage, unlockedState } from "../support/page";
import { el, isActive, nodeVault, press, refuseWrite, settle, storeSnapshot, until, watchToasts } from "../support/pin-flows";

const PIN = "2580";
const ITEMS = [{ id: "ov-1", type: "password", title: "Mail", value: "pw" }];
const vault = nodeVault(PIN, "SELV-AAAA-BBBB-CCCC-DDDD", ITEMS, CheckText);
const LEGACY = { ov_canary: "old canary", ov_encrypted_db: "old list" };

const BACKUP_ITEMS = [{ id: "ov-9", type: "apikey", title: "Token", value: "t0k" }];
const backup = {
  canary: nodeSeal(CheckText, "1357"),
  database: nodeSeal(JSON.stringify(BACKUP_ITEMS), "1357"),
};

const CSV = "name,url,password\nGit,https://git.example,g1\n,https://x.example,\"two\nlines\"\n";

let state: typeof import("../../src/vault/store").state;

beforeEach(async () => {
  await bootPage({ storage: { ...vault.records, ...LEGACY } });
  state = await unlockedState(ITEMS, PIN);
  el("btn-import").click();
});

const submit = () => el<HTMLButtonElement>("import-btn-submit");
const fileName = () => el("import-file-name").textContent;
const showsFile = () => !el("import-file-info").classList.contains("hidden") && el("import-dropzone").classList.contains("hidden");
const csvFile = (text: string | Uint8Array<ArrayBuffer>, name = "vault.csv") => new File([text], name, { type: "text/csv" });
// Text as Windows-1252 writes it, for the characters it shares with Latin-1.
const latin1 = (text: string) => Uint8Array.from(text, (ch) => ch.charCodeAt(0));
// A PNG's signature and first chunk, with the commas and line feeds its binary data may hold.
const PNG = Uint8Array.from([
  0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d, 0x49, 0x48, 0x44, 0x52, 0, 0, 1, 0x2c, 0, 0, 0x0a, 0x08, 0x2c, 0x06, 0, 0, 0,
]);
const jsonFile = (value: unknown, name = "backup.json") =>
  new File([typeof value === "string" ? value : JSON.stringify(value)], name, { type: "application/json" });

function chooseFile(file: File): void {
  const input = el<HTMLInputElement>("import-file-input");
  Object.defineProperty(input, "files", { value: [file], configurable: true });
  input.dispatchEvent(new Event("change"));
}

function dropFiles(files: File[]): DragEvent {
  const event = new Event("drop", { bubbles: true, cancelable: true }) as DragEvent;
  Object.defineProperty(event, "dataTransfer", { value: { files } });
  el("import-dropzone").dispatchEvent(event);
  return event;
}

const staged = () => until(() => !submit().disabled, "the file to be read");
// A CSV import closes the dialog as its last step, after its save and its notification.
const applied = () => until(() => !isActive("import-modal"), "the import");

/** Counts the file readings that end from now on, loaded or failed. */
function watchReadings(): () => number {
  let ended = 0;
  const read = FileReader.prototype.readAsArrayBuffer;
  vi.spyOn(FileReader.prototype, "readAsArrayBuffer").mockImplementation(function (this: FileReader, ...args) {
    this.addEventListener("loadend", () => ended++);
    read.apply(this, args);
  });
  return () => ended;
}
const storedList = () => JSON.parse(nodeOpen(localStorage.getItem("selvaris_encrypted_db")!, PIN));

describe("the import dialog", () => {
  it("opens on its drop zone, with the start button disabled", () => {
    expect(isActive("import-modal")).toBe(true);
    expect(showsFile()).toBe(false);
    expect(submit().disabled).toBe(true);
  });

  it("shows a dropped file, stages it and goes back to the drop zone on Remove", async () => {
    const event = dropFiles([csvFile(CSV, "<b>.csv")]);
    expect(event.defaultPrevented).toBe(true);
    expect(fileName()).toBe("<b>.csv");
    expect(el("import-file-name").children).toHaveLength(0);
    expect(showsFile()).toBe(true);
    await staged();
    el("btn-remove-import").click();
    expect(showsFile()).toBe(false);
    expect(submit().disabled).toBe(true);
    expect(el<HTMLInputElement>("import-file-input").value).toBe("");
  });

  it("marks a drag over the zone and opens the chooser on a click anywhere in it", () => {
    const zone = el("import-dropzone");
    const over = new Event("dragover", { cancelable: true });
    zone.dispatchEvent(over);
    expect(over.defaultPrevented).toBe(true);
    expect(zone.classList.contains("dragover")).toBe(true);
    zone.dispatchEvent(new Event("dragleave"));
    expect(zone.classList.contains("dragover")).toBe(false);

    const opened = vi.spyOn(el<HTMLInputElement>("import-file-input"), "click");
    zone.querySelector<HTMLElement>(".dropzone-text")!.click();
    expect(opened).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["the close button", () => el("import-modal-btn-close").click()],
    ["Cancel", () => el("import-btn-cancel").click()],
    ["Escape", () => press("Escape")],
    ["the backdrop", () => el("import-modal").click()],
    ["a lock", () => el("btn-lock").click()],
  ])("%s closes and resets it", async (_name, close) => {
    chooseFile(csvFile(CSV));
    await staged();
    close();
    expect(isActive("import-modal")).toBe(false);
    expect(showsFile()).toBe(false);
    el("btn-import").click();
    submit().click();
    await settle();
    expect(state.importedPayload).toBeUndefined();
  });

  it("stays open on a click inside its card", () => {
    el("import-file-info").click();
    expect(isActive("import-modal")).toBe(true);
  });
});

describe("reading a file", () => {
  it.each<[string, File, string, boolean]>([
    ["neither JSON nor CSV", new File(["a,b"], "notes.txt", { type: "text/plain" }), "Invalid format. Please select a JSON or CSV file.", true],
    ["a capital extension without its type", new File(["{}"], "BACKUP.JSON"), "Invalid format. Please select a JSON or CSV file.", true],
    ["a JSON file whose canary is null", jsonFile({ canary: null, database: backup.database }), "The JSON file does not contain a valid backup format.", false],
    ["a JSON file of empty members", jsonFile({ canary: {}, database: {} }), "The JSON file does not contain a valid backup format.", false],
    ["a JSON null", jsonFile("null"), "Error processing selected file.", false],
    ["text that is not JSON", jsonFile("{oops"), "Error processing selected file.", false],
    ["a CSV file with a header only", csvFile("title,password\n \n"), "The CSV file is empty.", false],
    ["an image named .csv", csvFile(PNG, "photo.csv"), "Error processing selected file.", false],
    ["UTF-16 without its byte-order mark", csvFile(Uint8Array.from([...latin1("title,password\nA,1")].flatMap((b) => [b, 0])), "utf16.csv"), "Error processing selected file.", false],
  ])("%s: one message", async (_name, file, message, dialogUnchanged) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const toasts = watchToasts();
    chooseFile(csvFile(CSV, "earlier.csv"));
    await staged();
    chooseFile(file);
    await until(() => toasts().length > 0, "the message");
    await settle();
    expect(toasts()).toEqual([`error: ${message}`]);
    // An unaccepted file leaves the dialog with the earlier file; any other failure resets it.
    expect(showsFile()).toBe(dialogUnchanged);
    expect(fileName()).toBe(dialogUnchanged ? "earlier.csv" : file.name);
    expect(submit().disabled).toBe(!dialogUnchanged);
    // Nothing of the refused file is staged; an unaccepted one leaves the earlier file's.
    expect(state.importedPayload?.type).toBe(dialogUnchanged ? "csv" : undefined);
  });

  it("reads only the first of several dropped files", async () => {
    dropFiles([csvFile("title,password\nFirst,1"), csvFile("title,password\nSecond,2", "second.csv")]);
    await staged();
    expect(fileName()).toBe("vault.csv");
    submit().click();
    await applied();
    expect(state.items.map((i) => i.title)).toEqual(["Mail", "First"]);
    expect(storedList()).toEqual(state.items);
  });

  it("reads a CSV file whose lines end in a lone CR", async () => {
    chooseFile(csvFile("title,password\rA,1\rB,2\r"));
    await staged();
    expect(state.importedPayload).toMatchObject({ type: "csv", items: [{ title: "A", value: "1" }, { title: "B", value: "2" }] });
  });

  it("takes a capital extension when the type says CSV", async () => {
    chooseFile(new File(["title,password\nA,1"], "EXPORT.CSV", { type: "text/csv" }));
    await staged();
    expect(state.importedPayload?.type).toBe("csv");
  });
});

describe("applying a CSV file", () => {
  it("adds its rows after the vault's, stores and announces them, and closes", async () => {
    const toasts = watchToasts();
    chooseFile(csvFile(CSV));
    await staged();
    submit().click();
    await applied();

    expect(state.items.map((i) => [i.title, i.value])).toEqual([
      ["Mail", "pw"],
      ["Git", "g1"],
      ["https://x.example", "two\nlines"],
    ]);
    expect(storedList()).toEqual(state.items);
    expect(toasts()).toEqual(["success: ¡Se importaron 2 credenciales desde CSV!"]);
  });

  it("applies once, however often the start button is pressed", async () => {
    chooseFile(csvFile(CSV));
    await staged();
    submit().click();
    submit().disabled = false; // even a button enabled again finds nothing left to apply
    submit().click();
    await applied();
    await settle();
    expect(state.items).toHaveLength(3);
    expect(storedList()).toHaveLength(3);
  });

  it("shows only the save's error when the list cannot be stored", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const toasts = watchToasts();
    chooseFile(csvFile(CSV));
    await staged();
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    submit().click();
    await applied();
    expect(toasts()).toEqual(["error: Error saving credentials to local storage."]);
    expect(state.items).toHaveLength(3);
    expect(localStorage.getItem("selvaris_encrypted_db")).toBe(vault.records.selvaris_encrypted_db);
  });

  it("reads a file that is not UTF-8 as Windows-1252", async () => {
    chooseFile(csvFile(latin1("title,password,notes\nBanco,contraseña,Müller\n")));
    await staged();
    submit().click();
    await applied();
    expect(state.items.slice(1).map((i) => [i.title, i.value, i.notes])).toEqual([["Banco", "contraseña", "Müller"]]);
    expect(storedList()).toEqual(state.items);
  });

  it("an empty list of rows is applied and announced as 0", async () => {
    const toasts = watchToasts();
    chooseFile(csvFile("title,password\nlonely\n"));
    await staged();
    submit().click();
    await applied();
    expect(toasts()).toEqual(["success: ¡Se importaron 0 credenciales desde CSV!"]);
    expect(storedList()).toEqual(ITEMS);
  });
});

describe("applying a sealed backup", () => {
  const SAME_PIN_ITEMS = [{ id: "ov-7", type: "password", title: "Restored", value: "r" }];
  const samePinBackup = {
    canary: nodeSeal(CheckText, PIN),
    database: nodeSeal(JSON.stringify(SAME_PIN_ITEMS), PIN),
  };
  // A backup import ends by locking, after its writes and its notification.
  const locked = () => until(() => !state.isAuthenticated, "the lock");

  it.each<[string, typeof backup, string, unknown[], boolean]>([
    ["under another PIN: drops the recovery record", backup, "1357", BACKUP_ITEMS, false],
    // The record holds this very PIN, so the emergency key still resets the restored vault.
    ["under the open vault's PIN: keeps the recovery record", samePinBackup, PIN, SAME_PIN_ITEMS, true],
  ])("%s; replaces canary and list and locks", async (_name, file, pin, items, keepsRecovery) => {
    const toasts = watchToasts();
    chooseFile(jsonFile({ ...file, comment: "ignored" }));
    await staged();
    submit().click();
    await locked();

    const stored = storeSnapshot();
    expect(stored.selvaris_canary).toBe(JSON.stringify(file.canary));
    expect(stored.selvaris_encrypted_db).toBe(JSON.stringify(file.database));
    expect(stored.selvaris_recovery_enc).toBe(keepsRecovery ? vault.records.selvaris_recovery_enc : undefined);
    // The legacy list copy follows the restored list, never the replaced one.
    expect(stored.ov_encrypted_db).toBe(stored.selvaris_encrypted_db);
    expect(stored.ov_canary).toBe(LEGACY.ov_canary);
    // A backup that could not be opened here keeps the replaced vault aside until it opens.
    const previous = keepsRecovery ? undefined : { canary: vault.records.selvaris_canary, list: vault.records.selvaris_encrypted_db, recovery: vault.records.selvaris_recovery_enc };
    expect(stored.selvaris_previous_vault && JSON.parse(stored.selvaris_previous_vault)).toEqual(previous);
    expect(JSON.parse(nodeOpen(stored.selvaris_encrypted_db!, pin))).toEqual(items);
    expect(toasts()).toEqual(["success: JSON backup imported successfully.", "info: Session locked for security."]);
    expect(state).toMatchObject({ isAuthenticated: false, currentPIN: "", items: [] });
    expect(isActive("import-modal")).toBe(false);
    expect(isActive("login-screen")).toBe(true);
  });

  it("writes nothing when the vault locks while the backup is checked, and says so", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    chooseFile(jsonFile(samePinBackup));
    await staged();
    const before = storeSnapshot();
    const { applyImport } = await import("../../src/transfer/import");
    const applying = applyImport();
    el("btn-lock").click();
    const toasts = watchToasts();
    await applying;
    expect(storeSnapshot()).toEqual(before);
    expect(toasts()).toEqual(["error: Error processing import."]);
    expect(state.importedPayload).toBeUndefined();
  });

  it("puts the replaced canary back when the list cannot be written", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const toasts = watchToasts();
    chooseFile(jsonFile(backup));
    await staged();
    const before = storeSnapshot();
    refuseWrite(2);
    submit().click();
    await until(() => toasts().length > 0, "the error");

    expect(storeSnapshot()).toEqual(before);
    expect(toasts()).toEqual(["error: Error processing import."]);
    expect(state.isAuthenticated).toBe(true);
    expect(isActive("import-modal") && showsFile() && !submit().disabled).toBe(true);
  });
});

describe("a file replaced or removed while it is read", () => {
  it("applies only the file the dialog shows", async () => {
    const toasts = watchToasts();
    const readings = watchReadings();
    chooseFile(jsonFile("{oops", "first.json"));
    chooseFile(csvFile("title,password\nShown,2", "second.csv"));
    expect(submit().disabled).toBe(true);
    await until(() => readings() === 2, "both readings");
    expect(toasts()).toEqual([]);
    expect(showsFile() && fileName() === "second.csv").toBe(true);
    submit().click();
    await applied();
    expect(state.items.map((i) => i.title)).toEqual(["Mail", "Shown"]);
  });

  it("a file that cannot be read keeps its name, shows nothing and leaves nothing to apply", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const toasts = watchToasts();
    chooseFile(csvFile(CSV, "earlier.csv"));
    await staged();
    vi.spyOn(FileReader.prototype, "readAsArrayBuffer").mockImplementation(function (this: FileReader) {
      setTimeout(() => this.dispatchEvent(new ProgressEvent("error")));
    });
    chooseFile(csvFile("title,password\nA,1", "unreadable.csv"));
    await until(() => errors.mock.calls.length > 0, "the failed reading");
    expect(toasts()).toEqual([]);
    expect(showsFile() && fileName() === "unreadable.csv").toBe(true);
    expect(submit().disabled).toBe(true);
    submit().disabled = false; // even forced, the earlier file's content is not applied
    submit().click();
    await settle();
    expect(state.items).toEqual(ITEMS);
    expect(isActive("import-modal")).toBe(true);
  });

  it("forgets a reading that ends after its file was removed", async () => {
    const toasts = watchToasts();
    const readings = watchReadings();
    chooseFile(jsonFile("{oops"));
    el("btn-remove-import").click();
    await until(() => readings() === 1, "the reading");
    expect(toasts()).toEqual([]);
    expect(state.importedPayload).toBeUndefined();
    expect(submit().disabled).toBe(true);
  });
});
