// An import file's bytes as the text its writer meant. Pure logic, no DOM.

const startsWith = (bytes: Uint8Array, ...head: number[]) => head.every((b, i) => bytes[i] === b);

/**
 * The file's text, read as browsers read legacy text: a byte-order mark chooses its Unicode
 * encoding (and is dropped); otherwise UTF-8 when the bytes are valid UTF-8, else Windows-1252,
 * which is how spreadsheets in Western European locales save CSV. Null when the text holds
 * NUL: no CSV or JSON text does, while images, archives and UTF-16 without its mark do.
 */
export function fileText(bytes: Uint8Array): string | null {
  let text: string;
  if (startsWith(bytes, 0xff, 0xfe)) text = new TextDecoder("utf-16le").decode(bytes);
  else if (startsWith(bytes, 0xfe, 0xff)) text = new TextDecoder("utf-16be").decode(bytes);
  else if (startsWith(bytes, 0xef, 0xbb, 0xbf)) text = new TextDecoder("utf-8").decode(bytes);
  else {
    try {
      text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    } catch {
      text = new TextDecoder("windows-1252").decode(bytes);
    }
  }
  return text.includes("\0") ? null : text;
}
