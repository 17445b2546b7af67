// The grid's cards and which of them are drawn. Every card stays in the grid, in list order and
// with its class and `data-id`; of a grid of more than LARGE_GRID cards only the rows within a
// view's height of the visible part are drawn, and the rows the keyboard reaches next (those
// around the card holding the focus; the first row while a Tab from before the grid is on its
// way, so it enters at the first card as in a grid built whole), so style and layout cost a
// few screens, not ten thousand cards. Spacers stand in for the rows between, each as tall as
// its rows, so the scroll bar shows the whole list. A card's content is built by the caller's
// `build` when the card is first drawn: a card never drawn costs an empty element. A small grid
// draws, and so builds, every card at once.
//
// The grid gets a closed shadow root with manually assigned slots: a card drawn is a card
// assigned to a slot, so the cards' own tree and attributes never change. Where slots cannot
// be assigned by hand (jsdom, say) every card is built and drawn.
//
// Row heights: a row that was drawn keeps the height it was measured at (remembered on its
// cards, so it survives a search or an edit elsewhere) while the grid keeps its width; only
// rows never drawn are estimated, at the mean of the measured ones. Every fit reads where the
// drawn rows really lie and fits again until the view lies well inside them.
//
// The user's place: the first card in view, below the header that sticks over the grid. A
// list change that keeps every card before it puts the card now at its place where it lay (an
// edit or a deletion in view moves nothing above it, and the next card takes a deleted one's
// place); a change of columns brings it to the top of the view; a scroll keeps the cards that
// stay drawn where they are.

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

/** The card at a place in the list and where on screen its top must lie. */
interface Anchor {
  index: number;
  top: number;
}

/** The first card in view, and how far below the view's top it lies (less than 0: partly hidden). */
interface InView extends Anchor {
  below: number;
}

/** How a fit after a list change finds the view. */
type ListChange =
  /** Every drawn card is still in its row, so the drawn rows are read where they lie. */
  | { stays: true }
  /** The card now at this place must lie here; without one, the rows at the scroll offset are drawn. */
  | { stays: false; anchor: Anchor | null };

interface CardWindow {
  grid: HTMLElement;
  /** Two slots, so the rows the keyboard reaches can be drawn apart from the view's. */
  slots: readonly HTMLSlotElement[];
  /** spacers[i] stands before slots[i]; the last one after both. */
  spacers: readonly HTMLElement[];
  cards: readonly HTMLElement[];
  /** Builds a card's content if it has none yet. */
  build: (card: HTMLElement) => void;
  /** 1 while the grid is drawn whole. */
  columns: number;
  gap: number;
  /** The view's rows and the keyboard's rows outside them, in list order; the whole list when drawn whole. */
  drawn: Rows[];
  /** The view's rows among them; null while the grid is drawn whole. */
  viewRows: Rows | null;
  /** The height each card's row was last measured at, and the grid's width then. */
  heights: WeakMap<Element, number>;
  width: number;
  /** Null when a height or the list changed since it was made. */
  model: RowModel | null;
  /** The model the spacers were last sized by. */
  spacedBy: RowModel | null;
  /** The first card in view as the last fit left it: a change of columns keeps it in view. */
  place: InView | null;
  /** What sticks over the grid's top as the view scrolls; found on first use. */
  stuck: { box: Element; top: number }[] | null;
  /** While a Tab from before the grid is pressed: its first row must be drawn for it. */
  entering: boolean;
}

let current: CardWindow | null = null;

/**
 * Makes these cards the grid's children, in order, and draws those near the view, each built
 * by `build` before it is first drawn. `kept` holds the same cards, for a caller that has them
 * as a set already.
 */
export function showCards(
  grid: HTMLElement,
  cards: readonly HTMLElement[],
  { kept = new Set(cards), build = () => {} }: { kept?: ReadonlySet<Node>; build?: (card: HTMLElement) => void } = {},
): void {
  const win = canAssignSlots() ? (current?.grid === grid ? current : (current = attach(grid))) : null;
  if (!win) {
    placeCards(grid, cards, kept);
    cards.forEach(build);
    return;
  }
  // Where the view is must be read before the grid's children change.
  const change = anchorAcrossListChange(win, cards);
  placeCards(grid, cards, kept);
  win.cards = cards;
  win.build = build;
  fit(win, change);
}

/**
 * Which card anchors the view across a list change. A grid drawn whole before and after keeps
 * its scroll offset, as any page does. Otherwise the first card in view keeps its place when
 * the cards before it are unchanged, or the card that now stands where it stood takes it (the
 * next one, after a deletion). Any other change draws the rows at the scroll offset, as a grid
 * built anew keeps its offset.
 */
