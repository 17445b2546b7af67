import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Credential } from "../../src/vault/store";
import { bootPage, showOpenVault } from "../support/page";
import { el, settle, until, useFakeClock, watchToasts } from "../support/pin-flows";

const GOOD = "G00d&Strong!";
const MASK = "••••••••";

async function openVault(items: Credential[]): Promise<void> {
  await showOpenVault(items, "1234");
}

const grid = () => el("credentials-grid");
const card = (n = 0) => grid().children[n] as HTMLElement;
const inCard = <T extends Element = HTMLElement>(c: Element, sel: string) => c.querySelector(sel) as T;

/** What a card shows, read back from the page. */
function describeCard(c: HTMLElement) {
  const link = c.querySelector("a");
  return {
    class: c.getAttribute("class"),
    risk: c.querySelector(".card-security-alert")?.textContent ?? null,
    title: inCard(c, ".card-title").textContent,
    tag: inCard(c, ".card-type-tag").textContent,
    link: link && [link.getAttribute("href"), link.textContent, link.target, link.rel],
    fields: Array.from(c.querySelectorAll(".card-field"), (f) => {
      const value = inCard(f, ".field-value");
      const tips = Array.from(f.querySelectorAll("button"), (b) => b.title);
      return [inCard(f, ".field-label").textContent, value.id, value.textContent, ...tips];
    }),
    notes: c.querySelector(".card-notes")?.textContent ?? null,
  };
}

beforeEach(() => bootPage({ storage: { selvaris_canary: "x" } }));
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("card layouts", () => {
  it.each<[string, Credential, ReturnType<typeof describeCard>]>([
    [
      "password with username and site",
      { id: "p1", type: "password", title: "Mail", value: GOOD, username: "me@x.org", website: "https://Mail.x.org", notes: "n" },
      {
        class: "credential-card card-password",
        risk: null,
        title: "Mail",
        tag: "Web Login",
        link: ["https://Mail.x.org", "Mail.x.org", "_blank", "noopener noreferrer"],
        fields: [
          ["Usuario", "val-user-p1", "me@x.org", "Copiar"],
          ["Password", "val-pwd-p1", MASK, "Mostrar valor", "Copiar"],
        ],
        notes: "n",
      },
    ],
    [
      // A CSV row carries every column; the layout shows only its own.
      "apikey without username, with a capitalised scheme",
      { id: "k1", type: "apikey", title: "CI", value: "tok", username: "", website: "HTTP://ci.x.org", dbHost: "h" },
      {
        class: "credential-card card-apikey",
        risk: "Riesgo: Short password (< 10 chars)",
        title: "CI",
        tag: "API Keys / Tokens",
        link: ["http://ci.x.org", "ci.x.org", "_blank", "noopener noreferrer"],
        fields: [["API Keys / Tokens", "val-pwd-k1", MASK, "Mostrar valor", "Copiar"]],
        notes: null,
      },
    ],
    [
      "database with a port and no host",
      { id: "d1", type: "database", title: "Prod", value: "", dbHost: "", dbPort: 5432, website: "x.org", username: "u" },
      {
        class: "credential-card card-database",
        risk: "Riesgo: No password / token",
        title: "Prod",
        tag: "Base of Datos",
        link: null,
        fields: [
          ["Host / IP", "val-host-d1", ":5432", "Copy Host"],
          ["Esquema / BD", "val-db-d1", "", "Copiar Nombre BD"],
          ["Usuario", "val-dbuser-d1", "", "Copy Username DB"],
          ["Contraseña DB", "val-pwd-d1", MASK, "Show password", "Copy Password"],
        ],
        notes: null,
      },
    ],
    [
      "another kind from a file, port as text and 0 not shown",
      { id: "o1", type: "login", title: "Old", value: GOOD, dbHost: "h", dbPort: "0x", dbName: "n", dbUser: "u" },
      {
        class: "credential-card card-login",
        risk: null,
        title: "Old",
        tag: "Base of Datos",
        link: null,
        fields: [
          ["Host / IP", "val-host-o1", "h:0x", "Copy Host"],
          ["Esquema / BD", "val-db-o1", "n", "Copiar Nombre BD"],
          ["Usuario", "val-dbuser-o1", "u", "Copy Username DB"],
          ["Contraseña DB", "val-pwd-o1", MASK, "Show password", "Copy Password"],
        ],
        notes: null,
      },
    ],
  ])("%s", async (_case, item, expected) => {
    await openVault([item]);
    expect(describeCard(card())).toEqual(expected);
    expect(inCard(card(), ".field-value.masked").getAttribute("data-password")).toBe(item.value);
  });

  it.each([
    [0, ""],
    [null, ""],
    ["", ""],
    [3306, ":3306"],
  ])("port %j shows %j after the host", async (dbPort, suffix) => {
    await openVault([{ id: "d", type: "database", title: "t", value: GOOD, dbHost: "h", dbPort }]);
    expect(el("val-host-d").textContent).toBe(`h${suffix}`);
  });

  it("a weak reused value gives both reasons, reuse counted over the whole list", async () => {
    await openVault([
      { id: "a", type: "password", title: "A", value: "qwerty" },
      { id: "b", type: "database", title: "B", value: "qwerty" },
    ]);
    el("nav-passwords").click();
    expect(describeCard(card()).risk).toBe("Riesgo: Common / insecure password • Reused Password");
    expect(inCard(card(), ".card-security-alert b").textContent).toBe("Riesgo:");
  });
});

