// The credential cards of the grid and their reveal, copy, edit and delete buttons.
//
// How a shown list becomes drawn cards, in `renderCards`: each item keeps the card last made
// for it while it shows the same texts and risk reasons; otherwise it gets a new card element
// (`cardElement`, card-templates) with its class and `data-id` and nothing in it yet. `showCards`
// (card-window) then makes exactly these cards the grid's children and, in a large grid, draws
// only the rows near the view and around the focused card; before a card is first drawn it
// calls `buildContent`, which fills it with its shape's template and the texts that `cardTexts`
// (card-markup) gives. A small grid draws, and so builds, every card at once.
import { riskReasons } from "./audit";
import { cardClass, cardTexts, CLOSED_EYE, initialRevealTip, MASK, OPEN_EYE } from "./card-markup";
import { cardElement, fillCard } from "./card-templates";
import { showCards } from "./card-window";
import { copyToClipboard } from "../page/clipboard";
import { els } from "../page/elements";
import type { Credential } from "../vault/store";

/** The members of an item that its card shows. */
const SHOWN_MEMBERS = ["type", "id", "title", "value", "notes", "website", "username", "dbHost", "dbPort", "dbName", "dbUser"] as const;

/** An item's card and what it was made for: the members it shows and its risk reasons. */
interface ItemCard {
  card: HTMLElement;
  members: unknown[];
  risk: readonly string[];
}

/**
 * The card last made for each item. A refresh keeps a card whose item shows the same texts,
 * which makes a search or category change over a large vault cheap; an item changed in place
 * gets a new card, since its members are compared, not only its identity.
 */
let itemCards = new WeakMap<Credential, ItemCard>();
/** What each card not yet drawn is to show: its item and risk reasons when the card was made. */
let unbuilt = new WeakMap<HTMLElement, { item: Credential; risk: readonly string[] }>();
/** Cards whose value was revealed since the last refresh, which masks them again. */
const revealed = new Set<HTMLElement>();

/** Whether the card still shows the item as it is. Runs for every shown item on every refresh. */
function showsItem(known: ItemCard, item: Credential, risk: readonly string[]): boolean {
  if (known.risk !== risk) {
    if (known.risk.length !== risk.length) return false;
    for (let i = 0; i < risk.length; i++) if (known.risk[i] !== risk[i]) return false;
  }
  for (let i = 0; i < SHOWN_MEMBERS.length; i++) if (known.members[i] !== item[SHOWN_MEMBERS[i]!]) return false;
  return true;
}

/** Back to the masked value and the layout's first reveal tool tip, as a new card has them. */
function maskAgain(card: HTMLElement): void {
  const button = card.querySelector<HTMLElement>(".btn-toggle-pwd");
  const span = button && targetSpan(button, button.getAttribute("data-target"));
  if (!button || !span) return;
  span.textContent = MASK;
  span.classList.add("masked");
  // The class is exactly "credential-card card-" and the kind's class text, which names a
  // web layout only when the kind is that layout's.
  button.title = initialRevealTip((card.getAttribute("class") ?? "").slice("credential-card card-".length));
  button.innerHTML = OPEN_EYE;
}

/**
 * Shows the list as cards, every value masked, as if the grid were rebuilt whole. `reused`
 * comes from the whole list: a value reused by an item that is filtered out still counts.
 * An unchanged item keeps its card, also when it comes back after a search or category left
 * it out; while it is out of the grid its buttons get no click. A card holding the focus is
 * built anew, so the focus leaves it as it leaves a rebuilt grid.
 */
