import { describe, expect, it } from "vitest";
import { credentialsToCsv, quoteCsvField, readCsv, splitCsvLine } from "../../src/transfer/csv";
import type { Credential } from "../../src/vault/store";

const HEADER = "title,type,website,username,password,notes,db_host,db_port,db_name,db_user";

describe("quoteCsvField", () => {
  it.each<[unknown, string]>([
    [undefined, '""'],
    [null, '""'],
    ["", '""'],
    ['say "hi"', '"say ""hi"""'],
    ["a,b", '"a,b"'],
    ["line\r\nbreak", '"line\r\nbreak"'],
    [0, '"0"'],
  ])("%j is written as %j", (value, expected) => {
    expect(quoteCsvField(value)).toBe(expected);
  });
});

describe("credentialsToCsv", () => {
  it("writes the header alone for an empty list, with no line feed", () => {
    expect(credentialsToCsv([])).toBe(HEADER);
  });

  it("writes all ten quoted fields for every kind, in list order", () => {
    const items: Credential[] = [
      { id: "1", type: "password", title: "Mail", website: "https://m", username: "ana", value: 'p"w,1', notes: "a\nb", updatedAt: "x" },
      { id: "2", type: "database", title: "DB", value: "s", dbHost: "h", dbPort: 5432, dbName: "n", dbUser: "u" },
    ];
    expect(credentialsToCsv(items)).toBe(
      `${HEADER}\n` +
        '"Mail","password","https://m","ana","p""w,1","a\nb","","","",""\n' +
        '"DB","database","","","s","","h","5432","n","u"',
    );
  });

  it.each<[string, Partial<Credential>, string]>([
    ["a missing type", { type: undefined }, '"t","password","","","","","","","",""'],
    ["an imported type text", { type: "Login" }, '"t","Login","","","","","","","",""'],
    ["port 0 as a number", { dbPort: 0 }, '"t","password","","","","","","","",""'],
    ["port 0 as a text", { dbPort: "0" }, '"t","password","","","","","","0","",""'],
    ["a negative port", { dbPort: -1 }, '"t","password","","","","","","-1","",""'],
  ])("%s", (_name, fields, row) => {
    const item = { id: "1", type: "password", title: "t", ...fields } as Credential;
    expect(credentialsToCsv([item])).toBe(`${HEADER}\n${row}`);
  });
});

describe("readCsv", () => {
  it.each<[string, string, string[][]]>([
    ["plain cells, trimmed", " a , b \n c,d", [["a", "b"], ["c", "d"]]],
    ["a quoted comma", '"a,b",c', [["a,b", "c"]]],
    ["a doubled quote inside quotes", '"a""b",c', [['a"b', "c"]]],
    // A quote that does not open its cell is text, as in a hand-typed password.
    ["a doubled quote outside quotes is kept", 'a""b,c', [['a""b', "c"]]],
    ["quotes inside unquoted cells", 'ab"c,d"e,f', [['ab"c', 'd"e', "f"]]],
    ["a quote inside a cell does not take the next comma", 'pa"ss,first note', [['pa"ss', "first note"]]],
    ["two quotes inside a cell", 'ab"c"d,e', [['ab"c"d', "e"]]],
    ["text after a closing quote is plain, its quotes too", '"ab" c"d",e', [['ab c"d"', "e"]]],
    ["spaces inside quotes are kept, outside trimmed", '  "  a  "  ,b', [["  a  ", "b"]]],
    ["a line feed inside quotes", '"x\ny",z\nq,r', [["x\ny", "z"], ["q", "r"]]],
    ["CR LF inside quotes and as line ends", '"x\r\ny",z\r\nq,r\r\n', [["x\r\ny", "z"], ["q", "r"]]],
    ["blank lines are dropped, not inside quotes", 'a,b\n\n \t \n"c\n\n",d', [["a", "b"], ["c\n\n", "d"]]],
    ["a quote open at the end reads its line alone", 'h,v\n"abc, def\nx,y', [["h", "v"], ["abc, def"], ["x", "y"]]],
    ["later quotes left open at line ends read their lines alone too", '"open\na","\nb,c', [["open"], ['a"', ""], ["b", "c"]]],
    // Only a quote that opens its cell may run past the line's end.
    ["a quote opening a cell after blanks spans lines", 'a,  "x\ny"  ,b', [["a", "x\ny", "b"]]],
    ["a stray quote inside an unquoted cell stays on its line", 'a,pa"ss,c\nd,e"f\ng,h', [["a", 'pa"ss', "c"], ["d", 'e"f'], ["g", "h"]]],
    ["a quote after a quoted value stays on its line", '"a"b"c\nd,e"f\ng,h', [['ab"c'], ["d", 'e"f'], ["g", "h"]]],
    ["a byte-order mark is trimmed", "\uFEFFtitle,type", [["title", "type"]]],
    ["an empty text", "", []],
  ])("%s", (_name, text, expected) => {
    expect(readCsv(text)).toEqual(expected);
  });
});

describe("readCsv line ends", () => {
  it.each<[string, string, string[][]]>([
    ["LF", "h,v\na,b\n", [["h", "v"], ["a", "b"]]],
    ["CR LF", "h,v\r\na,b\r\n", [["h", "v"], ["a", "b"]]],
    ["CR alone, in a text with no LF", "h,v\ra,b\r", [["h", "v"], ["a", "b"]]],
    ["CR alone, blank lines dropped", "h,v\r\r \t\ra,b", [["h", "v"], ["a", "b"]]],
    ["CR alone, a quoted value across one", 'h,v\r"x\ry",z\rq,r', [["h", "v"], ["x\ry", "z"], ["q", "r"]]],
    ["CR alone, a quote open at the end", 'h,v\r"abc, def\rx,y', [["h", "v"], ["abc, def"], ["x", "y"]]],
    ["a CR in a text with LF line ends is text", "h,v\na,b\rc,d", [["h", "v"], ["a", "b\rc", "d"]]],
    ["a CR inside quotes in a text with LF line ends", 'h,v\n"a\rb",c', [["h", "v"], ["a\rb", "c"]]],
    ["CR and LF line ends mixed: only LF ends a line", "h,v\ra,b\nc,d", [["h", "v\ra", "b"], ["c", "d"]]],
  ])("%s", (_name, text, expected) => {
    expect(readCsv(text)).toEqual(expected);
  });
});

describe("readCsv on a quote left open on every line", () => {
  // Each `a","` line ends inside a quote that no later line closes. Looking for the close again
  // from every line scans some 10^10 characters here, more than any machine does in the test's
  // time, where one pass takes a fraction of a second: a size, not a clock.
  it("reads a 500 KB file of them, each line alone", () => {
    const lines = 100_000;
    const records = readCsv(`h,v\n${'a","\n'.repeat(lines)}x,y`);
    const middle = records.slice(1, -1);
    expect([records[0], records.at(-1), middle.length]).toEqual([["h", "v"], ["x", "y"], lines]);
    expect(middle.filter((cells) => cells.length !== 2 || cells[0] !== 'a"' || cells[1] !== "")).toEqual([]);
  });
});

describe("splitCsvLine", () => {
  it.each<[string, string[]]>([
    ["", [""]],
    [",", ["", ""]],
    [' "open, to the end', ["open, to the end"]],
    ["a,\u00a0b\u2028", ["a", "b"]],
  ])("%j gives %j", (line, cells) => {
    expect(splitCsvLine(line)).toEqual(cells);
  });
});