/** A card's elements, nested by indentation: name, classes and tool tip; icons by their classes. */
function outline(n: Element, depth = 0): string[] {
  const pad = "  ".repeat(depth);
  const cls = n.getAttribute("class");
  if (n.localName === "svg") return [`${pad}svg ${cls}`];
  const tip = n.getAttribute("title");
  const line = `${pad}${n.localName}${cls ? `.${cls.replace(/ /g, ".")}` : ""}${tip === null ? "" : ` [${tip}]`}`;
  return [line, ...Array.from(n.children).flatMap((k) => outline(k, depth + 1))];
}

const HEADER = (title: string) => `
  div.card-header-info
    div.card-icon-container
      svg w-5 h-5
    div.card-title-area
      h4.card-title [${title}]
      span.card-type-tag
    div.card-actions-top
      button.card-action-btn-mini.btn-edit-item [Editar]
        svg w-4 h-4
      button.card-action-btn-mini.danger.btn-delete-item [Eliminar]
        svg w-4 h-4`;
const FIELD = (pad: string, cls: string, tip: string, icon: string) => `
${pad}div.${cls}
${pad}  span.field-label
${pad}  div.field-value-wrapper
${pad}    span.field-value
${pad}    button.field-btn [${tip}]
${pad}      svg ${icon}`;
const SECRET = (reveal: string, copy: string) => `
    div.card-field
      span.field-label
      div.field-value-wrapper
        span.field-value.masked
        div.field-actions
          button.field-btn.btn-toggle-pwd [${reveal}]
            svg w-4 h-4 eye-icon-open
          button.field-btn.btn-copy-pwd [${copy}]
            svg w-4 h-4`;

describe("card outline", () => {
  it.each<[string, Credential, string]>([
    [
      "a password card with risk, link and notes",
      { id: "p", type: "password", title: "T", value: "qwerty", username: "u", website: "w.org", notes: "n" },
      `div.credential-card.card-password
  div.card-security-alert
    svg w-4 h-4 text-warning inline mr-1
    span
      b${HEADER("T")}
  a.card-website-link
    svg w-3.5 h-3.5 inline mr-1
  div.card-fields-list${FIELD("    ", "card-field", "Copiar", "w-4 h-4")}${SECRET("Mostrar valor", "Copiar")}
  div.card-notes [n]`,
    ],
    [
      "a database card",
      { id: "d", type: "database", title: "D", value: GOOD },
      `div.credential-card.card-database${HEADER("D")}
  div.card-fields-list${FIELD("    ", "card-field", "Copy Host", "w-4 h-4")}
    div.form-row${FIELD("      ", "card-field.flex-1", "Copiar Nombre BD", "w-3.5 h-3.5")}${FIELD("      ", "card-field.flex-1", "Copy Username DB", "w-3.5 h-3.5")}${SECRET("Show password", "Copy Password")}`,
    ],
  ])("%s", async (_case, item, expected) => {
    await openVault([item]);
    expect(outline(card()).join("\n")).toBe(expected);
  });
});

