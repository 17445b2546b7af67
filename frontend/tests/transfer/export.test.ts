import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bootPage, unlockedState } from "../support/page";
import { el, settle, watchToasts } from "../support/pin-flows";

const ITEMS = [{ id: "ov-1", type: "password", title: "Mail <b>", value: 'p"w', updatedAt: "2026-01-01T00:00:00.000Z" }];
const CSV =
  "title,type,website,username,password,notes,db_host,db_port,db_name,db_user\n" +
  '"Mail <b>","password","","","p""w","","","","",""';
// Late in the day in UTC: the file name takes the UTC date, not a local one.
const NAME = "selvaris-vault-export-2026-03-09.csv";

async function openVault(): Promise<void> {
  await unlockedState(ITEMS, "2580");
}

/** Stands in for the browser's object URLs and the link's click, which jsdom has not. */
function fakeDownload() {
  const created: Blob[] = [];
  const clicked: Array<{ href: string; download: string; attached: boolean }> = [];
  URL.createObjectURL = vi.fn((blob: Blob) => (created.push(blob), "blob:diviv/1"));
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    clicked.push({ href: this.href, download: this.download, attached: this.isConnected });
  });
  return { created, clicked };
}

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date("2026-03-09T23:59:30.000Z"));
  await bootPage({ storage: { selvaris_canary: "x" } });
  delete window.host;
});
afterEach(() => {
  vi.useRealTimers();
  delete window.host;
});

describe("export through the host's save step", () => {
  it.each<[string, () => Promise<string>, string[]]>([
    ["a saved path is announced as plain text", async () => "/home/ana/<vault>.csv", ["success: Archivo CSV exportado exitosamente en:\n/home/ana/<vault>.csv"]],
    ["a cancelled dialog shows nothing", async () => "", []],
    ["a refusal from the host", async () => Promise.reject(new Error("Permission denied")), ["error: Error exporting CSV file."]],
  ])("%s, and never downloads", async (_name, reply, toastsAfter) => {
    await openVault();
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const download = fakeDownload();
    const SaveFile = vi.fn(reply);
    window.host = { main: { App: { SaveFile } } };
    const toasts = watchToasts();

    el("btn-export").click();
    await settle();

    expect(SaveFile).toHaveBeenCalledExactlyOnceWith(NAME, CSV);
    expect(toasts()).toEqual(toastsAfter);
    expect(download.clicked).toEqual([]);
    if (toastsAfter[0]?.startsWith("error")) expect(String(errors.mock.calls[0])).toContain("Permission denied");
  });

  it("does nothing while locked", async () => {
    const SaveFile = vi.fn(async () => "/x.csv");
    window.host = { main: { App: { SaveFile } } };
    const toasts = watchToasts();
    el("btn-export").click();
    await settle();
    expect(SaveFile).not.toHaveBeenCalled();
    expect(toasts()).toEqual([]);
  });
});

describe("export without the host's save step", () => {
  it.each<[string, Window["host"]]>([
    ["no bridge", undefined],
    ["no package entry", {}],
    ["no App", { main: {} }],
    ["no SaveFile", { main: { App: {} } }],
  ])("%s: a browser download of the same text", async (_name, host) => {
    await openVault();
    if (host) window.host = host;
    const { created, clicked } = fakeDownload();
    const toasts = watchToasts();

    el("btn-export").click();
    await settle();

    expect(created).toHaveLength(1);
    expect(created[0]!.type).toBe("text/csv;charset=utf-8;");
    expect(await created[0]!.text()).toBe(CSV);
    expect(clicked).toEqual([{ href: "blob:diviv/1", download: NAME, attached: true }]);
    expect(document.querySelectorAll("a[download]")).toHaveLength(0);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:diviv/1");
    expect(toasts()).toEqual([`success: Archivo CSV exportado como ${NAME} (guardado en Descargas).`]);
  });

  it("reports a download that cannot start", async () => {
    await openVault();
    vi.spyOn(console, "error").mockImplementation(() => {});
    URL.createObjectURL = vi.fn(() => {
      throw new Error("no blobs here");
    });
    const toasts = watchToasts();
    el("btn-export").click();
    await settle();
    expect(toasts()).toEqual(["error: Error exporting CSV file."]);
  });
});
