import { beforeEach, describe, expect, it } from "vitest";
import { characterPool } from "../../src/generator/generator";
import { bootPage } from "../support/page";
import { el } from "../support/pin-flows";

const input = (id: string) => el<HTMLInputElement>(id);
const value = () => input("form-value").value;
const settingsOpen = () => !el("generator-settings").classList.contains("hidden");
const meter = () => [el("password-strength-container").className, el("password-strength-bar").className, el("password-strength-text").className, el("password-strength-text").textContent];
const inClear = () => [input("form-value").type, el("form-btn-toggle-visibility").querySelector(".eye-icon-closed")!.classList.contains("hidden")];

function slide(to: number): void {
  input("gen-length").value = String(to);
  input("gen-length").dispatchEvent(new Event("input"));
}

function typeValue(text: string): void {
  input("form-value").value = text;
  input("form-value").dispatchEvent(new Event("input"));
}

beforeEach(async () => {
  await bootPage({ storage: { selvaris_canary: "x" } });
  const { openEditor } = await import("../../src/workspace/editor");
  openEditor();
});

describe("generator", () => {
  it("opens with a fresh 16-character value in clear, rated; closing keeps the value", () => {
    expect(el("form-btn-generate").textContent).toBe("Generar");
    el("form-btn-generate").click();
    expect(settingsOpen()).toBe(true);
    expect(el("form-btn-generate").textContent).toBe("Ocultar");
    const pool = characterPool({ upper: true, lower: true, numbers: true, symbols: true });
    expect(value()).toHaveLength(16);
    expect([...value()].every((c) => pool.includes(c))).toBe(true);
    expect(inClear()).toEqual(["text", false]);
    expect(el("password-strength-container").classList.contains("hidden")).toBe(false);

    const generated = value();
    el("form-btn-generate").click();
    expect(settingsOpen()).toBe(false);
    expect(el("form-btn-generate").textContent).toBe("Generar");
    expect(value()).toBe(generated);
  });

  it.each([
    [8, 8],
    [32, 32],
    [20, 20],
    [40, 32],
    [3, 8],
  ])("the slider at %i gives %i characters and the label follows", (to, length) => {
    el("form-btn-generate").click();
    slide(to);
    expect(value()).toHaveLength(length);
    expect(el("gen-length-val").textContent).toBe(String(length));
  });

  it.each([
    ["gen-upper", /^[A-Z]{16}$/],
    ["gen-lower", /^[a-z]{16}$/],
    ["gen-numbers", /^[0-9]{16}$/],
    ["gen-symbols", /^[!@#$%^&*()_+\-=[\]{}|;:,.<>?]{16}$/],
  ])("with only %s on, every character is of that class", (only, pattern) => {
    el("form-btn-generate").click();
    for (const id of ["gen-upper", "gen-lower", "gen-numbers", "gen-symbols"]) {
      if (id !== only) input(id).click();
    }
    expect(value()).toMatch(pattern);
  });

  it("16 digits rate medium", () => {
    el("form-btn-generate").click();
    for (const id of ["gen-upper", "gen-lower", "gen-symbols"]) input(id).click();
    expect(value()).toMatch(/^\d{16}$/);
    expect(meter()).toEqual(["password-strength-container", "password-strength-bar medium", "password-strength-text medium", "Media"]);
  });

  it("with every class off, empties the value and hides the meter, keeping the masking", () => {
    typeValue("typed by hand");
    el("form-btn-generate").click();
    for (const id of ["gen-upper", "gen-lower", "gen-numbers"]) input(id).click();
    el("form-btn-toggle-visibility").click(); // mask the generated value again
    input("gen-symbols").click();
    expect(value()).toBe("");
    expect(el("password-strength-container").className).toBe("password-strength-container hidden");
    expect(inClear()).toEqual(["password", true]);
  });

  it("each change of a box draws a new value", () => {
    el("form-btn-generate").click();
    const first = value();
    input("gen-symbols").click();
    expect(value()).not.toBe(first);
    expect(value()).toMatch(/^[A-Za-z0-9]{16}$/);
  });
});

describe("strength meter", () => {
  it("rates what is typed and hides for an emptied field", () => {
    typeValue("a");
    expect(meter()).toEqual(["password-strength-container", "password-strength-bar weak", "password-strength-text weak", "Débil"]);
    typeValue("Abcdef1!x");
    expect(meter()).toEqual(["password-strength-container", "password-strength-bar strong", "password-strength-text strong", "Fuerte (Segura)"]);
    typeValue("");
    expect(el("password-strength-container").className).toBe("password-strength-container hidden");
  });
});