describe("hostile item texts", () => {
  const EVIL = `"><img src=x onerror="alert(1)"><script>x</script>&amp;'`;
  const ITEM: Credential = {
    id: `i" onclick="alert(1)" x="`,
    type: "password",
    title: EVIL,
    value: `v${EVIL}`,
    notes: `n${EVIL}`,
    username: `u${EVIL}`,
    website: `javascript:alert(1)//${EVIL}`,
  };
  const DB: Credential = { id: `d'${EVIL}`, type: "database", title: "t", value: `v${EVIL}`, dbHost: `h${EVIL}`, dbPort: `1${EVIL}`, dbName: `n${EVIL}`, dbUser: `u${EVIL}` };

  /** Every element with its attribute names: hostile texts must build what plain ones build. */
  const structure = (c: Element) =>
    [c, ...c.querySelectorAll("*")].map((n) => `${n.localName}[${Array.from(n.attributes, (a) => a.name).join(" ")}]`);
  const plain = (item: Credential): Credential => ({
    ...Object.fromEntries(Object.entries(item).map(([k, v]) => [k, typeof v === "string" ? `plain-${k}-Value-1` : v])),
    type: item.type,
  }) as Credential;

  it("a web item shows every text as typed and adds no element or attribute", async () => {
    await openVault([ITEM, plain(ITEM)]);
    expect(structure(card(0))).toEqual(structure(card(1)));
    const c = card();
    expect(c.getAttribute("data-id")).toBe(ITEM.id);
    const heading = inCard(c, ".card-title");
    expect([heading.textContent, heading.title]).toEqual([EVIL, EVIL]);
    const notes = inCard(c, ".card-notes");
    expect([notes.textContent, notes.title]).toEqual([ITEM.notes, ITEM.notes]);
    expect(el(`val-user-${ITEM.id}`).textContent).toBe(ITEM.username);
    expect(el(`val-pwd-${ITEM.id}`).getAttribute("data-password")).toBe(ITEM.value);
    // A text without a web scheme is taken as a host: never a script address.
    expect(inCard(c, "a").getAttribute("href")).toBe(`https://${ITEM.website}`);
    for (const b of c.querySelectorAll("button[data-id]")) expect(b.getAttribute("data-id")).toBe(ITEM.id);
    for (const b of c.querySelectorAll("button[data-copy]")) expect(b.getAttribute("data-copy")).toBe(`val-user-${ITEM.id}`);
    for (const b of c.querySelectorAll("button[data-target]")) expect(b.getAttribute("data-target")).toBe(`val-pwd-${ITEM.id}`);
    inCard<HTMLButtonElement>(c, ".btn-toggle-pwd").click();
    expect(el(`val-pwd-${ITEM.id}`).textContent).toBe(ITEM.value);
    expect(c.querySelectorAll("img, script")).toHaveLength(0);
  });

  it("a kind text gives its card exactly one class and is stored as it was", async () => {
    const kinds = ["x modal-overlay active", "x hidden", "password\tapikey", 'a"b<c>ñ_-1'];
    const state = await showOpenVault(kinds.map((type, i) => ({ id: `k${i}`, type, title: "t", value: GOOD })), "1234");
    expect(Array.from(grid().children, (c) => c.getAttribute("class"))).toEqual([
      "credential-card card-x-modal-overlay-active",
      "credential-card card-x-hidden",
      "credential-card card-password-apikey",
      "credential-card card-a-b-c-ñ_-1",
    ]);
    expect(Array.from(grid().children, (c) => inCard(c, ".card-type-tag").textContent)).toEqual(Array(4).fill("Base of Datos"));
    expect(state.items.map((i) => i.type)).toEqual(kinds);
  });

  it("a database item's host, port, schema and user stay text", async () => {
    await openVault([DB, plain(DB)]);
    expect(structure(card(0))).toEqual(structure(card(1)));
    expect(el(`val-host-${DB.id}`).textContent).toBe(`${DB.dbHost}:${DB.dbPort}`);
    expect(el(`val-db-${DB.id}`).textContent).toBe(DB.dbName);
    expect(el(`val-dbuser-${DB.id}`).textContent).toBe(DB.dbUser);
  });
});

