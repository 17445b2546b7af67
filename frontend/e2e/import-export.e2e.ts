import { describe, expect, it } from "vitest";
import { readFile } from "node:fs/promises";
import { csvToCredentials } from "../src/transfer/import-model";
import { CheckText, type Credential } from "../src/vault/store";
import { nodeVault } from "../tests/support/pin-flows";
import { openPage } from "./support/browser";
import { storedItems, toast, unlockStoredVault } from "./support/vault";

const PIN = "2580";
const ITEMS = [{ id: "ov-1", type: "database", title: "Prod", value: "s3cret", dbHost: "db.local", dbPort: 5432, dbName: "app", dbUser: "admin" }];
const vault = nodeVault(PIN, "SELV-AAAA-BBBB-CCCC-DDDD", ITEMS, CheckText);

const CSV = [
  "name,url,username,password,notes",
  'Git,https://git.example,ana,"p""w,1","first line',
  'second line"',
  "Ñandú 🔐,https://n.example,  bob  ,pw2,",
].join("\r\n");

/** The text as a spreadsheet in a Western European locale saves it: one byte a character. */
const windows1252 = (text: string) => Buffer.from(text.replace(/€/g, "\x80"), "latin1");

const FIELDS = ["type", "title", "website", "username", "value", "notes", "dbHost", "dbPort", "dbName", "dbUser"] as const;
const pick = (c: Partial<Credential>) => FIELDS.map((f) => String(c[f] ?? ""));

describe("import and export in Chromium", () => {
  it("imports a CSV file, exports the vault through the host and reads back the same records", async () => {
    const { page, baseUrl, consoleErrors } = await openPage();
    // The desktop host's bridge, standing in: it keeps what the page asks it to save.
    await page.addInitScript(() => {
      const saved: Array<[string, string]> = [];
      Object.assign(window, {
        savedFiles: saved,
        host: { main: { App: { SaveFile: async (name: string, csv: string) => (saved.push([name, csv]), `/home/ana/${name}`) } } },
      });
    });
    await unlockStoredVault(page, baseUrl, vault);

    await page.click("#btn-import");
    await page.setInputFiles("#import-file-input", { name: "vault.csv", mimeType: "text/csv", buffer: Buffer.from(CSV, "utf8") });
    expect(await page.textContent("#import-file-name")).toBe("vault.csv");
    await page.waitForSelector("#import-btn-submit:not([disabled])");
    await page.click("#import-btn-submit");
    await toast(page, "success", "¡Se importaron 2 credenciales desde CSV!");
    expect(await page.evaluate(() => document.getElementById("import-modal")!.classList.contains("active"))).toBe(false);

    const items = await storedItems(page, PIN);
    expect(items.map(pick)).toEqual([
      pick(ITEMS[0]!),
      ["password", "Git", "https://git.example", "ana", 'p"w,1', "first line\r\nsecond line", "", "", "", ""],
      ["password", "Ñandú 🔐", "https://n.example", "bob", "pw2", "", "", "", "", ""],
    ]);

    await page.click("#btn-export");
    await toast(page, "success", "Archivo CSV exportado exitosamente en:");
    const saved = await page.evaluate(() => (window as unknown as { savedFiles: Array<[string, string]> }).savedFiles);
    expect(saved).toHaveLength(1);
    const [name, csv] = saved[0]!;
    expect(name).toMatch(/^selvaris-vault-export-\d{4}-\d{2}-\d{2}\.csv$/);
    expect(await page.textContent("#toast-container .toast.success:last-child .toast-message")).toBe(
      `Archivo CSV exportado exitosamente en:\n/home/ana/${name}`,
    );
    const back = csvToCredentials(csv, () => "id", () => "now")!;
    expect(back.map(pick)).toEqual(items.map(pick));

    // Without the bridge the same text goes to a browser download.
    await page.evaluate(() => delete (window as { host?: unknown }).host);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#btn-export")]);
    expect(download.suggestedFilename()).toBe(name);
    expect(await readFile((await download.path())!, "utf8")).toBe(csv);
    await toast(page, "success", "(guardado en Descargas).");

    expect(consoleErrors).toEqual([]);
  });

  it("reads a Windows-1252 file in its encoding, and a kind text only names its card's class", async () => {
    const { page, baseUrl, consoleErrors } = await openPage();
    await unlockStoredVault(page, baseUrl, vault);
    const csv = [
      "name,type,password,notes",
      "Banco,password,contraseña,cuesta 5 €",
      "Overlay,x modal-overlay active,pw1,",
      "Hidden,x hidden,pw2,",
    ].join("\r\n");
    await page.click("#btn-import");
    await page.setInputFiles("#import-file-input", { name: "hoja.csv", mimeType: "text/csv", buffer: windows1252(csv) });
    await page.waitForSelector("#import-btn-submit:not([disabled])");
    await page.click("#import-btn-submit");
    await toast(page, "success", "¡Se importaron 3 credenciales desde CSV!");

    const items = await storedItems(page, PIN);
    expect(items.slice(1).map((i) => [i.title, i.type, i.value, i.notes])).toEqual([
      ["Banco", "password", "contraseña", "cuesta 5 €"],
      ["Overlay", "x modal-overlay active", "pw1", ""],
      ["Hidden", "x hidden", "pw2", ""],
    ]);
    // Each card is shown in the grid at a card's size, and the page still takes clicks.
    const view = page.viewportSize()!;
    for (const title of ["Overlay", "Hidden"]) {
      const card = page.locator(".credential-card", { hasText: title });
      expect(await card.isVisible()).toBe(true);
      const box = (await card.boundingBox())!;
      expect(box.width * box.height).toBeLessThan((view.width * view.height) / 4);
    }
    await page.click("#btn-add-item");
    await page.waitForSelector("#item-modal.active");
    expect(consoleErrors).toEqual([]);
  });
});
