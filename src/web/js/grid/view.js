// A grid's drawing: its header, and the rows in view with a few on each
// side, each row of fixed height at its place in the whole table, so that
// the box scrolls as if every row were there. The active row stays drawn
// wherever it is, as it holds the focus.
import { RowPool, scrollToShow, Viewport, windowOf } from '../window.js';

export const ROW_HEIGHT = 25;
// The grid's text size, set here as it is measured here.
const FONT_SIZE = '13px';
const PADDING = 20; // a cell's padding and border, and a little air
const MAX_WIDTH = 640;
// A cell's right border is the grid's line, outside the ring of the active
// cell: with only that cut off by the box's edge, the cell is whole to see.
const BORDER = 1;

// Text widths in the grid's font, for columns as wide as their widest text.
const measurer = typeof document === 'undefined' ? null : document.createElement('canvas').getContext('2d');
function textWidth(font, text) {
  measurer.font = font;
  return measurer.measureText(text).width;
}

export class GridView {
  // `wrap` scrolls; `grid` is the role=grid element inside it.
  constructor({ wrap, grid, columns, numbered }) {
    this.grid = grid;
    this.grid.style.fontSize = FONT_SIZE;
    // Rows are placed at multiples of this: the style takes it from here.
    this.grid.style.setProperty('--row-height', `${ROW_HEIGHT}px`);
    this.columns = columns;
    this.numbered = numbered;
    this.model = null;
    this.order = [];
    this.selection = null;
    this.editing = null; // {r, c} of the cell holding the editor
    this.widths = columns.map(() => 0);
    this.lefts = [];
    this.head = document.createElement('div');
    this.head.setAttribute('role', 'row');
    this.head.setAttribute('aria-rowindex', '1');
    this.head.className = 'row head';
    for (const col of columns) {
      const h = document.createElement('div');
      h.setAttribute('role', 'columnheader');
      h.title = col.doc;
      h.textContent = col.key;
      // Reached with the arrow keys from the first row; Enter sorts.
      h.tabIndex = -1;
      this.head.append(h);
    }
    this.grid.append(this.head);
    this.pool = new RowPool(this.grid, () => this.makeRow(), this.head);
    this.port = new Viewport(wrap, () => this.render());
  }

  makeRow() {
    const row = document.createElement('div');
    row.setAttribute('role', 'row');
    row.className = 'row';
    this.columns.forEach((_, c) => {
      const cell = document.createElement('div');
      cell.setAttribute('role', 'gridcell');
      cell.tabIndex = -1;
      if (c === 0 && this.numbered) {
        cell.setAttribute('aria-readonly', 'true');
        cell.className = 'num';
      }
      row.append(cell);
    });
    return row;
  }

  // A new table, or new rows shown of it: every row drawn anew.
  setRows(model, order, selection) {
    this.model = model;
    this.order = order;
    this.selection = selection;
    this.grid.setAttribute('aria-rowcount', String(order.length + 1));
    this.grid.style.height = `${(order.length + 1) * ROW_HEIGHT}px`;
    this.pool.clear();
    this.render();
  }

  // Columns as wide as their widest text, from the longest few texts of
  // each: measuring every cell would cost more than drawing it.
  fitColumns() {
    const m = this.model;
    if (!measurer || !m) return;
    // The page's font, from the page itself: the grid may be hidden, and
    // asking a hidden grid for its style would lay it out.
    const family = getComputedStyle(document.body).fontFamily;
    const font = `400 ${FONT_SIZE} ${family}`;
    const headFont = `600 ${FONT_SIZE} ${family}`;
    this.widths = this.columns.map((col, c) => {
      let w = textWidth(headFont, col.key);
      const longest = [];
      for (let r = 0; r < m.rows; r++) {
        const t = m.text(r, c);
        if (longest.length < 3 || t.length > longest[longest.length - 1].length) {
          longest.push(t);
          longest.sort((a, b) => b.length - a.length);
          if (longest.length > 3) longest.pop();
        }
      }
      for (const t of longest) w = Math.max(w, textWidth(font, t));
      return Math.min(MAX_WIDTH, Math.ceil(w) + PADDING);
    });
    this.font = font;
    this.applyWidths();
  }

  // Column c wide enough for `text`, as an edit brings it.
  grow(c, text) {
    if (!measurer || !this.font) return;
    const w = Math.min(MAX_WIDTH, Math.ceil(textWidth(this.font, text)) + PADDING);
    if (w <= this.widths[c]) return;
    this.widths[c] = w;
    this.applyWidths();
  }

