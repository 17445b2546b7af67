import { beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { bootPage } from "./support/page";
import { el, press } from "./support/pin-flows";

const about = () => el("about-modal");
const escape = () => press("Escape");

describe("About dialog, Escape and backdrop", () => {
  beforeEach(() => bootPage({ storage: { selvaris_canary: "x" } }));

  it.each([
    ["its close button", () => el("about-btn-close").click()],
    ["its OK button", () => el("about-btn-ok").click()],
    ["Escape", escape],
    ["a click on the backdrop", () => about().click()],
  ])("opens from its button and closes by %s", (_name, close) => {
    el("btn-about").click();
    expect(about().classList.contains("active")).toBe(true);
    close();
    expect(about().classList.contains("active")).toBe(false);
  });

  it("stays open for a click on the card or inside it, and for other keys", () => {
    el("btn-about").click();
    (about().querySelector(".modal-card") as HTMLElement).click();
    (about().querySelector(".about-version") as HTMLElement).click();
    document.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
    expect(about().classList.contains("active")).toBe(true);
  });

  it.each(["confirm-modal", "emergency-key-modal", "recovery-modal"])("leaves %s open", (id) => {
    el(id).classList.add("active");
    escape();
    el(id).click();
    expect(el(id).classList.contains("active")).toBe(true);
  });
});

describe("link clicks", () => {
  let openURL: ReturnType<typeof vi.fn<(url: string) => void>>;
  let windowOpen: MockInstance<typeof window.open>;
  /** Clicks that reached the page's own handlers, and whether they were still uncancelled. */
  let pageSaw: ReturnType<typeof vi.fn<(uncancelled: boolean) => void>>;

  beforeEach(async () => {
    await bootPage();
    openURL = vi.fn<(url: string) => void>();
    windowOpen = vi.spyOn(window, "open").mockReturnValue(null);
    pageSaw = vi.fn<(uncancelled: boolean) => void>();
    el("credentials-grid").addEventListener("click", (event) => {
      pageSaw(!event.defaultPrevented);
      event.preventDefault(); // jsdom cannot navigate
    });
    delete window.shell;
  });

  function clickLink(attrs: Record<string, string>): MouseEvent {
    // Added under the grid, where card links live.
    const a = document.createElement("a");
    for (const [k, v] of Object.entries(attrs)) a.setAttribute(k, v);
    a.innerHTML = "<span>label</span>";
    el("credentials-grid").append(a);
    const event = new MouseEvent("click", { bubbles: true, cancelable: true });
    a.firstElementChild!.dispatchEvent(event);
    return event;
  }

  it.each([
    ["data-open-url before href", { "data-open-url": "https://a.example/", href: "https://b.example/" }, "https://a.example/"],
    ["an empty data-open-url falls back to href", { "data-open-url": "", href: "http://b.example/x?q=1" }, "http://b.example/x?q=1"],
    ["data-open-url on a non-http link", { "data-open-url": "https://a.example/", href: "#top" }, "https://a.example/"],
  ])("%s", (_name, attrs, url) => {
    window.shell = { openURL };
    const event = clickLink(attrs);
    expect(openURL).toHaveBeenCalledExactlyOnceWith(url);
    expect(windowOpen).not.toHaveBeenCalled();
    expect(event.defaultPrevented).toBe(true);
    expect(pageSaw).not.toHaveBeenCalled();
  });

  it("opens a new browsing context without the shell", () => {
    clickLink({ href: "https://a.example/" });
    expect(windowOpen).toHaveBeenCalledOnce();
    expect(windowOpen.mock.calls[0].slice(0, 2)).toEqual(["https://a.example/", "_blank"]);
  });

  it("swallows a link whose address is empty", () => {
    window.shell = { openURL };
    const event = clickLink({ "data-open-url": "" });
    expect(event.defaultPrevented).toBe(true);
    expect(pageSaw).not.toHaveBeenCalled();
    expect(openURL).not.toHaveBeenCalled();
    expect(windowOpen).not.toHaveBeenCalled();
  });

  it.each(["mailto:a@b.example", "/local", "HTTPS://caps.example/"])("does not intercept %s", (href) => {
    window.shell = { openURL };
    clickLink({ href });
    expect(pageSaw).toHaveBeenCalledExactlyOnceWith(true);
    expect(openURL).not.toHaveBeenCalled();
  });
});

describe("elements the page may lack", () => {
  // Taken out of reach by losing their id: the navigation entries hold the counters, and
  // the overlays the dialogs' own controls, which stay.
  const MAY_LACK = ["nav-all", "nav-passwords", "nav-databases", "nav-apikeys", "nav-health", "btn-about",
    "about-btn-close", "about-btn-ok", "type-apikey", "item-modal", "about-modal", "pin-modal", "import-modal",
    "btn-copy-emergency-key", "btn-confirm-emergency-key", "btn-forgot-pin", "recovery-btn-close", "btn-do-recover-pin"];

  it("lose only their handlers: start-up completes and the rest of the page works", async () => {
    await bootPage({ editPage: (doc) => MAY_LACK.forEach((id) => doc.getElementById(id)!.removeAttribute("id")) });
    expect(el("login-title-text").textContent).toBe("Create Master PIN");
    expect(() => escape()).not.toThrow();
    el("theme-toggle-login").click();
    expect(localStorage.getItem("selvaris_theme")).toBe("light");
    el("btn-change-pin").click();
    document.dispatchEvent(new KeyboardEvent("keydown", { key: "7", bubbles: true }));
    expect(document.querySelectorAll(".pin-dot.filled")).toHaveLength(1);
  });
});
