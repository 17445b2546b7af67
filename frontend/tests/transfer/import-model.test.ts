import { describe, expect, it } from "vitest";
import { credentialsToCsv } from "../../src/transfer/csv";
import { csvToCredentials, findColumns, isDivivBackup, rowToCredential } from "../../src/transfer/import-model";
import type { Credential } from "../../src/vault/store";

const NOW = "2026-03-09T10:00:00.000Z";
const now = () => NOW;
const ids = () => {
  let n = 0;
  return () => `ov-${++n}`;
};
const EXPORT_HEADER = ["title", "type", "website", "username", "password", "notes", "db_host", "db_port", "db_name", "db_user"];

describe("findColumns", () => {
  it.each<[string, string[], ReturnType<typeof findColumns>]>([
    [
      "the export's header",
      EXPORT_HEADER,
      { title: 0, type: 1, website: 2, username: 3, value: 4, notes: 5, dbHost: 6, dbPort: 7, dbName: 8, dbUser: 9 },
    ],
    // A column named for a field is that field's alone, so "username" is no title and "login_uri" no user name.
    ["url, username, password: no title column", ["url", "username", "password"], { website: 0, username: 1, value: 2 }],
    ["login_uri, login_username, login_password: each its own field", ["login_uri", "login_username", "login_password"], { website: 0, username: 1, value: 2 }],
    ["a named column is passed over by the looser tests", ["username", "user_name", "db_user"], { username: 0, title: 1, dbUser: 2 }],
    ["cells are trimmed and lower-cased", [" TYPE ", "Nombre del Sitio", "Clave"], { type: 0, title: 1, value: 2 }],
    ["type must be exact; tipo is a substring", ["types", "tipo_de_cuenta"], { type: 1, username: 1 }],
    ["hostname is a title and a host", ["hostname", "Port", "esquema", "NOTAS"], { title: 0, dbHost: 0, dbPort: 1, dbName: 2, notes: 3 }],
    ["nothing matches", ["foo", "bar"], {}],
  ])("%s", (_name, header, columns) => {
    expect(findColumns(header)).toEqual(columns);
  });
});

describe("other managers' and browsers' layouts", () => {
  const FIELDS = ["type", "title", "website", "username", "value", "notes"] as const;
  const DEFAULT_NOTES = "Importado desde CSV";

  // Each row read under its header gives, in FIELDS order:
  it.each<[string, string, string[]]>([
    [
      "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp",
      ",1,login,Mail,my note,,0,https://mail.example,ana@example.com,pw1,",
      ["login", "Mail", "https://mail.example", "ana@example.com", "pw1", "my note"],
    ],
    [
      "url,username,password,totp,extra,name,grouping,fav",
      'https://git.example,ana,pw2,,"root pw: x9, on host h",Git,Work,0',
      ["password", "Git", "https://git.example", "ana", "pw2", "root pw: x9, on host h"],
    ],
    ["login_uri,login_username,login_password", "https://x.example,bob,pw3", ["password", "https://x.example", "https://x.example", "bob", "pw3", DEFAULT_NOTES]],
    ["url,username,password", "https://y.example,eve,pw4", ["password", "https://y.example", "https://y.example", "eve", "pw4", DEFAULT_NOTES]],
    ["name,url,username,password,note", "Shop,https://shop.example,carla,pw5,n", ["password", "Shop", "https://shop.example", "carla", "pw5", "n"]],
    ["Sitio,Cuenta,Clave,Nota,Tipo", "Banco,dani,pw6,nota,Password", ["Password", "Banco", "", "dani", "pw6", "nota"]],
  ])("%s", (header, row, expected) => {
    const [item] = csvToCredentials(`${header}\n${row}`, ids(), now)!;
    expect(FIELDS.map((f) => item![f])).toEqual(expected);
  });
});