  applyWidths() {
    let x = 0;
    this.lefts = this.widths.map((w) => {
      const at = x;
      x += w;
      return at;
    });
    this.grid.style.setProperty('--cols', this.widths.map((w) => `${w}px`).join(' '));
    this.grid.style.setProperty('--width', `${x}px`);
  }

  // Draws the rows in view, and the active row.
  render() {
    if (!this.model) return;
    // Before the box is first laid out, as tall as the window at most.
    const inView = windowOf({
      scrollTop: this.port.top - ROW_HEIGHT,
      height: this.port.drawHeight,
      rowHeight: ROW_HEIGHT,
      count: this.order.length,
    });
    const active = this.order.length ? this.selection.focus.r : -1;
    for (const [i, row, fresh] of this.pool.sync(inView, active)) this.drawRow(i, row, fresh);
  }

  drawRow(i, row, fresh) {
    const m = this.model;
    const r = this.order[i];
    if (fresh || row.dataset.index !== String(i)) {
      row.dataset.index = String(i);
      row.setAttribute('aria-rowindex', String(i + 2));
      row.style.transform = `translateY(${(i + 1) * ROW_HEIGHT}px)`;
    }
    row.classList.toggle('blank', m.numbered && m.blank[r]);
    const sel = this.selection;
    const multi = !sel.single;
    const cells = row.children;
    for (let c = 0; c < cells.length; c++) {
      const cell = cells[c];
      const editing = this.editing && this.editing.r === i && this.editing.c === c;
      if (!editing) {
        const text = m.text(r, c);
        if (cell.textContent !== text) cell.textContent = text;
      }
      const selected = sel.contains(i, c);
      const active = sel.focus.r === i && sel.focus.c === c;
      if (selected) cell.setAttribute('aria-selected', 'true');
      else cell.removeAttribute('aria-selected');
      cell.classList.toggle('sel', selected && multi);
      cell.classList.toggle('active', active);
      cell.tabIndex = active ? 0 : -1;
      // The active cell takes text that comes without a key press (an
      // input method, the emoji picker, dictation): see Grid.onBeforeInput.
      const takesText = active && !editing && !(this.numbered && c === 0);
      if (takesText !== cell.isContentEditable) {
        if (takesText) {
          cell.contentEditable = 'true';
          cell.spellcheck = false;
        } else {
          cell.removeAttribute('contenteditable');
        }
      }
    }
  }

  // The cells of the rows drawn, brought up to date.
  redraw() {
    for (const [i, row] of this.pool.byIndex) this.drawRow(i, row, false);
  }

  headerCell(c) {
    return this.head.children[c];
  }

  // The column of a header element of this grid, or -1.
  headerAt(element) {
    const h = element?.closest?.('[role="columnheader"]');
    return h && h.parentElement === this.head ? Array.prototype.indexOf.call(this.head.children, h) : -1;
  }

  // The sorted column's header says so; the others say nothing.
  markSort(sort) {
    for (let c = 0; c < this.head.children.length; c++) {
      const h = this.head.children[c];
      if (sort && sort.column === c) h.setAttribute('aria-sort', sort.dir > 0 ? 'ascending' : 'descending');
      else h.removeAttribute('aria-sort');
    }
  }

  cell(i, c) {
    const row = this.pool.get(i);
    return row ? row.children[c] : null;
  }

  // The row and column of a cell element of this grid, or null.
  at(element) {
    const cell = element?.closest?.('[role="gridcell"]');
    if (!cell || cell.parentElement?.parentElement !== this.grid) return null;
    const row = cell.parentElement;
    if (row.dataset.index === undefined) return null;
    return { r: Number(row.dataset.index), c: Array.prototype.indexOf.call(row.children, cell) };
  }

  // Scrolls just enough that cell (i, c) is in view, clear of the sticky
  // header and number column.
  show(i, c) {
    // Scrolled by a height of nothing, a row would land under the header.
    const port = this.port;
    port.measure();
    const top = scrollToShow({
      scrollTop: port.top,
      height: port.height,
      rowHeight: ROW_HEIGHT,
      index: i,
      offset: ROW_HEIGHT,
      margin: ROW_HEIGHT,
    });
    let left = port.left;
    if (this.lefts.length && port.width) {
      const stuck = this.numbered ? this.widths[0] : 0;
      const x0 = this.lefts[c];
      const x1 = x0 + this.widths[c];
      if (c >= (this.numbered ? 1 : 0)) {
        if (x0 - stuck < left) left = Math.max(0, x0 - stuck);
        else if (x1 - BORDER > left + port.width) left = x1 - BORDER - port.width;
      }
    }
    port.scrollTo(left, top);
    this.render();
  }

  // Rows a page holds.
  get pageRows() {
    return Math.max(1, Math.floor(this.port.height / ROW_HEIGHT) - 2);
  }
}
