// The grid's cards and which of them are drawn. Every card stays in the grid, in list order and
// with its own markup; of a grid of more than LARGE_GRID cards only the rows within a view's
// height of the visible part are drawn, and the rows around the card holding the focus, so
// style and layout cost a few screens, not ten thousand cards. Spacers stand in for the rows
// between, each as tall as its rows, so the scroll bar shows the whole list.
//
// The grid gets a closed shadow root with manually assigned slots: a card drawn is a card
// assigned to a slot, so the cards' own tree and attributes never change. Where slots cannot
// be assigned by hand (jsdom, say) every card is drawn.
//
// Row heights: a row that was drawn keeps the height it was measured at (remembered on its
// cards, so it survives a search or an edit elsewhere); only rows never drawn are estimated, at
// the mean of the measured ones. Every fit reads where the drawn rows really lie and fits again
// until the view lies well inside them.

/** Grids up to this many cards draw every card. */
const LARGE_GRID = 200;
/** A row's height before anything is measured: a typical card's. */
const FIRST_ROW_HEIGHT = 300;
/** Cards drawn while the grid has no layout yet (it is out of the page, say). */
const FIRST_CARDS = 96;
/** Fits in a row that one change may take before the view lies inside the drawn rows. */
const MAX_PASSES = 6;

/** Drawn rows: [start, end). */
type Rows = readonly [number, number];

/** Where the rows lie as the spacers are set from now on: `tops[r]` is row r's top, gaps included. */
interface RowModel {
  tops: Float64Array;
  /** The height a row never drawn is given. */
  estimate: number;
}

interface CardWindow {
  grid: HTMLElement;
  /** Two slots, so the focused card's rows can be drawn apart from the view's. */
  slots: readonly HTMLSlotElement[];
  /** spacers[i] stands before slots[i]; the last one after both. */
  spacers: readonly HTMLElement[];
  cards: readonly HTMLElement[];
  columns: number;
  gap: number;
  /** The view's rows, and the focused card's rows that lie outside them, in list order. */
  drawn: Rows[];
  /** The view's rows among them. */
  viewRows: Rows | null;
  /** The height each card's row was last measured at. */
  heights: WeakMap<Element, number>;
  /** Null when a height or the list changed since it was made. */
  model: RowModel | null;
  /** The model the spacers were last sized by. */
  spacedBy: RowModel | null;
}

let current: CardWindow | null = null;

const canAssignSlots = (): boolean =>
  typeof HTMLSlotElement !== "undefined" && typeof HTMLSlotElement.prototype.assign === "function";

function spacer(): HTMLElement {
  const box = document.createElement("div");
  box.style.gridColumn = "1 / -1";
  box.style.display = "none";
  return box;
}

function attach(grid: HTMLElement): CardWindow {
  const root = grid.attachShadow({ mode: "closed", slotAssignment: "manual" });
  // The page's own scroll anchoring would shift the view a second time when rows are swapped.
  const style = document.createElement("style");
  style.textContent = ":host { overflow-anchor: none; }";
  const slots = [document.createElement("slot"), document.createElement("slot")];
  const spacers = [spacer(), spacer(), spacer()];
  root.append(style, spacers[0]!, slots[0]!, spacers[1]!, slots[1]!, spacers[2]!);
  const win: CardWindow = {
    grid,
    slots,
    spacers,
    cards: [],
    columns: 0,
    gap: 0,
    drawn: [],
    viewRows: null,
    heights: new WeakMap(),
    model: null,
    spacedBy: null,
  };
  const refit = () => {
    if (current === win) fit(win, null);
  };
  // Scrolls of the main area and of the page alike; the grid's width follows the window's. A
  // focus that moves is followed at once, so the next Tab finds its card drawn.
  document.addEventListener("scroll", refit, { capture: true, passive: true });
  window.addEventListener("resize", refit);
  grid.addEventListener("focusin", refit);
  return win;
}

/** Columns of the laid-out grid, or 0 while it has no layout. */
function columnsOf(style: CSSStyleDeclaration): number {
  const tracks = style.gridTemplateColumns;
  if (!tracks || tracks === "none") return 0;
  return tracks.trim().split(/\s+/).length;
}

/** The element that scrolls the grid: its nearest scrolling ancestor, or the document. */
function scrollerOf(grid: HTMLElement): Element | null {
  for (let box = grid.parentElement; box; box = box.parentElement) {
    const overflow = getComputedStyle(box).overflowY;
    if ((overflow === "auto" || overflow === "scroll") && box.scrollHeight > box.clientHeight) return box;
  }
  return document.scrollingElement;
}

const rowCount = (win: CardWindow): number => Math.ceil(win.cards.length / win.columns);
const firstCard = (win: CardWindow, row: number): HTMLElement => win.cards[row * win.columns]!;

