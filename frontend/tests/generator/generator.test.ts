import { describe, expect, it, vi } from "vitest";
import { characterPool, DIGITS, LOWERCASE, randomPassword, SYMBOLS, UPPERCASE } from "../../src/generator/generator";

const ALL = { upper: true, lower: true, numbers: true, symbols: true };
const NONE = { upper: false, lower: false, numbers: false, symbols: false };

describe("characterPool", () => {
  it("holds the four classes in a fixed order, 88 characters with all on", () => {
    expect(characterPool(ALL)).toBe(UPPERCASE + LOWERCASE + DIGITS + SYMBOLS);
    expect(characterPool(ALL)).toHaveLength(88);
    expect(SYMBOLS).toBe("!@#$%^&*()_+-=[]{}|;:,.<>?");
  });

  it.each([
    [{ upper: true }, UPPERCASE],
    [{ lower: true, symbols: true }, LOWERCASE + SYMBOLS],
    [{ numbers: true, upper: true }, UPPERCASE + DIGITS],
    [{}, ""],
  ])("takes only the chosen classes: %o", (chosen, pool) => {
    expect(characterPool({ ...NONE, ...chosen })).toBe(pool);
  });
});

describe("randomPassword", () => {
  it.each([8, 16, 32])("gives %i characters, all from the pool", (length) => {
    for (const pool of [characterPool(ALL), DIGITS, SYMBOLS + UPPERCASE]) {
      const value = randomPassword(length, pool);
      expect(value).toHaveLength(length);
      expect([...value].every((c) => pool.includes(c))).toBe(true);
    }
  });

  it("draws one 32-bit value per character, all at once, from the platform's source", () => {
    const spy = vi.spyOn(crypto, "getRandomValues");
    randomPassword(20, DIGITS);
    expect(spy).toHaveBeenCalledTimes(1);
    const drawn = spy.mock.calls[0]![0] as Uint32Array;
    expect(drawn).toBeInstanceOf(Uint32Array);
    expect(drawn).toHaveLength(20);
  });

  it("maps each draw to the pool by its remainder", () => {
    const source = (out: Uint32Array<ArrayBuffer>) => {
      out.set([0, 9, 10, 23, 0xffffffff]);
      return out;
    };
    // 0xffffffff % 10 is 5
    expect(randomPassword(5, DIGITS, source)).toBe("09035");
  });

  it("differs from draw to draw", () => {
    const seen = new Set(Array.from({ length: 20 }, () => randomPassword(16, characterPool(ALL))));
    expect(seen.size).toBe(20);
  });

  it("gives the empty text for an empty pool", () => {
    expect(randomPassword(16, "")).toBe("");
  });
});
