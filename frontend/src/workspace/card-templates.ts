// Cards built from one parsed card per shape: a copy of its content with the item's texts put
// in. Parsing every card's markup costs far more than copying nodes, and the result is the same
// card. A card element and its content are made apart, so a card can wait for its content
// until it is first drawn.
import { cardMarkup, cardShape, OPTIONAL_TEXTS, type CardTexts } from "./card-markup";

type Slot = Exclude<keyof CardTexts, "layout">;
const SLOTS: readonly Slot[] = ["risk", "id", "spanIdEnd", "title", "href", "linkText", "user", "host", "dbName", "dbUser", "value", "notes"];

// Private-use characters that escaping leaves alone mark each slot in the parsed template.
const MARK_START = "\uE000";
const MARK_END = "\uE001";
const MARKED = new RegExp(`${MARK_START}(\\d+)${MARK_END}`);

/** A template text: fixed parts and the slots between them, in order. */
type Parts = ReadonlyArray<string | Slot>;

/** One place of the template that holds slots: an attribute, or a text node when `attr` is null. */
interface Fill {
  path: readonly number[];
  attr: string | null;
  parts: Parts;
}

interface Template {
  content: DocumentFragment;
  fills: readonly Fill[];
}

const templates = new Map<string, Template>();

function splitParts(text: string): Parts {
  return text.split(MARKED).map((part, i) => (i % 2 === 1 ? SLOTS[Number(part)]! : part));
}

function pathOf(node: Node, root: Node): number[] {
  const path: number[] = [];
  for (let at = node; at !== root; at = at.parentNode!) path.unshift(Array.prototype.indexOf.call(at.parentNode!.childNodes, at));
  return path;
}

function parseTemplate(texts: CardTexts): Template {
  const marked = { ...texts };
  SLOTS.forEach((slot, i) => {
    // A part the shape leaves out stays out; every other slot gets its mark.
    if (texts[slot] !== "" || !OPTIONAL_TEXTS.includes(slot)) marked[slot] = `${MARK_START}${i}${MARK_END}`;
  });
  const holder = document.createElement("template");
  holder.innerHTML = `<div class="credential-card" data-id="">${cardMarkup(marked)}</div>`;
  // Copies within one document are far cheaper than imports from the template's own document.
  const card = document.importNode(holder.content.firstElementChild!, true);
  const content = document.createDocumentFragment();
  content.append(...card.childNodes);
  const fills: Fill[] = [];
  const walker = document.createTreeWalker(content, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === Node.ELEMENT_NODE) {
      for (const { name, value } of (node as Element).attributes) {
        if (value.includes(MARK_START)) fills.push({ path: pathOf(node, content), attr: name, parts: splitParts(value) });
      }
    } else if (node.nodeValue!.includes(MARK_START)) {
      fills.push({ path: pathOf(node, content), attr: null, parts: splitParts(node.nodeValue!) });
    }
  }
  return { content, fills };
}

/**
 * A slot's text as the parser would have left it in that place: it drops NUL characters
 * from text and turns them into U+FFFD in attribute values.
 */
function filled(parts: Parts, texts: CardTexts, inAttribute: boolean): string {
  let out = "";
  for (let i = 0; i < parts.length; i++) {
    const part = parts[i]!;
    if (i % 2 === 0) {
      out += part;
      continue;
    }
    const text = texts[part as Slot];
    out += text.includes("\0") ? text.replace(/\0/g, inAttribute ? "\uFFFD" : "") : text;
  }
  return out;
}

/** A card element with these attribute values and no content yet. */
export function cardElement(className: string, dataId: string): HTMLElement {
  const card = document.createElement("div");
  card.setAttribute("class", className);
  card.setAttribute("data-id", dataId);
  return card;
}

/** Gives an empty card element these texts: the same nodes its markup would parse to. */
export function fillCard(card: HTMLElement, texts: CardTexts): void {
  const shape = cardShape(texts);
  let template = templates.get(shape);
  if (!template) templates.set(shape, (template = parseTemplate(texts)));
  const content = template.content.cloneNode(true) as DocumentFragment;
  const nodes = template.fills.map(({ path }) => {
    let node: Node = content;
    for (const i of path) node = node.childNodes[i]!;
    return node;
  });
  template.fills.forEach(({ attr, parts }, i) => {
    const node = nodes[i]!;
    if (attr !== null) {
      (node as Element).setAttribute(attr, filled(parts, texts, true));
      return;
    }
    const text = filled(parts, texts, false);
    // The parser makes no text node for an empty text.
    if (text === "") node.parentNode!.removeChild(node);
    else node.nodeValue = text;
  });
  card.append(content);
}