function modelOf(win: CardWindow): RowModel {
  if (win.model) return win.model;
  const { cards, columns, heights, gap } = win;
  const rows = rowCount(win);
  // A row is as tall as its tallest card; a card keeps the height of the row it was measured in.
  const known = new Float64Array(rows).fill(NaN);
  let sum = 0;
  let measured = 0;
  for (let row = 0; row < rows; row++) {
    let height = NaN;
    for (let i = row * columns, end = Math.min(cards.length, i + columns); i < end; i++) {
      const h = heights.get(cards[i]!);
      if (h !== undefined && !(h <= height)) height = h;
    }
    known[row] = height;
    if (height === height) {
      sum += height;
      measured++;
    }
  }
  const estimate = measured ? sum / measured : FIRST_ROW_HEIGHT;
  const tops = new Float64Array(rows + 1);
  for (let row = 0; row < rows; row++) {
    const height = known[row]!;
    tops[row + 1] = tops[row]! + (height === height ? height : estimate) + gap;
  }
  return (win.model = { tops, estimate });
}

/** Remembers the drawn rows' heights; the model is made again only when one changed. */
function measure(win: CardWindow): void {
  const { cards, columns, heights } = win;
  for (const [start, end] of win.drawn) {
    for (let row = start; row < end; row++) {
      const height = firstCard(win, row).getBoundingClientRect().height;
      if (height === 0) continue;
      for (let i = row * columns, last = Math.min(cards.length, i + columns); i < last; i++) {
        const card = cards[i]!;
        const was = heights.get(card);
        if (was !== undefined && Math.abs(was - height) < 0.5) continue;
        heights.set(card, height);
        win.model = null;
      }
    }
  }
}

/** A row, and how far into it a point lies. */
interface Spot {
  row: number;
  offset: number;
}

/** The row of the model at `y` px below the grid's top. */
function modelSpot(model: RowModel, y: number, from = 0, to = model.tops.length - 1): Spot {
  const { tops } = model;
  let low = from;
  let high = to - 1;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (tops[mid]! <= y) low = mid;
    else high = mid - 1;
  }
  return { row: low, offset: Math.max(0, y - tops[low]!) };
}

/**
 * The row at `y` px below the grid's top, read from where the drawn rows and the spacers lie
 * now: among drawn rows from the cards themselves; within a spacer at the same share of its
 * rows, since its height was set before later rows were measured.
 */
function spotAt(win: CardWindow, model: RowModel, y: number, gridTop: number): Spot {
  const { tops } = model;
  const rows = rowCount(win);
  let before = 0;
  const inSpacer = (box: HTMLElement, from: number, to: number): Spot | null => {
    const rect = box.getBoundingClientRect();
    const top = rect.top - gridTop;
    const span = rect.height + win.gap;
    if (y >= top + span) return null;
    const share = Math.min(1, Math.max(0, (y - top) / span));
    return modelSpot(model, tops[from]! + share * (tops[to]! - tops[from]!), from, to);
  };
  for (let i = 0; i < win.drawn.length; i++) {
    const [start, end] = win.drawn[i]!;
    if (start > before) {
      const spot = inSpacer(win.spacers[i]!, before, start);
      if (spot) return spot;
    }
    for (let row = start; row < end; row++) {
      const rect = firstCard(win, row).getBoundingClientRect();
      if (y < rect.bottom - gridTop + win.gap) return { row, offset: Math.max(0, y - (rect.top - gridTop)) };
    }
    before = end;
  }
  if (before < rows) {
    const spot = inSpacer(win.spacers[win.drawn.length]!, before, rows);
    if (spot) return spot;
  }
  return { row: Math.max(0, rows - 1), offset: 0 };
}

/** Whether each slot shows the cards its rows hold in this list. */
function drawingStays(win: CardWindow, cards: readonly HTMLElement[]): boolean {
  const { columns } = win;
  return win.viewRows !== null && win.drawn.every(([start, end], i) => {
    const shown = win.slots[i]!.assignedElements();
    const from = start * columns;
    const to = Math.min(cards.length, end * columns);
    return shown.length === to - from && shown.every((card, j) => card === cards[from + j]);
  });
}

/** Row of the card that holds the focus, or -1. */
function focusedRow(win: CardWindow): number {
  const card = document.activeElement?.closest(".credential-card");
  if (!card || !win.grid.contains(card)) return -1;
  const index = win.cards.indexOf(card as HTMLElement);
  return index < 0 ? -1 : Math.floor(index / win.columns);
}

