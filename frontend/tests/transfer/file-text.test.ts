import { describe, expect, it } from "vitest";
import { fileText } from "../../src/transfer/file-text";

const utf8 = (text: string) => [...new TextEncoder().encode(text)];
const utf16le = (text: string) => [...text].flatMap((ch) => [ch.charCodeAt(0) & 0xff, ch.charCodeAt(0) >> 8]);
const utf16be = (text: string) => [...text].flatMap((ch) => [ch.charCodeAt(0) >> 8, ch.charCodeAt(0) & 0xff]);
// "contraseña,Ü" as a Western European spreadsheet saves it. Node's decoder reads the bytes
// 0x80-0x9F as Latin-1 where browsers read "€" and its neighbours; the browser and window
// tests import those.
const CP1252 = [0x63, 0x6f, 0x6e, 0x74, 0x72, 0x61, 0x73, 0x65, 0xf1, 0x61, 0x2c, 0xdc];

describe("fileText", () => {
  it.each<[string, number[], string | null]>([
    ["UTF-8", utf8("contraseña,🔐"), "contraseña,🔐"],
    ["UTF-8 with its byte-order mark, which is dropped", [0xef, 0xbb, 0xbf, ...utf8("título")], "título"],
    ["UTF-16LE with its byte-order mark", [0xff, 0xfe, ...utf16le("año,ß")], "año,ß"],
    ["UTF-16BE with its byte-order mark", [0xfe, 0xff, ...utf16be("año,ß")], "año,ß"],
    ["bytes that are not UTF-8: Windows-1252", CP1252, "contraseña,Ü"],
    ["an empty file", [], ""],
    ["a PNG's first bytes", [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d], null],
    ["UTF-16LE without its byte-order mark", utf16le("title,password"), null],
    ["a NUL in otherwise good UTF-8", utf8("a,b\0c"), null],
  ])("%s", (_name, bytes, text) => {
    expect(fileText(new Uint8Array(bytes))).toBe(text);
  });
});
