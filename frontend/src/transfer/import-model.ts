// What an import file becomes: CSV rows as new credentials, and the test of a sealed backup.
// Pure logic, no DOM.
import { readCsv } from "./csv";
import { base64ToBytes } from "../vault/sealing";
import type { Credential, DivivBackup } from "../vault/store";

export type ImportField = "title" | "type" | "website" | "username" | "value" | "notes" | "dbHost" | "dbPort" | "dbName" | "dbUser";

const has = (...parts: string[]) => (cell: string) => parts.some((p) => cell.includes(p));

interface HeaderRule {
  field: ImportField;
  /** Whole header cells that name the field. */
  names: readonly string[];
  /** The looser test for cells no field is named by. */
  matches: (cell: string) => boolean;
}

/** The words a field's header cell contains, and their usual whole forms as further names. */
const rule = (field: ImportField, words: string[], wholeForms: string[] = []): HeaderRule => ({
  field,
  names: [...words, ...wholeForms],
  matches: has(...words),
});

/** How each field recognises its header cell (trimmed and lower-cased). */
const HEADER_RULES: readonly HeaderRule[] = [
  rule("title", ["name", "title", "sitio"]),
  { field: "type", names: ["type", "tipo"], matches: (cell) => cell === "type" || cell.includes("tipo") },
  rule("website", ["url", "website", "login_uri"]),
  rule("username", ["user", "login", "cuenta"], ["username", "login_username"]),
  rule("value", ["pass", "secret", "clave", "value"], ["password", "login_password"]),
  // Some managers keep notes, and a secure note's whole content, in a column named "extra".
  rule("notes", ["note", "nota"], ["notes", "extra"]),
  rule("dbHost", ["host"], ["db_host"]),
  rule("dbPort", ["port"], ["db_port"]),
  rule("dbName", ["db_name", "esquema"]),
  rule("dbUser", ["db_user"]),
];

export type ColumnMap = Partial<Record<ImportField, number>>;

/**
 * Each field's column. A cell that is one of a field's names gives that field its column, and
 * no other field takes it: otherwise "login_uri" would pass for the user name and "username"
 * for the title, and the columns really named so would be lost. The fields still without a
 * column then take the first other cell from the left that passes their looser test; one such
 * cell may serve several fields (a lone "hostname" is title and host).
 */
export function findColumns(header: readonly string[]): ColumnMap {
  const cells = header.map((c) => c.trim().toLowerCase());
  const columns: ColumnMap = {};
  const named = new Set<number>();
  for (const { field, names } of HEADER_RULES) {
    const at = cells.findIndex((cell) => names.includes(cell));
    if (at < 0) continue;
    columns[field] = at;
    named.add(at);
  }
  for (const { field, matches } of HEADER_RULES) {
    if (columns[field] !== undefined) continue;
    const at = cells.findIndex((cell, i) => !named.has(i) && matches(cell));
    if (at >= 0) columns[field] = at;
  }
  return columns;
}

/**
 * One row (at least two cells) as a new credential, members in a fixed order. A cell that the
 * row is too short to hold leaves its member out; for type and title it counts as empty.
 */
export function rowToCredential(row: readonly string[], columns: ColumnMap, id: string, now: () => string): Credential {
  const cell = (field: ImportField): string | undefined => {
    const at = columns[field];
    return at === undefined ? undefined : row[at];
  };
  // A member for a column the header names, absent when the row is short; "" without a column.
  const columnCell = (field: ImportField): string | undefined => (columns[field] === undefined ? "" : cell(field));

  const type = cell("type") || (columns.dbHost !== undefined ? "database" : "password");
  let title = cell("title");
  if (!title) title = columns.website !== undefined ? cell("website") || "Unnamed Credential" : "Cuenta Importada CSV";

  const record: Record<string, string | undefined> = {
    id,
    type,
    title,
    website: columnCell("website"),
    username: columnCell("username"),
    value: columns.value !== undefined ? cell("value") : row[row.length - 1],
    notes: columns.notes !== undefined ? cell("notes") : "Importado desde CSV",
    dbHost: columnCell("dbHost"),
    dbPort: columnCell("dbPort"),
    dbName: columnCell("dbName"),
    dbUser: columnCell("dbUser"),
    createdAt: now(),
    updatedAt: now(),
  };
  for (const key of Object.keys(record)) if (record[key] === undefined) delete record[key];
  return record as unknown as Credential;
}

/**
 * The new credentials of a CSV file, in file order, or null when it has no row after its
 * header. Rows of fewer than two cells are skipped; nothing is compared with the vault.
 */
export function csvToCredentials(text: string, newId: () => string, now: () => string): Credential[] | null {
  const records = readCsv(text);
  if (records.length < 2) return null;
  const columns = findColumns(records[0]!);
  return records
    .slice(1)
    .filter((row) => row.length >= 2)
    .map((row) => rowToCredential(row, columns, newId(), now));
}

function isEnvelope(value: unknown): boolean {
  if (typeof value !== "object" || value === null) return false;
  const env = value as Record<string, unknown>;
  return (["salt", "iv", "ciphertext"] as const).every((name) => {
    const text = env[name];
    if (typeof text !== "string" || text.trim() === "") return false;
    try {
      base64ToBytes(text);
      return true;
    } catch {
      return false;
    }
  });
}

/**
 * A backup the import may write: `canary` and `database` both envelopes. Anything less would
 * replace the vault with records no PIN opens. Throws on a null, as reading its members would.
 */
export function isDivivBackup(parsed: unknown): parsed is DivivBackup {
  const { canary, database } = parsed as Record<string, unknown>;
  return isEnvelope(canary) && isEnvelope(database);
}
