import { describe, expect, it } from "vitest";
import { auditList, auditValue, reusedValues, riskReasons } from "../../src/workspace/audit";
import type { Credential } from "../../src/vault/store";

const NONE = "No password / token";
const COMMON = "Common / insecure password";
const SHORT = "Short password (< 10 chars)";
const LOW = "Low complexity (missing uppercase, numbers, or symbols)";
const REUSED = "Reused Password";

const item = (id: string, value?: string, type = "password"): Credential => ({ id, type, title: id, value });

describe("auditValue", () => {
  it.each<[string, string | null | undefined, string]>([
    ["absent", undefined, NONE],
    ["null", null, NONE],
    ["empty", "", NONE],
    ["common, exact", "qwerty", COMMON],
    ["common, other letter case", "Password", COMMON],
    ["common before short", "12345", COMMON],
    ["common and ten digits", "1234567890", COMMON],
    ["brand word in capitals", "SELVARIS", COMMON],
    ["nine characters, all four classes", "Ab1!Ab1!x", SHORT],
    ["a space-padded common word is not common", " admin", SHORT],
    ["astral characters count two units: 4 x 2 = 8", "😀😀😀😀", SHORT],
    ["ten small letters", "abcdefghij", LOW],
    ["letters of both cases only", "abcdeFGHIJ", LOW],
    ["accented letters are in the other class only", "ábcdéfghíj", LOW],
  ])("%s is weak: %s", (_case, value, reason) => {
    expect(auditValue(value)).toEqual({ isWeak: true, reason });
  });

  it.each([
    ["small, capitals, digits", "abcdefgH12"],
    ["small, digits, symbols", "abcdefg1!?"],
    ["capitals, digits, a space", "ABCDEFG 12"],
    ["small, capitals, accented", "abcdeFGHIé"],
    ["five astral characters are ten units, plus two classes", "😀😀😀😀😀a1"],
  ])("%s passes", (_case, value) => {
    expect(auditValue(value)).toEqual({ isWeak: false, reason: "" });
  });
});

describe("reuse and the audit list", () => {
  const strong = "Str0ng&Long!";
  it.each<[string, (string | undefined)[], string[]]>([
    ["every holder of a value counts", [strong, "Other#Value9", strong], [strong]],
    ["letter case makes a different value", [strong, strong.toUpperCase()], []],
    ["white space is not trimmed", [strong, ` ${strong}`], []],
    ["empty and absent values are never reused", ["", "", undefined, undefined], []],
  ])("%s", (_case, values, reused) => {
    expect([...reusedValues(values.map((v, i) => item(`i${i}`, v)))]).toEqual(reused);
  });

  it("lists, in list order, empty, weak and reused items; the card reasons agree", () => {
    const items = [
      item("ok", "Str0ng&Long!"),
      item("weak-reused", "qwerty"),
      item("empty", ""),
      item("reused-1", "Sh4red!Secret"),
      item("fine", "An0ther!Secret"),
      item("weak-reused-2", "qwerty", "database"),
      item("reused-2", "Sh4red!Secret", "odd-kind"),
      item("absent"),
    ];
    const reused = reusedValues(items);
    expect(auditList(items).map((i) => i.id)).toEqual(["weak-reused", "empty", "reused-1", "weak-reused-2", "reused-2", "absent"]);
    expect(items.map((i) => riskReasons(i, reused))).toEqual([
      [],
      [COMMON, REUSED],
      [NONE],
      [REUSED],
      [],
      [COMMON, REUSED],
      [REUSED],
      [NONE],
    ]);
  });
});