function anchorAcrossListChange(win: CardWindow, cards: readonly HTMLElement[]): ListChange | null {
  if (win.cards.length <= LARGE_GRID && cards.length <= LARGE_GRID) return null;
  // An empty grid (the first refresh after an unlock) holds no place: its layout need not be read.
  if (win.cards.length === 0) return { stays: false, anchor: null };
  if (cards.length > LARGE_GRID && drawingStays(win, cards)) return { stays: true };
  // A grid drawn whole knows every row's height: a larger list keeps them.
  if (win.viewRows === null && cards.length > LARGE_GRID) measure(win);
  const first = firstInView(win);
  if (!first || first.index >= cards.length) return { stays: false, anchor: null };
  for (let i = 0; i < first.index; i++) if (cards[i] !== win.cards[i]) return { stays: false, anchor: null };
  return { stays: false, anchor: first };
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
 * Draws the rows near the view and those the keyboard reaches, after a list change (`change`)
 * or a scroll, resize, focus or Tab (null). Each pass reads where the drawn rows lie, draws
 * the rows the view needs and holds a card in place, until the drawing stays.
 */
function fit(win: CardWindow, change: ListChange | null): void {
  const { grid, cards } = win;
  if (cards.length <= LARGE_GRID) return drawWhole(win, change);
  const style = getComputedStyle(grid);
  const columns = columnsOf(style);
  // No layout (the grid is out of the page or hidden): nothing can be measured yet.
  if (columns === 0 || grid.getClientRects().length === 0) {
    win.columns = 1;
    win.viewRows = null;
    win.place = null;
    draw(win, [[0, Math.min(cards.length, FIRST_CARDS)]], null);
    return;
  }
  const resized = keepHeightsForWidth(win) || columns !== win.columns;
  let anchor = change && !change.stays ? change.anchor : resized ? anchorAcrossWidths(win) : null;
  // The drawn rows' places are known while the grid keeps its width and the drawn rows hold
  // the cards they were drawn with (a search that keeps the first cards, say).
  let changed = resized || win.viewRows === null || (change !== null && !change.stays);
  if (changed || change) win.model = null;
  win.columns = columns;
  win.gap = parseFloat(style.rowGap) || 0;
  for (let pass = 0; pass < MAX_PASSES; pass++) {
    if (!changed) measure(win);
    const model = modelOf(win);
    const view = document.documentElement.clientHeight || window.innerHeight;
    const gridTop = grid.getBoundingClientRect().top;
    const top = Math.max(0, coverOf(win) - gridTop);
    // A row that begins within a gap below the view counts as in it: a view that ends in the
    // gap after the last drawn row (the list's end, once a card is added there) has its next
    // row drawn, not a spacer.
    const bottom = Math.max(top, view - gridTop) + win.gap;
    const spot = (y: number) => (changed ? modelSpot(model, y) : spotAt(win, model, y, gridTop));
    const first = anchor ? { row: Math.floor(anchor.index / columns), offset: 0 } : spot(top);
    const last = anchor ? spot(model.tops[first.row]! + view) : spot(bottom);
    // A scroll keeps the rows while the view is half a margin inside them; a list change that
    // kept them, and a fit again after a draw, only need the view covered (each draw costs
    // WebKitGTK a rebuild of the drawn boxes).
    const { viewRows, drawn } = rowsToDraw(win, model, first.row, last.row, view, changed, pass === 0 && change === null);
    if (!changed && sameRows(drawn, win.drawn) && win.spacedBy === model) break;

    const hold = anchor ?? heldInView(win, drawn, first, last.row, gridTop + top, changed);
    // A view at the list's end stays there while rows are swapped under it; a list change
    // keeps its first card in view instead, so a card added at the end moves nothing.
    const toEnd = !changed && change === null && atEnd(win);
    win.viewRows = viewRows;
    draw(win, drawn, model);
    if (toEnd) {
      const scroller = scrollerOf(grid);
      if (scroller) scroller.scrollTop = scroller.scrollHeight;
    } else {
      moveBy(win, cards[hold.index]!.getBoundingClientRect().top - hold.top);
    }
    changed = false;
    anchor = null;
  }
  win.place = firstInView(win);
}

/** A grid of few cards: every card drawn; after a large grid, its first card in view held. */
function drawWhole(win: CardWindow, change: ListChange | null): void {
  win.columns = 1;
  win.viewRows = null;
  win.place = null;
  draw(win, [[0, win.cards.length]], null);
  const anchor = change && !change.stays ? change.anchor : null;
  if (anchor) moveBy(win, win.cards[anchor.index]!.getBoundingClientRect().top - anchor.top);
}

/**
 * Which card anchors the view across a change of the grid's width, its columns' included: the
 * first card in view before it, brought to the top of the view (where it lies now was laid out
 * in other columns, or by rows that wrap otherwise).
 */
function anchorAcrossWidths(win: CardWindow): Anchor | null {
  if (win.viewRows === null || !win.place || win.place.index >= win.cards.length) return null;
  return { index: win.place.index, top: coverOf(win) + Math.max(0, win.place.below) };
}

/**
 * Which rows are drawn: the view's rows from `first` to `last` with a view's height of rows
 * either side, and the rows the keyboard reaches next, apart when they lie outside them. While
 * the view lies `room` rows (in a scroll, half a margin) inside the rows drawn, they stay, so a
 * scroll swaps rows only now and then.
 */
function rowsToDraw(
  win: CardWindow,
  model: RowModel,
  first: number,
  last: number,
  view: number,
  changed: boolean,
  scrolled: boolean,
): { viewRows: Rows; drawn: Rows[] } {
  const rows = rowCount(win);
  const margin = Math.ceil(view / (model.estimate + win.gap));
  const room = scrolled ? margin / 2 : 0;
  const old = win.viewRows;
  const inside = !changed && old !== null && (old[0] === 0 || first - old[0] >= room) && (old[1] >= rows || old[1] - (last + 1) >= room);
  const viewRows: Rows = inside ? old! : [Math.max(0, first - margin), Math.min(rows, last + 1 + margin)];
  return { viewRows, drawn: withKeyRows(viewRows, keyRows(win, rows)) };
}

/**
 * The rows a Tab or Shift+Tab reaches next: the focused card's row and one row either side,
 * so the next card either way is drawn and the focus walks the list in order; while a Tab from
 * before the grid is pressed, the first row, where a grid built whole is entered.
 */
function keyRows(win: CardWindow, rows: number): Rows | null {
  const focus = focusedRow(win);
  if (focus >= 0) return [Math.max(0, focus - 1), Math.min(rows, focus + 2)];
  return win.entering ? [0, Math.min(rows, 1)] : null;
}

/** The view's rows, and the keyboard's rows outside them, in list order. */
function withKeyRows(view: Rows, keys: Rows | null): Rows[] {
  if (!keys || (keys[0] >= view[0] && keys[1] <= view[1])) return [view];
  if (keys[1] < view[0]) return [keys, view];
  if (keys[0] > view[1]) return [view, keys];
  // Touching or overlapping: only the part outside, so the view's own slot stays as it is.
  return keys[0] < view[0] ? [[keys[0], view[0]], view] : [view, [view[1], keys[1]]];
}

/**
 * What must not move on screen while a scroll swaps rows: a card in view drawn before and
 * after; else (after a jump into rows not drawn, or a change that leaves the drawn rows'
 * places unknown) the row the view's top falls in, brought to where it was read.
 */
function heldInView(win: CardWindow, drawn: readonly Rows[], first: Spot, last: number, viewTop: number, changed: boolean): Anchor {
  const wasDrawn = (row: number) => win.drawn.some(([s, e]) => row >= s && row < e);
  const willDraw = (row: number) => drawn.some(([s, e]) => row >= s && row < e);
  for (let row = first.row; !changed && row <= last; row++) {
    if (wasDrawn(row) && willDraw(row)) return { index: row * win.columns, top: firstCard(win, row).getBoundingClientRect().top };
  }
  return { index: first.row * win.columns, top: viewTop - first.offset };
}

/**
 * Assigns the rows to the slots and sizes the spacers between them. Which cards must be built
 * first: every card a slot is about to show, since it is painted and measured once assigned.
 */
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
    if (want.length === shown.length && want.every((card, j) => card === shown[j])) return;
    want.forEach(win.build);
    slot.assign(...want);
  });
  let before = 0;
  win.spacers.forEach((box, i) => {
    const to = i < drawn.length ? drawn[i]![0] : i === drawn.length ? rows : before;
    setSpacer(box, model && to > before ? model.tops[to]! - model.tops[before]! - gap : null);
    if (i < drawn.length) before = drawn[i]![1];
  });
}