/** The view's rows, and those of `focus` outside them, in list order. */
function rowsToDraw(view: Rows, focus: Rows | null): Rows[] {
  if (!focus || (focus[0] >= view[0] && focus[1] <= view[1])) return [view];
  if (focus[1] < view[0]) return [focus, view];
  if (focus[0] > view[1]) return [view, focus];
  // Touching or overlapping: only the part outside, so the view's own slot stays as it is.
  return focus[0] < view[0] ? [[focus[0], view[0]], view] : [view, [view[1], focus[1]]];
}

const sameRows = (a: readonly Rows[], b: readonly Rows[]): boolean =>
  a.length === b.length && a.every((rows, i) => rows[0] === b[i]![0] && rows[1] === b[i]![1]);

/** Shows or hides a spacer; what stays as it was is not written, so it costs no layout. */
function setSpacer(box: HTMLElement, height: number | null): void {
  const display = height === null ? "none" : "";
  if (box.style.display !== display) box.style.display = display;
  const value = height === null ? box.style.height : `${Math.round(Math.max(0, height))}px`;
  if (box.style.height !== value) box.style.height = value;
}

/** Assigns the rows to the slots and sizes the spacers between them. */
function draw(win: CardWindow, drawn: Rows[], model: RowModel | null): void {
  const { cards, columns, gap } = win;
  const rows = rowCount(win);
  win.drawn = drawn;
  win.spacedBy = model;
  win.slots.forEach((slot, i) => {
    const range = drawn[i];
    const want = range ? cards.slice(range[0] * columns, range[1] * columns) : [];
    // An assignment makes the engine build every drawn card's boxes again (WebKitGTK does), so
    // a slot that already shows these cards in this order is left as it is.
    const shown = slot.assignedElements();
    if (want.length !== shown.length || want.some((card, j) => card !== shown[j])) slot.assign(...want);
  });
  let before = 0;
  win.spacers.forEach((box, i) => {
    const to = i < drawn.length ? drawn[i]![0] : i === drawn.length ? rows : before;
    setSpacer(box, model && to > before ? model.tops[to]! - model.tops[before]! - gap : null);
    if (i < drawn.length) before = drawn[i]![1];
  });
}

/** A card and where on screen its top must stay, or be brought, after the rows are drawn again. */
interface Anchor {
  card: HTMLElement;
  top: number;
}

/** A drawn card in view and where it lay, with its place in the list. */
interface Held extends Anchor {
  index: number;
}

/** What a fit after a list change needs to know of the drawing before it. */
interface ListChange {
  /** Every drawn card is still in its row, so where the drawn rows lie is still known. */
  stays: boolean;
  /** Else the drawn cards that were in view. */
  held: readonly Held[];
}

/** The drawn cards in view, from the top; taken before the grid's children change. */
function heldCards(win: CardWindow): Held[] {
  if (win.viewRows === null) return [];
  const view = document.documentElement.clientHeight || window.innerHeight;
  const held: Held[] = [];
  for (const [start, end] of win.drawn) {
    for (let i = start * win.columns; i < Math.min(win.cards.length, end * win.columns); i++) {
      const card = win.cards[i]!;
      const { top, bottom } = card.getBoundingClientRect();
      if (bottom > 0 && top < view) held.push({ card, top, index: i });
    }
  }
  return held;
}

function moveBy(win: CardWindow, shift: number): void {
  const scroller = scrollerOf(win.grid);
  if (shift !== 0 && scroller) scroller.scrollTop += shift;
}

function atEnd(win: CardWindow): boolean {
  const scroller = scrollerOf(win.grid);
  return !!scroller && scroller.scrollTop > 0 && scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1;
}

/**
 * Draws the rows near the view and those around the focused card. A list change that leaves
 * every drawn card in its row (a search that keeps the first cards) keeps the drawn rows while
 * they cover the view. After any other list change, a card that was in view and keeps its
 * place in the list keeps its place on screen (an edit leaves the view where it was);
 * otherwise the rows at the scroll offset are drawn, as a rebuilt grid keeps its offset.
 * A scroll keeps them while the view is half a view's height inside them, so it swaps rows
 * only now and then; a swap keeps a card that stays drawn and in view where it was on screen,
 * and a view at the list's end stays there.
 */
