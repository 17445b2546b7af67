// CSV writing (the export) and reading (the import). Pure text work, no DOM.
import type { Credential } from "../vault/store";

/** One field, always quoted; inner quotes doubled. Commas and line breaks stay as they are. */
export function quoteCsvField(value: unknown): string {
  if (value === undefined || value === null) return '""';
  return `"${String(value).replace(/"/g, '""')}"`;
}

/** Rows of fields joined by "," and "\n", every field quoted, no line feed after the last row. */
function writeCsv(header: readonly string[], rows: ReadonlyArray<readonly unknown[]>): string {
  return [header.join(","), ...rows.map((row) => row.map(quoteCsvField).join(","))].join("\n");
}

/** The export's columns, in file order, with the record field each is written from. */
const CSV_COLUMNS = [
  ["title", "title"],
  ["type", "type"],
  ["website", "website"],
  ["username", "username"],
  ["password", "value"],
  ["notes", "notes"],
  ["db_host", "dbHost"],
  ["db_port", "dbPort"],
  ["db_name", "dbName"],
  ["db_user", "dbUser"],
] as const;

const isBlank = (v: unknown) => v === undefined || v === null || v === "";

/** The export file's text: every item, all ten columns whatever its kind. */
export function credentialsToCsv(items: readonly Credential[]): string {
  const rows = items.map((item) =>
    CSV_COLUMNS.map(([, field]) => {
      const v = item[field];
      if (field === "type") return isBlank(v) ? "password" : String(v);
      if (field === "dbPort" && v === 0) return "";
      return isBlank(v) ? "" : String(v);
    }),
  );
  return writeCsv(CSV_COLUMNS.map(([name]) => name), rows);
}

/** A cell's characters, each marked as written inside quotes or not, so trimming can spare quoted text. */
interface CellBuilder {
  text: string[];
  quoted: boolean[];
}

const WHITE = /\s/; // the same set as String.prototype.trim

function finishCell(cell: CellBuilder): string {
  let start = 0;
  let end = cell.text.length;
  while (start < end && !cell.quoted[start] && WHITE.test(cell.text[start]!)) start++;
  while (end > start && !cell.quoted[end - 1] && WHITE.test(cell.text[end - 1]!)) end--;
  return cell.text.slice(start, end).join("");
}

const newCell = (): CellBuilder => ({ text: [], quoted: [] });

/**
 * Reads one record that starts at lines[first]. Only a quote that opens its cell (the cell's
 * first non-blank character) starts a quoted value: passwords hold quotes, and hand-made files
 * leave them unquoted, so any other quote is text. A quoted value still open at a line's end
 * carries the cell on to the next line, its line break included; after its closing quote the
 * rest of the cell is plain text again. With `singleLine`, the line's end closes the record
 * whatever is open. Returns null when a quote is still open at the end of the text.
 */
function readRecord(
  lines: readonly string[],
  breaks: readonly string[],
  first: number,
  singleLine: boolean,
): { cells: string[]; next: number } | null {
  const cells: string[] = [];
  let cell = newCell();
  let cellStarted = false;
  let inQuotes = false;
  const add = (ch: string) => {
    cell.text.push(ch);
    cell.quoted.push(inQuotes);
  };
  for (let at = first; at < lines.length; at++) {
    const line = lines[at]!;
    for (let i = 0; i < line.length; i++) {
      const ch = line[i]!;
      if (inQuotes && ch === '"') {
        if (line[i + 1] === '"') {
          add('"');
          i++;
        } else {
          inQuotes = false;
        }
      } else if (ch === '"' && !cellStarted) {
        inQuotes = true;
        cellStarted = true;
      } else if (ch === "," && !inQuotes) {
        cells.push(finishCell(cell));
        cell = newCell();
        cellStarted = false;
      } else {
        add(ch);
        if (!WHITE.test(ch)) cellStarted = true;
      }
    }
    if (!inQuotes || singleLine) {
      cells.push(finishCell(cell));
      return { cells, next: at + 1 };
    }
    for (const ch of breaks[at] ?? "") add(ch);
  }
  return null;
}

/** One physical line as its trimmed cells (at least one); a quote left open runs to the line's end. */
export function splitCsvLine(line: string): string[] {
  return readRecord([line], [], 0, true)!.cells;
}

/**
 * The records of a CSV text, blank lines left out. Lines end at LF or CR LF, and a lone CR is
 * text; only a text with no LF at all ends its lines at CR, as older spreadsheets write them.
 * A quoted field may span lines, as the export writes values with line breaks,
 * and keeps its content exactly; only unquoted white space at a cell's edges is trimmed.
 * A quote that does not open its cell is part of the text.
 * A quote that never closes before the end of the text is read as its line alone.
 */
export function readCsv(text: string): string[][] {
  const parts = text.split(text.includes("\n") ? /(\r?\n)/ : /(\r)/);
  const lines: string[] = [];
  const breaks: string[] = [];
  for (let i = 0; i < parts.length; i += 2) {
    lines.push(parts[i]!);
    breaks.push(parts[i + 1] ?? "");
  }
  const records: string[][] = [];
  // Once a quote has run open to the end, every later line is read on its own: each of them
  // ended inside quotes when entered inside quotes, so any later quote left open at a line's
  // end runs to the end as well, and looking for its close again would scan that tail once
  // per line.
  let openToEnd = false;
  let at = 0;
  while (at < lines.length) {
    if (lines[at]!.trim() === "") {
      at++;
      continue;
    }
    let record = openToEnd ? null : readRecord(lines, breaks, at, false);
    if (record === null) {
      openToEnd = true;
      record = readRecord(lines, breaks, at, true)!;
    }
    records.push(record.cells);
    at = record.next;
  }
  return records;
}
