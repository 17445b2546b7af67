// Which cards of a large grid are drawn. Every card stays in the grid, in list order and with
// its own markup; of a grid of more than LARGE_GRID cards only the rows within a view's height
// of the visible part are drawn, so style and layout cost a few screens, not ten thousand
// cards. Two spacers stand in for the rows above and below, each as tall as its rows at the
// measured row height, so the scroll bar shows the whole list.
//
// The grid gets a closed shadow root with a manually assigned slot: a card drawn is a card
// assigned to the slot, so the cards' own tree and attributes never change. Where slots cannot
// be assigned by hand (jsdom, say) every card is drawn.

/** Grids up to this many cards draw every card. */
const LARGE_GRID = 200;
/** A row's height plus the gap before anything is measured: a typical card's. */
const FIRST_PITCH = 320;
/** Cards drawn while the grid has no layout yet (it is out of the page, say). */
const FIRST_CARDS = 96;

interface CardWindow {
  grid: HTMLElement;
  slot: HTMLSlotElement;
  above: HTMLElement;
  below: HTMLElement;
  cards: readonly HTMLElement[];
  /** Drawn rows: [firstRow, endRow). */
  firstRow: number;
  endRow: number;
  columns: number;
  /** Measured height of a row plus the gap, per column count; null until drawn rows show it. */
  pitch: number | null;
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
  const slot = document.createElement("slot");
  const above = spacer();
  const below = spacer();
  root.append(style, above, slot, below);
  const win: CardWindow = { grid, slot, above, below, cards: [], firstRow: 0, endRow: 0, columns: 0, pitch: null };
  const refit = () => {
    if (current === win) fit(win, false);
  };
  // Scrolls of the main area and of the page alike; the grid's width follows the window's.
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

function setSpacer(box: HTMLElement, rows: number, pitch: number, gap: number): void {
  if (rows <= 0) {
    box.style.display = "none";
    return;
  }
  box.style.display = "";
  box.style.height = `${Math.max(0, rows * pitch - gap)}px`;
}

function draw(win: CardWindow, firstRow: number, endRow: number, pitch: number, gap: number): void {
  const rows = Math.ceil(win.cards.length / win.columns);
  win.firstRow = firstRow;
  win.endRow = endRow;
  const drawn = win.cards.slice(firstRow * win.columns, endRow * win.columns);
  // An assignment makes the engine build every drawn card's boxes again (WebKitGTK does), so
  // a slot that already shows these cards in this order is left as it is.
  const shown = win.slot.assignedElements();
  if (drawn.length !== shown.length || drawn.some((card, i) => card !== shown[i])) win.slot.assign(...drawn);
  setSpacer(win.above, firstRow, pitch, gap);
  setSpacer(win.below, rows - endRow, pitch, gap);
}

/** The mean height plus gap of the drawn rows, from where their first cards lie. */
function measurePitch(win: CardWindow): number | null {
  const first = win.cards[win.firstRow * win.columns];
  const lastRow = Math.min(win.endRow, Math.ceil(win.cards.length / win.columns)) - 1;
  const last = win.cards[lastRow * win.columns];
  if (!first || !last || lastRow <= win.firstRow) return null;
  const span = last.getBoundingClientRect().top - first.getBoundingClientRect().top;
  return span > 0 ? span / (lastRow - win.firstRow) : null;
}

/**
 * The row at a point of the grid, `y` px below its top: read from where the drawn rows lie
 * when it falls among them, estimated from the row height above or below them.
 */
function rowAt(win: CardWindow, y: number, gridTop: number, pitch: number): number {
  const { cards, columns, firstRow, endRow } = win;
  const drawnTop = firstRow * pitch;
  if (y < drawnTop) return Math.floor(y / pitch);
  let row = firstRow;
  for (; row < endRow; row++) {
    const card = cards[row * columns];
    if (!card) break;
    const box = card.getBoundingClientRect();
    if (box.bottom - gridTop > y) return row;
  }
  const lastBottom = row > firstRow ? cards[(row - 1) * columns]!.getBoundingClientRect().bottom - gridTop : drawnTop;
  return row + Math.floor(Math.max(0, y - lastBottom) / pitch);
}

/** Row of the card that holds the focus, or -1. */
function focusedRow(win: CardWindow): number {
  const card = document.activeElement?.closest(".credential-card");
  if (!card || !win.grid.contains(card)) return -1;
  const index = win.cards.indexOf(card as HTMLElement);
  return index < 0 ? -1 : Math.floor(index / win.columns);
}

/**
 * Draws the rows near the view. After a list change (`changed`) the rows at the scroll offset
 * are estimated, as a rebuilt grid keeps its offset. Otherwise the drawn rows stay while the
 * view is half a view's height inside them, so a scroll swaps rows only now and then, and a
 * swap keeps a card that stays drawn and in view where it was on screen.
 */
function fit(win: CardWindow, changed: boolean, depth = 0): void {
  const { grid, cards } = win;
  if (cards.length <= LARGE_GRID) {
    win.columns = 1;
    draw(win, 0, cards.length, 0, 0);
    return;
  }
  const style = getComputedStyle(grid);
  const columns = columnsOf(style);
  if (columns === 0) {
    win.columns = 1;
    draw(win, 0, Math.min(cards.length, FIRST_CARDS), 0, 0);
    return;
  }
  if (columns !== win.columns) {
    win.columns = columns;
    win.pitch = null;
    changed = true;
  }
  const gap = parseFloat(style.rowGap) || 0;
  const pitch = win.pitch ?? FIRST_PITCH;
  const rows = Math.ceil(cards.length / columns);
  const view = document.documentElement.clientHeight || window.innerHeight;
  const gridTop = grid.getBoundingClientRect().top;
  const top = Math.max(0, -gridTop);
  const bottom = Math.max(top, view - gridTop);
  const estimated = (y: number) => Math.floor(y / pitch);
  const viewTop = changed ? estimated(top) : rowAt(win, top, gridTop, pitch);
  const viewEnd = (changed ? estimated(bottom) : rowAt(win, bottom, gridTop, pitch)) + 1;
  const margin = Math.ceil(view / pitch);
  // The rows to keep drawn: those in view and, with the focus on a card, those around it, so
  // the next Tab finds its card drawn before any scroll event comes.
  const focusRow = focusedRow(win);
  const wantTop = focusRow >= 0 ? Math.min(viewTop, focusRow) : viewTop;
  const wantEnd = focusRow >= 0 ? Math.max(viewEnd, focusRow + 1) : viewEnd;
  const roomAbove = win.firstRow === 0 || wantTop - win.firstRow >= margin / 2;
  const roomBelow = win.endRow >= rows || win.endRow - wantEnd >= margin / 2;
  if (!changed && roomAbove && roomBelow) return;
  const firstRow = Math.max(0, Math.min(rows, wantTop) - margin);
  const endRow = Math.min(rows, wantEnd + margin);
  // A card drawn before and after, in view: the swap must not move it on screen.
  const anchorRow = Math.max(viewTop, win.firstRow, firstRow);
  const anchor = changed || anchorRow >= Math.min(viewEnd, win.endRow, endRow) ? null : cards[anchorRow * columns];
  const before = anchor?.getBoundingClientRect().top ?? 0;
  draw(win, firstRow, endRow, pitch, gap);
  if (win.pitch === null) {
    // Measured once per column count, so the spacers do not change under a still view.
    win.pitch = measurePitch(win);
    if (win.pitch !== null) return fit(win, true, depth + 1);
  }
  if (anchor) {
    const shift = anchor.getBoundingClientRect().top - before;
    const scroller = scrollerOf(grid);
    if (shift !== 0 && scroller) scroller.scrollTop += shift;
  }
  // Rows estimated from the row height may fall short of the view: read where they lie now.
  if (changed && depth < 3) fit(win, false, depth + 1);
}

/**
 * Shows these cards, the grid's children in order, drawing those near the view. Called after
 * every change of the grid's children.
 */
export function windowCards(grid: HTMLElement, cards: readonly HTMLElement[]): void {
  if (!canAssignSlots()) return;
  if (current?.grid !== grid) current = attach(grid);
  current.cards = cards;
  fit(current, true);
}