describe("reveal", () => {
  it("each card reveals and hides on its own; a rebuild masks again", async () => {
    await openVault([
      { id: "a", type: "password", title: "A", value: "<b>first</b>" },
      { id: "b", type: "database", title: "B", value: "second" },
    ]);
    const toggle = (n: number) => inCard<HTMLButtonElement>(card(n), ".btn-toggle-pwd");
    const shown = (n: number) => {
      const span = inCard(card(n), ".field-value[data-password]");
      return [span.textContent, span.classList.contains("masked"), toggle(n).title, toggle(n).querySelector("svg")!.getAttribute("class")];
    };
    toggle(0).click();
    expect(shown(0)).toEqual(["<b>first</b>", false, "Hide password", "w-4 h-4 eye-icon-closed"]);
    expect(shown(1)).toEqual([MASK, true, "Show password", "w-4 h-4 eye-icon-open"]);
    toggle(0).click();
    expect(shown(0)).toEqual([MASK, true, "Show password", "w-4 h-4 eye-icon-open"]);
    toggle(1).click();
    const box = el<HTMLInputElement>("search-input");
    box.value = "";
    box.dispatchEvent(new Event("input"));
    expect(shown(0)).toEqual([MASK, true, "Mostrar valor", "w-4 h-4 eye-icon-open"]);
    expect(shown(1)).toEqual([MASK, true, "Show password", "w-4 h-4 eye-icon-open"]);
  });
});

describe("copy and the clipboard's clearing", () => {
  let writeText: ReturnType<typeof vi.fn<(text: string) => Promise<void>>>;
  let toasts: () => string[];

  beforeEach(async () => {
    useFakeClock();
    writeText = vi.fn(async (_text: string) => {});
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    await openVault([
      { id: "db", type: "database", title: "Prod", value: "s3cret", dbHost: "10.0.0.5", dbPort: 5432, dbName: "orders", dbUser: "pg" },
      { id: "e", type: "password", title: "Empty", value: "" },
      // A quoted CSV cell keeps its CR LF; the parser would turn a bare CR in markup into LF.
      { id: "crlf", type: "apikey", title: "Imported", value: "line1\r\nline2", username: "a\rb" },
    ]);
    toasts = watchToasts();
  });

  const click = (sel: string, n = 0) => inCard<HTMLButtonElement>(card(n), sel).click();
  const flush = () => vi.advanceTimersByTimeAsync(0);

  it.each([
    ["the host with its port", '[data-copy="val-host-db"]', "10.0.0.5:5432", "Valor copiado al portapapeles"],
    ["the schema name", '[data-copy="val-db-db"]', "orders", "Valor copiado al portapapeles"],
    ["the user", '[data-copy="val-dbuser-db"]', "pg", "Valor copiado al portapapeles"],
    ["the masked value", ".btn-copy-pwd", "s3cret", "Password copied to clipboard"],
  ])("copies %s", async (_what, sel, text, message) => {
    click(sel);
    await flush();
    expect(writeText.mock.calls).toEqual([[text]]);
    expect(toasts()).toEqual([`success: ${message}`]);
  });

  it("values with carriage returns copy back exactly as stored", async () => {
    click(".btn-copy-pwd", 2);
    click("[data-copy]", 2);
    await flush();
    expect(writeText.mock.calls).toEqual([["line1\r\nline2"], ["a\rb"]]);
  });

  it("a revealed value copies the same stored value; an empty one copies the empty text", async () => {
    click(".btn-toggle-pwd");
    click(".btn-copy-pwd");
    click(".btn-copy-pwd", 1);
    await flush();
    expect(writeText.mock.calls).toEqual([["s3cret"], [""]]);
    expect(toasts()).toEqual(Array(2).fill("success: Password copied to clipboard"));
  });

  it("clears once, 30 s after the last successful copy, even after a lock", async () => {
    click(".btn-copy-pwd");
    await vi.advanceTimersByTimeAsync(20_000);
    click('[data-copy="val-host-db"]');
    await flush();
    (await import("../../src/unlock/lock")).lockDiviv();
    await vi.advanceTimersByTimeAsync(29_999);
    expect(writeText).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(writeText.mock.calls.at(-1)).toEqual([""]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(writeText).toHaveBeenCalledTimes(3);
    expect(toasts().filter((t) => t.startsWith("info: Portapapeles"))).toEqual(["info: Portapapeles limpiado por seguridad (30s)"]);
  });

  it("a failed copy reports, logs and leaves the pending clearing as it was", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    click(".btn-copy-pwd");
    await vi.advanceTimersByTimeAsync(10_000);
    const denied = new DOMException("denied", "NotAllowedError");
    writeText.mockRejectedValueOnce(denied);
    click(".btn-copy-pwd");
    await flush();
    expect(toasts().at(-1)).toBe("error: Error copying to clipboard.");
    expect(log).toHaveBeenCalledWith("Error copying text:", denied);
    await vi.advanceTimersByTimeAsync(20_000);
    expect(writeText.mock.calls.at(-1)).toEqual([""]);
    expect(toasts().at(-1)).toBe("info: Portapapeles limpiado por seguridad (30s)");
  });

  it("without a clipboard a copy fails the same way, starting no clearing", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.stubGlobal("navigator", { ...navigator, clipboard: undefined });
    click(".btn-copy-pwd");
    await vi.advanceTimersByTimeAsync(60_000);
    expect(toasts()).toEqual(["error: Error copying to clipboard."]);
  });

  it("a clearing that fails shows nothing", async () => {
    click(".btn-copy-pwd");
    await flush();
    writeText.mockRejectedValueOnce(new Error("gone"));
    const log = vi.spyOn(console, "error");
    await vi.advanceTimersByTimeAsync(30_000);
    expect(writeText.mock.calls.at(-1)).toEqual([""]);
    expect(toasts()).toEqual(["success: Password copied to clipboard"]);
    expect(log).not.toHaveBeenCalled();
  });
});