/** Shows or hides a spacer; what stays as it was is not written, so it costs no layout. */
function setSpacer(box: HTMLElement, height: number | null): void {
  const display = height === null ? "none" : "";
  if (box.style.display !== display) box.style.display = display;
  const value = height === null ? box.style.height : `${Math.round(Math.max(0, height))}px`;
  if (box.style.height !== value) box.style.height = value;
}

// ---- Reading the layout ----

const canAssignSlots = (): boolean =>
  typeof HTMLSlotElement !== "undefined" && typeof HTMLSlotElement.prototype.assign === "function";

const rowCount = (win: CardWindow): number => Math.ceil(win.cards.length / win.columns);
const firstCard = (win: CardWindow, row: number): HTMLElement => win.cards[row * win.columns]!;

const sameRows = (a: readonly Rows[], b: readonly Rows[]): boolean =>
  a.length === b.length && a.every((rows, i) => rows[0] === b[i]![0] && rows[1] === b[i]![1]);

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

/**
 * Where the view begins, in the window: below what sticks over the grid's top (the workspace's
 * header), taken where it sticks once the grid scrolls under it. The page scrolls from the
 * window's top in both layouts, so that is its sticky offset and its height.
 */
function coverOf(win: CardWindow): number {
  if (!win.stuck) {
    win.stuck = [];
    for (let box: Element = win.grid; box.parentElement; box = box.parentElement) {
      for (let before = box.previousElementSibling; before; before = before.previousElementSibling) {
        const style = getComputedStyle(before);
        if (style.position === "sticky") win.stuck.push({ box: before, top: parseFloat(style.top) || 0 });
      }
    }
  }
  let cover = 0;
  for (const { box, top } of win.stuck) {
    const rect = box.getBoundingClientRect();
    cover = Math.max(cover, Math.min(rect.bottom, top + rect.height));
  }
  return cover;
}