function fit(win: CardWindow, change: ListChange | null): void {
  const { grid, cards } = win;
  if (cards.length <= LARGE_GRID) {
    win.columns = 1;
    win.viewRows = null;
    draw(win, [[0, cards.length]], null);
    return;
  }
  const style = getComputedStyle(grid);
  const columns = columnsOf(style);
  // No layout (the grid is out of the page or hidden): nothing can be measured yet.
  if (columns === 0 || grid.getClientRects().length === 0) {
    win.columns = 1;
    win.viewRows = null;
    draw(win, [[0, Math.min(cards.length, FIRST_CARDS)]], null);
    return;
  }
  // The drawn rows' places are known while the columns are the ones drawn and the drawn rows
  // hold the cards they were drawn with (a search that keeps the first cards, say).
  let changed = columns !== win.columns || win.viewRows === null || (change !== null && !change.stays);
  if (changed || change) win.model = null;
  win.columns = columns;
  win.gap = parseFloat(style.rowGap) || 0;
  const rows = rowCount(win);
  // A card that was in view and keeps its place in the list (an edit, say) keeps its place on screen.
  let staying = changed ? change?.held.find((h) => cards[h.index] === h.card) : undefined;
  for (let pass = 0; pass < MAX_PASSES; pass++) {
    if (!changed) measure(win);
    const model = modelOf(win);
    const view = document.documentElement.clientHeight || window.innerHeight;
    const gridTop = grid.getBoundingClientRect().top;
    const top = Math.max(0, -gridTop);
    const bottom = Math.max(top, view - gridTop);
    const spot = (y: number) => (changed ? modelSpot(model, y) : spotAt(win, model, y, gridTop));
    const first = staying ? { row: Math.floor(staying.index / columns), offset: 0 } : spot(top);
    const last = staying ? spot(model.tops[first.row]! + view) : spot(bottom);
    const margin = Math.ceil(view / (model.estimate + win.gap));
    // A scroll keeps the rows while the view is half a margin inside them; a list change that
    // kept them, and a fit again after a draw, only need the view covered (each draw costs
    // WebKitGTK a rebuild of the drawn boxes).
    const room = pass === 0 && change === null ? margin / 2 : 0;
    const old = win.viewRows;
    const inside =
      !changed &&
      old !== null &&
      (old[0] === 0 || first.row - old[0] >= room) &&
      (old[1] >= rows || old[1] - (last.row + 1) >= room);
    const viewRows: Rows = inside ? old! : [Math.max(0, first.row - margin), Math.min(rows, last.row + 1 + margin)];
    const focus = focusedRow(win);
    const drawn = rowsToDraw(viewRows, focus < 0 ? null : [Math.max(0, focus - 1), Math.min(rows, focus + 2)]);
    if (!changed && sameRows(drawn, win.drawn) && win.spacedBy === model) return;

    // What must not move on screen: a card in view drawn before and after; else the row the
    // view's top falls in, brought to where it was read.
    const wasDrawn = (row: number) => win.drawn.some(([s, e]) => row >= s && row < e);
    const willDraw = (row: number) => drawn.some(([s, e]) => row >= s && row < e);
    let anchor: Anchor | null = staying ?? null;
    for (let row = first.row; !changed && !anchor && row <= last.row; row++) {
      if (wasDrawn(row) && willDraw(row)) anchor = { card: firstCard(win, row), top: firstCard(win, row).getBoundingClientRect().top };
    }
    anchor ??= { card: firstCard(win, first.row), top: gridTop + top - first.offset };
    const toEnd = !changed && atEnd(win);
    win.viewRows = viewRows;
    draw(win, drawn, model);
    if (toEnd) {
      const scroller = scrollerOf(grid);
      if (scroller) scroller.scrollTop = scroller.scrollHeight;
    } else {
      moveBy(win, anchor.card.getBoundingClientRect().top - anchor.top);
    }
    changed = false;
    staying = undefined;
  }
}

/**
 * Puts exactly these cards into the grid, in this order, touching only what changed: a card
 * that stays is neither moved nor rebuilt, so its layout and drawing are kept too.
 */
function placeCards(grid: HTMLElement, cards: readonly HTMLElement[], kept: ReadonlySet<Node>): void {
  let at: ChildNode | null = grid.firstChild;
  const dropUntil = (stop: Node | null) => {
    while (at && at !== stop && !kept.has(at)) {
      const gone: ChildNode = at;
      at = at.nextSibling;
      gone.remove();
    }
  };
  for (const card of cards) {
    dropUntil(card);
    if (at === card) at = card.nextSibling;
    else grid.insertBefore(card, at);
  }
  dropUntil(null);
}

/**
 * Makes these cards the grid's children, in order, and draws those near the view. `kept` holds
 * the same cards, for a caller that has them as a set already.
 */
export function showCards(grid: HTMLElement, cards: readonly HTMLElement[], kept: ReadonlySet<Node> = new Set(cards)): void {
  const win = canAssignSlots() ? (current?.grid === grid ? current : (current = attach(grid))) : null;
  const stays = win !== null && drawingStays(win, cards);
  // Where the cards in view lie costs a layout to read, and matters only to a drawing that changes.
  const held = win && !stays ? heldCards(win) : [];
  placeCards(grid, cards, kept);
  if (!win) return;
  win.cards = cards;
  fit(win, { stays, held });
}
