import { describe, expect, it } from "vitest";
import { cardMarkup, cardTexts } from "../../src/workspace/card-markup";
import { cardElement, fillCard } from "../../src/workspace/card-templates";
import type { Credential } from "../../src/vault/store";

/** Every node in order, text nodes one by one and attributes in their order: what a rebuild would give. */
function dump(node: Node): string {
  if (node.nodeType === Node.TEXT_NODE) return `#${JSON.stringify(node.nodeValue)}`;
  const el = node as Element;
  const attrs = Array.from(el.attributes, (a) => ` ${a.name}=${JSON.stringify(a.value)}`).join("");
  return `<${el.localName}${attrs}>${Array.from(el.childNodes, dump).join("")}</${el.localName}>`;
}

/** The card as its markup parses, the way every card was once built. */
function parsedCard(item: Credential, reasons: string[]): Element {
  const card = document.createElement("div");
  card.setAttribute("class", `credential-card card-${item.type}`);
  card.setAttribute("data-id", item.id);
  card.innerHTML = cardMarkup(cardTexts(item, reasons));
  return card;
}

const EVIL = `"><img src=x onerror="alert(1)">&amp;'\u00a0`;
const ODD = "a\0b\rc\r\nd\ud800e\uE0001\uE001";

describe("a card copied from its shape's template", () => {
  it.each<[string, Credential, string[]]>([
    ["a full web card", { id: "p", type: "password", title: "T", value: "qwerty", username: "u", website: "http://w.org", notes: "n" }, ["Common / insecure password", "Reused Password"]],
    ["a bare web card, empty title", { id: "p2", type: "password", title: "", value: "v" }, []],
    ["an API key without user, with a link", { id: "k", type: "apikey", title: "K", value: "", website: "HTTPS://x" }, ["No password / token"]],
    ["a database with empty fields", { id: "d", type: "database", title: "D", value: "G00d&Strong!", dbHost: "", dbPort: 0 }, []],
    ["a database with a text port and no host", { id: "d2", type: "database", title: "D", value: "x", dbPort: "54\r32" }, []],
    ["an unknown kind with web members", { id: "o", type: "login x", title: "O", value: "x", website: "w", username: "u", dbUser: "pg" }, []],
    ["hostile texts everywhere", { id: `i${EVIL}`, type: "password", title: EVIL, value: EVIL, notes: EVIL, username: EVIL, website: EVIL }, ["Short password (< 10 chars)"]],
    ["NUL, CR, lone surrogates and the template's own marks", { id: ODD, type: "database", title: ODD, value: ODD, notes: ODD, dbHost: ODD, dbPort: ODD, dbName: ODD, dbUser: ODD }, []],
    ["texts made only of NUL", { id: "z", type: "password", title: "\0", value: "\0", username: "\0", website: "\0", notes: "\0" }, []],
    ["an absent id and title", { type: "password", value: "v" } as unknown as Credential, []],
  ])("%s equals its parsed markup", (_case, item, reasons) => {
    // Twice: the first builds the template, the second copies it.
    for (let i = 0; i < 2; i++) {
      const built = cardElement(`credential-card card-${item.type}`, item.id);
      fillCard(built, cardTexts(item, reasons));
      expect(dump(built)).toBe(dump(parsedCard(item, reasons)));
    }
  });
});
