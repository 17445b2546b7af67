import { describe, expect, it } from "vitest";
import { newEmergencyKey, normaliseTypedKey } from "../../src/vault/emergency-key";

/** A random source that hands out the given bytes in order. */
function fixedBytes(values: number[]) {
  let next = 0;
  return (buf: Uint8Array<ArrayBuffer>) => {
    for (let i = 0; i < buf.length; i++) buf[i] = values[next++]!;
    return buf;
  };
}

describe("newEmergencyKey", () => {
  it("has the prefix and four groups of four from the 36-character alphabet", () => {
    for (let i = 0; i < 50; i++) {
      const key = newEmergencyKey();
      expect(key).toHaveLength(24);
      expect(key).toMatch(/^SELV-[A-Z0-9]{4}-[A-Z0-9]{4}-[A-Z0-9]{4}-[A-Z0-9]{4}$/);
    }
  });

  it("maps each byte by its plain remainder modulo 36, in draw order", () => {
    // 0→A, 35→9, 36→A, 255→D (7·36 + 3), 25→Z, 26→0, 251→9 (6·36 + 35), 252→A ...
    const bytes = [0, 35, 36, 255, 25, 26, 251, 252, 1, 2, 3, 4, 100, 101, 102, 103];
    expect(newEmergencyKey(fixedBytes(bytes))).toBe("SELV-A9AD-Z09A-BCDE-2345");
  });

  it("draws four bytes per group, four times", () => {
    const draws: number[] = [];
    newEmergencyKey((buf: Uint8Array<ArrayBuffer>) => {
      draws.push(buf.length);
      return buf.fill(7);
    });
    expect(draws).toEqual([4, 4, 4, 4]);
  });
});

describe("normaliseTypedKey", () => {
  it.each([
    ["  selv-abcd-efgh-ijkl-mnop \n", "SELV-ABCD-EFGH-IJKL-MNOP"],
    ["\tSELV-1234-5678-9ABC-DEF0", "SELV-1234-5678-9ABC-DEF0"],
    ["   ", ""],
  ])("%j → %j", (typed, key) => {
    expect(normaliseTypedKey(typed)).toBe(key);
  });
});