export function renderCards(list: readonly Credential[], reused: ReadonlySet<string>): void {
  const grid = els.credentialsGrid;
  for (const card of revealed) maskAgain(card);
  revealed.clear();
  const focusedCard = document.activeElement?.closest(".credential-card") ?? null;
  const cards: HTMLElement[] = [];
  const kept = new Set<Node>();
  for (const item of list) {
    const risk = riskReasons(item, reused);
    const known = itemCards.get(item);
    let card: HTMLElement;
    if (known && showsItem(known, item, risk)) {
      card = known.card;
      if (kept.has(card) || card === focusedCard) {
        card = copyOf(card);
        known.card = card;
      }
    } else {
      card = cardElement(cardClass(item.type), item.id);
      unbuilt.set(card, { item, risk });
      itemCards.set(item, { card, members: SHOWN_MEMBERS.map((name) => item[name]), risk });
    }
    kept.add(card);
    cards.push(card);
  }
  showCards(grid, cards, { kept, build: buildContent });
}

/** A copy of a card, built or still to be built as the card is. */
function copyOf(card: HTMLElement): HTMLElement {
  const copy = card.cloneNode(true) as HTMLElement;
  const content = unbuilt.get(card);
  if (content) unbuilt.set(copy, content);
  return copy;
}

/** Fills a card with its content, the first time it is about to be drawn. */
function buildContent(card: HTMLElement): void {
  const content = unbuilt.get(card);
  if (!content) return;
  unbuilt.delete(card);
  fillCard(card, cardTexts(content.item, content.risk));
}

/** Empties the grid and forgets every card, so no value of the closed vault stays in the page. */
export function clearCards(): void {
  showCards(els.credentialsGrid, []);
  itemCards = new WeakMap();
  unbuilt = new WeakMap();
  revealed.clear();
}

/**
 * The value span a button names, looked for in the button's own card: ids from a file need not
 * be unique, and a card's buttons must act on that card.
 */
function targetSpan(button: HTMLElement, name: string | null): HTMLElement | null {
  const card = button.closest(".credential-card");
  if (!card || name === null) return null;
  for (const span of card.querySelectorAll<HTMLElement>(".field-value")) if (span.id === name) return span;
  return null;
}

function toggleReveal(button: HTMLElement): void {
  const span = targetSpan(button, button.getAttribute("data-target"));
  if (!span) return;
  if (span.classList.contains("masked")) {
    span.textContent = span.getAttribute("data-password") ?? "";
    span.classList.remove("masked");
    button.title = "Hide password";
    button.innerHTML = CLOSED_EYE;
  } else {
    span.textContent = MASK;
    span.classList.add("masked");
    button.title = "Show password";
    button.innerHTML = OPEN_EYE;
  }
  const card = button.closest<HTMLElement>(".credential-card");
  if (card) revealed.add(card);
}

/** What a card's edit and delete buttons do with their item's id; the editor owns both. */
export interface CardActions {
  edit(id: string): void;
  remove(id: string): void;
}

/**
 * Gives every card button its one click handler, on the grid: a button of a card that is no
 * longer in the grid gets no click from it. Once, at start-up.
 */
export function listenToCards(actions: CardActions): void {
  els.credentialsGrid.addEventListener("click", (event) => handleCardClick(event, actions));
}

function handleCardClick(event: MouseEvent, actions: CardActions): void {
  const grid = event.currentTarget as HTMLElement;
  const target = event.target as Element | null;
  const button = target?.closest?.<HTMLElement>("button");
  if (!button || !grid.contains(button)) return;
  if (button.classList.contains("btn-toggle-pwd")) {
    toggleReveal(button);
  } else if (button.hasAttribute("data-copy")) {
    const span = targetSpan(button, button.getAttribute("data-copy"));
    if (span) copyToClipboard(span.textContent ?? "", "Valor copiado al portapapeles");
  } else if (button.classList.contains("btn-copy-pwd")) {
    const span = targetSpan(button, button.getAttribute("data-target"));
    if (span) copyToClipboard(span.getAttribute("data-password") ?? "", "Password copied to clipboard");
  } else if (button.classList.contains("btn-edit-item")) {
    actions.edit(button.getAttribute("data-id") ?? "");
  } else if (button.classList.contains("btn-delete-item")) {
    actions.remove(button.getAttribute("data-id") ?? "");
  }
}
