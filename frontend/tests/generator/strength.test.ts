import { describe, expect, it } from "vitest";
import { rateValue, strengthScore } from "../../src/generator/strength";

describe("strength rating", () => {
  it.each([
    ["a", 1, "weak", "Débil"],
    ["abcdefgh", 2, "weak", "Débil"],
    ["abcdefghijkl", 3, "medium", "Media"],
    ["Ab1x", 3, "medium", "Media"],
    ["Ab1!", 4, "medium", "Media"],
    ["Abcdef1!x", 5, "strong", "Fuerte (Segura)"],
    ["Abcdefghij12", 5, "strong", "Fuerte (Segura)"],
    ["Abcdefghij1!", 6, "strong", "Fuerte (Segura)"],
    ["1234567890123456", 3, "medium", "Media"],
    ["!!!", 1, "weak", "Débil"],
    ["", 0, "weak", "Débil"],
  ])("%j scores %i: %s", (value, score, level, text) => {
    expect(rateValue(value)).toEqual({ score, level, text });
  });

  it.each([
    ["an accented letter counts as another character, not a letter", "é", 1],
    ["a space counts as another character", "a b", 2],
    ["non-ASCII digits are no digits", "١٢٣", 1],
    ["a character outside the BMP counts two towards the length", "abcdef😀", 3],
    ["seven BMP characters stay short", "abcdefé", 2],
  ])("%s", (_what, value, score) => {
    expect(strengthScore(value)).toBe(score);
  });
});