describe("rowToCredential", () => {
  // JSON text, so the members' order is compared too.
  const build = (header: string[], row: string[]) => JSON.stringify(rowToCredential(row, findColumns(header), "ov-1", now));
  const record = (fields: Record<string, string>) => JSON.stringify({ id: "ov-1", ...fields, createdAt: NOW, updatedAt: NOW });
  const blankDb = { dbHost: "", dbPort: "", dbName: "", dbUser: "" };

  it.each<[string, string[], string[], Record<string, string>]>([
    [
      "a full export row, port as text",
      EXPORT_HEADER,
      ["DB", "database", "", "", "pw", "n", "h", "5432", "app", "u"],
      { type: "database", title: "DB", website: "", username: "", value: "pw", notes: "n", dbHost: "h", dbPort: "5432", dbName: "app", dbUser: "u" },
    ],
    ["a short row leaves its missing members out", EXPORT_HEADER, ["Mail", "Password"], { type: "Password", title: "Mail" }],
    [
      "two empty cells: the fallbacks",
      ["title", "password"],
      ["", ""],
      { type: "password", title: "Cuenta Importada CSV", website: "", username: "", value: "", notes: "Importado desde CSV", ...blankDb },
    ],
    [
      "an empty title takes the website",
      ["name", "url", "password"],
      ["", "https://x", "p"],
      { type: "password", title: "https://x", website: "https://x", username: "", value: "p", notes: "Importado desde CSV", ...blankDb },
    ],
    [
      "no title and no website",
      ["name", "url", "password"],
      ["", "", "p"],
      { type: "password", title: "Unnamed Credential", website: "", username: "", value: "p", notes: "Importado desde CSV", ...blankDb },
    ],
    [
      "a host column makes it a database; without a value column the last cell is the value",
      ["title", "db_host", "notes"],
      ["A", "h", "", "extra"],
      { type: "database", title: "A", website: "", username: "", value: "extra", notes: "", dbHost: "h", dbPort: "", dbName: "", dbUser: "" },
    ],
  ])("%s", (_name, header, row, fields) => {
    expect(build(header, row)).toBe(record(fields));
  });
});

describe("csvToCredentials", () => {
  it.each(["", "title,password", "title,password\n\n  \n"])("%j has no rows: null", (text) => {
    expect(csvToCredentials(text, ids(), now)).toBeNull();
  });

  it("skips rows of one cell and numbers the rest in file order", () => {
    const items = csvToCredentials('title,password\nlonely\nA,1\n"B, quoted"\nC,3', ids(), now)!;
    expect(items.map((i) => [i.id, i.title, i.value])).toEqual([
      ["ov-1", "A", "1"],
      ["ov-2", "C", "3"],
    ]);
  });

  it("a stray quote in an unquoted cell keeps to its row and stays in the value", () => {
    const text = 'title,username,password,notes\nA,ana,pa"ss1,first note\nB,bob,pw2,\nC,cid,pw"3"x,n\nD,dan,pw4,';
    const items = csvToCredentials(text, ids(), now)!;
    expect(items.map((i) => [i.title, i.username, i.value, i.notes])).toEqual([
      ["A", "ana", 'pa"ss1', "first note"],
      ["B", "bob", "pw2", ""],
      ["C", "cid", 'pw"3"x', "n"],
      ["D", "dan", "pw4", ""],
    ]);
  });

  it("reads back every field the export wrote, unchanged", () => {
    const items: Credential[] = [
      {
        id: "x",
        type: "apikey",
        title: ' "Quoted", title ',
        website: "https://a.example/?q=1,2",
        username: "  ana  ",
        value: 'p"a,s\ns',
        notes: "line 1\r\nline 2\n\n",
        dbHost: "h",
        dbPort: "5432",
        dbName: "ñ 🔐",
        dbUser: "\t",
      },
      { id: "y", type: "Login", title: "second", value: "," },
    ];
    const back = csvToCredentials(credentialsToCsv(items), ids(), now)!;
    const fields = ["type", "title", "website", "username", "value", "notes", "dbHost", "dbPort", "dbName", "dbUser"] as const;
    const pick = (c: Credential) => fields.map((f) => c[f] ?? "");
    expect(back.map(pick)).toEqual(items.map(pick));
  });
});

describe("isDivivBackup", () => {
  const env = { salt: "AAAAAAAAAAAAAAAAAAAAAA==", iv: "AAAAAAAAAAAAAAAA", ciphertext: "AAAAAAAAAAAAAAAAAAAAAA==" };
  it.each<[string, unknown, boolean]>([
    ["two envelopes, extra members ignored", { canary: env, database: { ...env, more: 1 }, note: "x" }, true],
    ["a null canary", { canary: null, database: env }, false],
    ["no database", { canary: env }, false],
    ["empty objects", { canary: {}, database: {} }, false],
    ["a member that is not base64", { canary: env, database: { ...env, iv: "@@@@" } }, false],
    ["an empty member", { canary: { ...env, salt: "" }, database: env }, false],
    ["a member that is a number", { canary: env, database: { ...env, ciphertext: 5 } }, false],
    ["envelopes as JSON texts", { canary: JSON.stringify(env), database: JSON.stringify(env) }, false],
    ["a number", 5, false],
    ["an array", [env, env], false],
  ])("%s: %s", (_name, parsed, ok) => {
    expect(isDivivBackup(parsed)).toBe(ok);
  });

  it("throws on null, like reading its members would", () => {
    expect(() => isDivivBackup(null)).toThrow();
  });
});