describe("card buttons and links", () => {
  const ITEM: Credential = { id: "m", type: "password", title: "Mail", value: GOOD, username: "me", website: "httpbin.org" };

  it("edit opens the editor on the card's item; delete asks about it", async () => {
    await openVault([ITEM]);
    inCard<HTMLButtonElement>(card(), ".btn-edit-item").click();
    expect(el("item-modal").classList.contains("active")).toBe(true);
    expect([el("modal-title").textContent, el<HTMLInputElement>("form-title").value]).toEqual(["Edit Credential", "Mail"]);
    el("modal-btn-close").click();
    inCard<HTMLButtonElement>(card(), ".btn-delete-item").click();
    await settle();
    expect(el("confirm-modal").classList.contains("active")).toBe(true);
    expect(el("confirm-desc").textContent).toContain('"Mail"');
  });

  it("a website link opens through the shell, the page staying put", async () => {
    const openURL = vi.fn<(url: string) => void>();
    window.shell = { openURL };
    await openVault([ITEM]);
    const link = inCard(card(), ".card-website-link");
    const event = new MouseEvent("click", { bubbles: true, cancelable: true });
    link.querySelector("svg")!.dispatchEvent(event);
    expect(openURL).toHaveBeenCalledExactlyOnceWith("https://httpbin.org");
    expect(event.defaultPrevented).toBe(true);
    delete window.shell;
  });
});

