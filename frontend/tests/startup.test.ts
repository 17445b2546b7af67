import { describe, expect, it } from "vitest";
import { bootPage } from "./support/page";

const root = () => document.documentElement;
const text = (id: string) => document.getElementById(id)?.textContent;

describe("start-up theme", () => {
  it.each<{ name: string; storage: Record<string, string>; prefersDark: boolean; theme: string; dark: boolean }>([
    { name: "stored dark", storage: { selvaris_theme: "dark" }, prefersDark: false, theme: "dark", dark: true },
    { name: "stored light", storage: { selvaris_theme: "light" }, prefersDark: true, theme: "light", dark: false },
    { name: "stored other", storage: { selvaris_theme: "sepia" }, prefersDark: true, theme: "sepia", dark: false },
    { name: "none, dark preference", storage: {}, prefersDark: true, theme: "dark", dark: true },
    { name: "none, light preference", storage: {}, prefersDark: false, theme: "light", dark: false },
    {
      name: "legacy vault with ov_theme only",
      storage: { ov_canary: "{}", ov_theme: "light" },
      prefersDark: true,
      theme: "light",
      dark: false,
    },
  ])("$name", async ({ storage, prefersDark, theme, dark }) => {
    await bootPage({ storage, prefersDark });
    expect(root().classList.contains("dark")).toBe(dark);
    expect(localStorage.getItem("selvaris_theme")).toBe(theme);
  });

  it("leaves storage and texts alone until the content has loaded", async () => {
    await bootPage({ storage: {}, prefersDark: false, deferStart: true });
    expect(root().classList.contains("dark")).toBe(true);
    expect(localStorage.getItem("selvaris_theme")).toBeNull();
    expect(text("login-subtitle-text")).toBe("Enter your 4-digit PIN to decrypt your credentials");
    document.dispatchEvent(new Event("DOMContentLoaded"));
    expect(localStorage.getItem("selvaris_theme")).toBe("light");
  });

  it("toggles from any name to dark and back, notifying each time", async () => {
    await bootPage({ storage: { selvaris_theme: "sepia" } });
    const toggle = document.getElementById("theme-toggle-login")!;
    toggle.click();
    expect(localStorage.getItem("selvaris_theme")).toBe("dark");
    expect(root().classList.contains("dark")).toBe(true);
    document.getElementById("theme-toggle-dashboard")!.click();
    expect(localStorage.getItem("selvaris_theme")).toBe("light");
    expect(root().classList.contains("dark")).toBe(false);
    const messages = [...document.querySelectorAll("#toast-container .toast.info .toast-message")];
    expect(messages.map((m) => m.textContent)).toEqual(["Theme switched to dark mode", "Theme switched to light mode"]);
    expect(toggle.querySelector(".toggle-text")?.textContent).toBe("Dark Mode");
  });
});

describe("unlock screen mode", () => {
  const FIRST_RUN = ["Create Master PIN", "Enter a 4-digit PIN to encrypt your local database."];
  const UNLOCK = ["Enter Master PIN", "Enter your 4-digit PIN to decrypt your credentials."];

  it.each([
    ["an empty store", {}, FIRST_RUN],
    ["an empty stored canary", { selvaris_canary: "" }, FIRST_RUN],
    ["a stored canary, even one that never opens", { selvaris_canary: "not an envelope" }, UNLOCK],
    ["legacy keys only", { ov_canary: "{}", ov_encrypted_db: "{}" }, UNLOCK],
  ])("with %s", async (_name, storage: Record<string, string>, [title, subtitle]) => {
    await bootPage({ storage });
    expect(text("login-title-text")).toBe(title);
    expect(text("login-subtitle-text")).toBe(subtitle);
    expect(document.getElementById("btn-forgot-pin")?.classList.contains("hidden")).toBe(false);
    expect(document.querySelectorAll(".pin-dot.filled")).toHaveLength(0);
  });

  it("keeps only the unlock screen active and the workspace out of reach", async () => {
    await bootPage();
    const active = [...document.querySelectorAll(".active")].map((el) => el.id);
    expect(active).toEqual(["login-screen", "nav-all"]);
    expect(document.getElementById("app-container")?.hasAttribute("inert")).toBe(true);
  });
});

describe("renderPinDots", () => {
  it.each([
    [0, [false, false, false, false]],
    [2, [true, true, false, false]],
    [4, [true, true, true, true]],
  ])("with %i fills the first dots and clears every error mark", async (count, filled) => {
    await bootPage();
    const { renderPinDots } = await import("../src/unlock/login");
    const dots = [0, 1, 2, 3].map((i) => document.getElementById(`dot-${i}`)!);
    dots.forEach((d) => d.classList.add("error", "filled"));
    renderPinDots(count);
    expect(dots.map((d) => d.classList.contains("filled"))).toEqual(filled);
    expect(document.querySelectorAll(".pin-dot.error")).toHaveLength(0);
  });
});