/** The first drawn card whose row shows below the view's top, and where it lies. */
function firstInView(win: CardWindow): InView | null {
  const cover = coverOf(win);
  for (const [start, end] of win.drawn) {
    for (let row = start; row < end; row++) {
      const { top, bottom } = firstCard(win, row).getBoundingClientRect();
      if (bottom > cover && bottom > top) return { index: row * win.columns, top, below: top - cover };
    }
  }
  return null;
}

/** Heights measured at another width are not this width's: they are forgotten. Whether they were. */
function keepHeightsForWidth(win: CardWindow): boolean {
  const width = win.grid.clientWidth;
  if (width === win.width) return false;
  const measured = win.width >= 0;
  win.width = width;
  win.heights = new WeakMap();
  win.model = null;
  return measured;
}

/** Remembers the drawn rows' heights; the model is made again only when one changed. */
function measure(win: CardWindow): void {
  keepHeightsForWidth(win);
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

/**
 * Whether a Tab pressed now may go into the grid from before it: the focus is outside the
 * grid and before it in the page, or on nothing (the next Tab starts where the user last was).
 */
function tabMayEnter(win: CardWindow): boolean {
  const active = document.activeElement;
  if (!active || active === document.body) return true;
  return !win.grid.contains(active) && (win.grid.compareDocumentPosition(active) & Node.DOCUMENT_POSITION_PRECEDING) !== 0;
}

/** Row of the card that holds the focus, or -1. */
function focusedRow(win: CardWindow): number {
  const card = document.activeElement?.closest(".credential-card");
  if (!card || !win.grid.contains(card)) return -1;
  const index = win.cards.indexOf(card as HTMLElement);
  return index < 0 ? -1 : Math.floor(index / win.columns);
}

function moveBy(win: CardWindow, shift: number): void {
  const scroller = scrollerOf(win.grid);
  if (shift !== 0 && scroller) scroller.scrollTop += shift;
}

function atEnd(win: CardWindow): boolean {
  const scroller = scrollerOf(win.grid);
  return !!scroller && scroller.scrollTop > 0 && scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1;
}

// ---- The window itself ----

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
    build: () => {},
    columns: 0,
    gap: 0,
    drawn: [],
    viewRows: null,
    heights: new WeakMap(),
    width: -1,
    model: null,
    spacedBy: null,
    place: null,
    stuck: null,
    entering: false,
  };
  const refit = () => {
    if (current === win) fit(win, null);
  };
  // Scrolls of the main area and of the page alike; the grid's width follows the window's. A
  // focus that moves is followed at once, so the next Tab finds its card drawn.
  document.addEventListener("scroll", refit, { capture: true, passive: true });
  window.addEventListener("resize", refit);
  grid.addEventListener("focusin", refit);
  // A Tab from before the grid moves the focus once this listener returns: the first row is
  // drawn by then, and is the first the engine finds.
  document.addEventListener(
    "keydown",
    (event) => {
      const plainTab = event.key === "Tab" && !event.shiftKey && !event.altKey && !event.ctrlKey && !event.metaKey;
      if (current !== win || !plainTab || win.cards.length <= LARGE_GRID || !tabMayEnter(win)) return;
      win.entering = true;
      fit(win, null);
      win.entering = false;
    },
    { capture: true },
  );
  return win;
}