describe("refreshes that keep unchanged cards", () => {
  const ITEMS: Credential[] = [
    { id: "a", type: "password", title: "Alpha", value: GOOD, username: "ann", website: "a.org", notes: "first" },
    { id: "b", type: "database", title: "Beta", value: "qwerty", dbHost: "h", dbPort: 5432 },
    { id: "c", type: "apikey", title: "Gamma", value: "qwerty" },
  ];
  let state: typeof import("../../src/vault/store").state;
  let writeText: ReturnType<typeof vi.fn<(text: string) => Promise<void>>>;

  beforeEach(async () => {
    writeText = vi.fn(async (_text: string) => {});
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    state = await showOpenVault(ITEMS, "1234");
  });

  /** Every node in order, text nodes one by one and attributes in their order. */
  const dump = (node: Node): string => {
    if (node.nodeType === Node.TEXT_NODE) return `#${JSON.stringify(node.nodeValue)}`;
    const e = node as Element;
    return `<${e.localName}${Array.from(e.attributes, (a) => ` ${a.name}=${JSON.stringify(a.value)}`).join("")}>${Array.from(e.childNodes, dump).join("")}</${e.localName}>`;
  };
  /** The grid as a rebuild from nothing draws the same view. */
  const rebuilt = async (): Promise<string> => {
    const kept = dump(grid());
    (await import("../../src/workspace/cards")).clearCards();
    (await import("../../src/workspace/workspace")).refreshWorkspace();
    const fresh = dump(grid());
    expect(kept).toBe(fresh);
    return fresh;
  };
  const search = (text: string) => {
    const box = el<HTMLInputElement>("search-input");
    box.value = text;
    box.dispatchEvent(new Event("input", { bubbles: true }));
  };
  const toggle = (c: Element) => inCard<HTMLButtonElement>(c, ".btn-toggle-pwd");
  const cards = () => Array.from(grid().children);

  it.each<[string, () => Promise<void>, string[], number]>([
    ["a search", async () => search("a"), ["a", "b", "c"], 3],
    ["a category switch", async () => el("nav-health").click(), ["b", "c"], 2],
    [
      "an edit of another item",
      async () => {
        inCard<HTMLButtonElement>(card(0), ".btn-edit-item").click();
        el<HTMLInputElement>("form-title").value = "Alpha 2";
        el("form-btn-save").click();
        await until(() => localStorage.getItem("selvaris_encrypted_db") !== null, "the save");
      },
      ["a", "b", "c"],
      2,
    ],
  ])("after %s every value is masked again and the grid is what a rebuild draws", async (_what, refresh, shown, kept) => {
    const before = cards();
    toggle(before[1]!).click();
    toggle(before[2]!).click();
    toggle(before[2]!).click();
    toggle(before[2]!).click();
    await refresh();
    expect(cards().map((c) => c.getAttribute("data-id"))).toEqual(shown);
    // The unchanged items kept their cards: this is the path under test.
    expect(cards().filter((c) => before.includes(c))).toHaveLength(kept);
    for (const c of cards()) {
      const span = inCard(c, ".field-value[data-password]");
      expect([span.textContent, span.className, toggle(c).querySelector("svg")!.getAttribute("class")]).toEqual([
        MASK,
        "field-value masked",
        "w-4 h-4 eye-icon-open",
      ]);
    }
    expect(toggle(cards().at(-1)!).title).toBe("Mostrar valor");
    await rebuilt();
  });

  it.each<[string, () => void, () => void]>([
    ["filtered out", () => search("beta"), () => search("")],
    ["deleted", () => ((state.items = state.items.slice(1)), search("")), () => {}],
  ])("the buttons of a card that a refresh took out do nothing: %s", async (_what, takeOut, putBack) => {
    const old = card(0);
    const buttons = Array.from(old.querySelectorAll<HTMLButtonElement>("button"));
    takeOut();
    expect(cards()).not.toContain(old);
    for (const b of buttons) b.click();
    await settle();
    expect(writeText).not.toHaveBeenCalled();
    expect([el("item-modal").classList.contains("active"), el("confirm-modal").classList.contains("active")]).toEqual([false, false]);
    expect(old.querySelector(".field-value[data-password]")!.textContent).toBe(MASK);
    putBack();
    await rebuilt();
  });

  it("a kept card holding the focus is built anew, so the focus leaves it as a rebuild does", async () => {
    const [old, other] = [card(0), card(1)];
    toggle(old).focus();
    search("a");
    expect(card(0)).not.toBe(old);
    expect(document.activeElement).toBe(document.body);
    // Only the card holding the focus: the one beside it is kept.
    expect(card(1)).toBe(other);
    await rebuilt();
  });

  it("an item changed in place, or whose risk changed, shows its new texts", async () => {
    state.items[0]!.title = "Changed";
    state.items[1]!.value = GOOD;
    search("");
    expect(inCard(card(0), ".card-title").textContent).toBe("Changed");
    expect([0, 1, 2].map((n) => card(n).querySelector(".card-security-alert")?.textContent)).toEqual([
      "Riesgo: Reused Password",
      "Riesgo: Reused Password",
      "Riesgo: Common / insecure password",
    ]);
    await rebuilt();
  });
});
