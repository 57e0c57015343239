// One table of the scenario as a spreadsheet shows it: selection with the
// keys and the mouse, a cell editor, copy and paste, clear and fill. The
// grid asks the page to write cells (`edit`), which brings every view up to
// date from the delta; it never writes or reads the file itself.
import { el } from '../dom.js';
import { gridCommand } from './keys.js';
import { Selection } from './selection.js';
import { TableModel } from './table.js';
import { formatTsv, parseTsv } from './tsv.js';
import { GridView } from './view.js';
import { findAll, nextMatch, parseFilter, viewRows } from './view_rows.js';

const SORTS = [null, 1, -1]; // a header's click: ascending, descending, record order

export class Grid {
  // `region` as the schema gives it. `ctx` is what the grid needs of the
  // page: load() the region's table, edit(cells) → outcome, messages.
  constructor(panel, region, ctx) {
    this.region = region;
    this.key = region.key;
    this.columns = region.columns;
    this.numbered = region.numbered;
    this.first = this.numbered ? 1 : 0;
    this.ctx = ctx;
    this.model = null;
    this.order = [];
    this.hideBlank = false;
    this.terms = [];
    this.sort = null; // {column, dir}
    this.found = null; // the find's matches, as last searched
    this.selection = new Selection(0, this.columns.length);
    this.editor = null;
    this.dragging = false;

    const id = (what) => `${what}-${this.key}`;
    this.checkbox = el('input', { type: 'checkbox', id: id('hide-blank') });
    this.info = el('span', { className: 'grid-info' });
    this.findButton = el('button', { type: 'button', text: 'Find' });
    this.filterBox = el('input', { type: 'search', id: id('filter'), spellcheck: 'false', autocomplete: 'off' });
    this.goToBox = el('input', { type: 'text', id: id('go-to'), inputmode: 'numeric', autocomplete: 'off' });
    this.bar = el(
      'div',
      { className: 'panel-bar grid-bar' },
      el(
        'span',
        { className: 'check-label' },
        this.checkbox,
        el('label', { for: id('hide-blank'), text: 'Hide blank records' }),
      ),
      el('span', { className: 'grid-box' }, el('label', { for: id('filter'), text: 'Filter' }), this.filterBox),
      el('span', { className: 'grid-box' }, el('label', { for: id('go-to'), text: 'Go to record' }), this.goToBox),
      this.findButton,
      this.info,
    );
    this.bar.hidden = !this.numbered;
    this.table = el('div', {
      role: 'grid',
      'aria-label': this.key,
      'aria-multiselectable': 'true',
      'aria-colcount': String(this.columns.length),
      className: this.numbered ? 'grid numbered' : 'grid',
    });
    this.wrap = el('div', { className: this.numbered ? 'grid-wrap numbered' : 'grid-wrap' }, this.table);
    // The find box lies over the grid's corner, as a browser's does.
    this.findBox = el('input', { type: 'search', 'aria-label': 'Find', spellcheck: 'false', autocomplete: 'off' });
    this.matches = el('span', { role: 'status', 'aria-label': 'Matches', className: 'matches' });
    const findBar = el(
      'div',
      { className: 'find-bar', role: 'search' },
      this.findBox,
      this.matches,
      el('button', { type: 'button', text: 'Previous', 'aria-label': 'Previous match' }),
      el('button', { type: 'button', text: 'Next', 'aria-label': 'Next match' }),
      el('button', { type: 'button', text: 'Close', 'aria-label': 'Close find' }),
    );
    findBar.hidden = true;
    this.findBar = findBar;
    this.stage = el('div', { className: 'grid-stage' }, this.wrap, findBar);
    this.note = el('p', { className: 'empty', text: 'No scenario is open. Open one, the demo or a new one.' });
    this.stage.hidden = true;
    panel.append(this.bar, this.note, this.stage);
    this.view = new GridView({ wrap: this.wrap, grid: this.table, columns: this.columns, numbered: this.numbered });
    this.wireBar();

    this.table.addEventListener('mousedown', (e) => this.onMouseDown(e));
    this.table.addEventListener('mouseover', (e) => this.onMouseOver(e));
    this.table.addEventListener('dblclick', (e) => this.onDoubleClick(e));
    this.table.addEventListener('keydown', (e) => this.onKeyDown(e));
    this.table.addEventListener('beforeinput', (e) => this.onBeforeInput(e));
    this.table.addEventListener('compositionend', (e) => this.onCompositionEnd(e));
  }

  // ---- the table

  // A file was opened: the table is read again when next shown.
  reset() {
    this.closeEditor();
    this.model = null;
  }

  // The tab was shown: the table is read once per file, then kept.
  shown() {
    if (!this.model) this.load();
  }

  load() {
    this.model = new TableModel(this.region, this.ctx.load(this.key));
    this.note.hidden = true;
    this.stage.hidden = false;
    this.view.model = this.model;
    this.view.fitColumns();
    this.reorder(false);
  }

  // The rows shown, after the file or "Hide blank records" changed them;
  // the active cell stays on its record when it is still shown.
  reorder(keep) {
    const record = keep && this.order.length ? this.order[this.selection.focus.r] : null;
    this.order = viewRows(this.model, { hideBlank: this.hideBlank, terms: this.terms, sort: this.sort });
    this.found = null;
    this.selection.resize(this.order.length, this.columns.length);
    if (record !== null) {
      let i = this.order.indexOf(record);
      if (i < 0) i = this.nearestShown(record);
      this.selection.moveTo({ r: i, c: this.selection.focus.c });
    } else {
      this.selection.moveTo({ r: 0, c: this.first });
    }
    this.view.setRows(this.model, this.order, this.selection);
    this.updateInfo();
  }

  nearestShown(record) {
    let best = 0;
    for (let i = 0; i < this.order.length; i++) if (this.order[i] <= record) best = i;
    return best;
  }

  setHideBlank(on) {
    this.hideBlank = on;
    if (this.checkbox.checked !== on) this.checkbox.checked = on;
    if (this.model) this.reorder(true);
  }

  updateInfo() {
    if (!this.numbered || !this.model) return;
    const { rows } = this.model;
    this.info.textContent =
      this.order.length < rows
        ? `${this.order.length} of ${rows} records shown`
        : `${rows} records, ${this.model.inUse()} in use`;
  }

  // What an edit anywhere changed of this table.
  applyDelta(delta) {
    if (!this.model) return;
    // The rows shown stay as they are, as a spreadsheet's filtered or
    // sorted view does, until the view is asked again.
    const { cells, rows } = this.model.apply(delta);
    this.growFor(cells);
    if (rows.length) this.updateInfo();
    if (cells.length || rows.length) {
      this.found = null;
      this.view.redraw();
    }
  }

  // Columns wide enough for the longest new text of each.
  growFor(cells) {
    const longest = new Map();
    for (const [r, c] of cells) {
      const t = this.model.text(r, c);
      if (!longest.has(c) || t.length > longest.get(c).length) longest.set(c, t);
    }
    for (const [c, t] of longest) this.view.grow(c, t);
  }

  // ---- selection

  get focusCell() {
    return this.view.cell(this.selection.focus.r, this.selection.focus.c);
  }

  // Draws the selection and, when asked, takes the focus to the active cell
  // and scrolls it into view.
  drawSelection(takeFocus, reveal = takeFocus) {
    const { r, c } = this.selection.focus;
    // Either draws every row it keeps, the selection with them.
    if (reveal) this.view.show(r, c);
    else this.view.render();
    if (takeFocus) this.focusCell?.focus({ preventScroll: true });
  }

  moveTo(at, extend, { focus = true, reveal = focus } = {}) {
    this.selection.moveTo(at, extend);
    this.drawSelection(focus, reveal);
  }

  // Selects the cell of record `number`'s `field` (its first field when
  // none), clearing the filter and "Hide blank records" when they hide it;
  // returns what it cleared, as words.
  select(number, field) {
    if (!this.model) this.load();
    const record = this.numbered ? this.model.rowOf.get(number) : 0;
    if (record === undefined) return [];
    const cleared = [];
    if (!this.order.includes(record)) {
      if (this.terms.length || this.filterBox.value.trim()) cleared.push('the filter');
      if (this.hideBlank) cleared.push('"Hide blank records"');
      this.filterBox.value = '';
      this.terms = [];
      this.checkbox.checked = false;
      this.hideBlank = false;
      this.reorder(false);
    }
    const c = this.model.fieldColumn.get(field) ?? this.first;
    this.moveTo({ r: this.order.indexOf(record), c }, false);
    return cleared;
  }

  // Selects the cells of these places, [{field, numbers}] a field at a
  // time, as one rectangle from the first to the last shown; whether any is
  // shown.
  selectPlaces(places) {
    if (!this.model) this.load();
    let r0 = Infinity;
    let r1 = -1;
    let c0 = Infinity;
    let c1 = -1;
    const at = new Map(this.order.map((r, i) => [r, i]));
    for (const { field, numbers } of places) {
      const c = this.model.fieldColumn.get(field);
      if (c === undefined) continue;
      let shown = false;
      for (const number of numbers) {
        const i = at.get(this.numbered ? this.model.rowOf.get(number) : 0);
        if (i === undefined) continue;
        shown = true;
        if (i < r0) r0 = i;
        if (i > r1) r1 = i;
      }
      if (!shown) continue;
      c0 = Math.min(c0, c);
      c1 = Math.max(c1, c);
    }
    if (r1 < 0) return false;
    this.closeEditor();
    this.selection.set({ r: r1, c: c1 }, { r: r0, c: c0 });
    this.drawSelection(true);
    return true;
  }

  // The cell of view row i, column c, as the edit names it.
  cellAt(i, c, text) {
    const r = this.order[i];
    return { region: this.key, number: this.model.numbers[r], field: this.columns[c].key, text };
  }

  // ---- mouse

  onMouseDown(e) {
    if (e.button !== 0) return;
    const header = this.view.headerAt(e.target);
    if (header >= 0) {
      e.preventDefault();
      if (this.editor) this.commit(0, 0, 'leave');
      this.sortBy(header);
      this.view.headerCell(header).focus({ preventScroll: true });
      return;
    }
    const at = this.view.at(e.target);
    if (!at) return;
    if (this.editor && this.editor.r === at.r && this.editor.c === at.c) return; // inside the text box
    e.preventDefault(); // no text selection while dragging
    if (this.editor) this.commit(0, 0, 'leave');
    // A cell clicked half under the edge stays where it is: scrolled under
    // the held pointer, the grid would drag the selection to its neighbour,
    // and a double click would edit that one.
    this.moveTo(at, e.shiftKey, { reveal: false });
    this.dragging = true;
  }

  onMouseOver(e) {
    if (!this.dragging) return;
    if (!(e.buttons & 1)) {
      this.dragging = false;
      return;
    }
    const at = this.view.at(e.target);
    if (!at) return;
    const f = this.selection.focus;
    if (at.r !== f.r || at.c !== f.c) this.moveTo(at, true, { focus: false });
  }

  onDoubleClick(e) {
    if (this.view.at(e.target) && !this.editor) this.startEdit(null);
  }

  // ---- keys

  onKeyDown(e) {
    if (this.editor) return;
    const header = this.view.headerAt(e.target);
    if (header >= 0) {
      this.onHeaderKey(e, header);
      return;
    }
    if (!this.view.at(e.target)) return;
    // Up from the first row goes to the headers, where Enter sorts.
    if (e.key === 'ArrowUp' && !e.shiftKey && !e.ctrlKey && !e.metaKey && this.selection.focus.r === 0) {
      e.preventDefault();
      this.view.headerCell(this.selection.focus.c).focus();
      return;
    }
    const cmd = gridCommand(e);
    if (cmd && this.run(cmd) !== false) e.preventDefault();
  }

  // Text that comes to the active cell without a key press starts an edit
  // with that text, as typing does; the cell itself never changes.
  onBeforeInput(e) {
    if (this.editor || !this.view.at(e.target)) return;
    if (e.inputType === 'insertCompositionText') return; // ends in compositionend
    e.preventDefault();
    if ((e.inputType === 'insertText' || e.inputType === 'insertReplacementText') && e.data) {
      this.startEdit(e.data);
    }
  }

  onCompositionEnd(e) {
    if (this.editor || !this.view.at(e.target)) return;
    // What the composition left in the cell goes; the edit takes it.
    this.view.redraw();
    if (e.data) this.startEdit(e.data);
  }

  onHeaderKey(e, c) {
    const to = (col) => this.view.headerCell(Math.max(0, Math.min(this.columns.length - 1, col))).focus();
    if (e.key === 'Enter' || e.key === ' ') this.sortBy(c);
    else if (e.key === 'ArrowLeft') to(c - 1);
    else if (e.key === 'ArrowRight') to(c + 1);
    else if (e.key === 'Home') to(0);
    else if (e.key === 'End') to(this.columns.length - 1);
    else if (e.key === 'ArrowDown') this.moveTo({ r: 0, c });
    else return;
    e.preventDefault();
  }

  // ---- the view: sort, filter, find, go to

  // Ascending, then descending, then record order again.
  sortBy(c) {
    if (!this.model) return;
    const now = this.sort && this.sort.column === c ? this.sort.dir : null;
    const dir = SORTS[(SORTS.indexOf(now) + 1) % SORTS.length];
    this.sort = dir === null ? null : { column: c, dir };
    this.view.markSort(this.sort);
    this.reorder(true);
  }

  setFilter(text) {
    if (!this.model) return;
    const { terms, unknown } = parseFilter(text, this.columns);
    this.terms = terms;
    if (unknown.length) {
      this.ctx.messages.alert(
        unknown.map((f) => `The filter's term ${JSON.stringify(f)} names no field of ${this.key}: it filters nothing.`),
      );
    }
    this.reorder(true);
  }

  openFind() {
    if (!this.model) return;
    this.findBar.hidden = false;
    this.findBox.focus();
    this.findBox.select();
    this.countMatches();
  }

  closeFind() {
    this.findBar.hidden = true;
    this.drawSelection(true);
  }

  countMatches(current = -1) {
    const text = this.findBox.value;
    if (!text) {
      this.matches.textContent = '';
      return;
    }
    this.found ??= findAll(this.model, this.order, text);
    this.matches.textContent = !this.found.length
      ? 'No match'
      : current >= 0
        ? `${current + 1} of ${this.found.length}`
        : `${this.found.length} ${this.found.length === 1 ? 'match' : 'matches'}`;
  }

  // The next match from the selected cell, row by row, wrapping at the end.
  findNext(back) {
    if (!this.model || !this.findBox.value) return;
    this.found ??= findAll(this.model, this.order, this.findBox.value);
    const { r, c: col } = this.selection.focus;
    const k = nextMatch(this.found, { i: r, c: col }, back);
    this.countMatches(k);
    if (k < 0) return;
    const { i, c } = this.found[k];
    this.selection.moveTo({ r: i, c });
    this.view.show(i, c);
  }

  // Ctrl+G and the "Go to record" box: that record's first field.
  goTo(text) {
    if (!this.model) return;
    const n = Number(text.trim());
    const first = this.region.first;
    const last = this.region.last;
    if (!/^\s*\d+\s*$/.test(text) || n < first || n > last) {
      this.ctx.messages.alert(`${this.key} has records ${first} to ${last}`);
      return;
    }
    const cleared = this.select(n, this.columns[this.first].key);
    if (cleared.length) {
      this.ctx.messages.status(`Cleared ${cleared.join(' and ')} to show ${this.key} ${n}.`);
    } else {
      this.ctx.messages.clear();
    }
  }

  focusGoTo() {
    if (!this.numbered) return;
    this.goToBox.focus();
    this.goToBox.select();
  }

  wireBar() {
    this.checkbox.addEventListener('change', () => this.setHideBlank(this.checkbox.checked));
    this.filterBox.addEventListener('input', () => this.setFilter(this.filterBox.value));
    this.goToBox.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter') return;
      e.preventDefault();
      this.goTo(this.goToBox.value);
    });
    this.findButton.addEventListener('click', () => this.openFind());
    this.findBox.addEventListener('input', () => {
      this.found = null;
      this.countMatches();
    });
    this.findBox.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        e.preventDefault();
        this.findNext(e.shiftKey);
      } else if (e.key === 'Escape') {
        e.preventDefault();
        this.closeFind();
      }
    });
    const [prev, next, close] = this.findBar.querySelectorAll('button');
    prev.addEventListener('click', () => this.findNext(true));
    next.addEventListener('click', () => this.findNext(false));
    close.addEventListener('click', () => this.closeFind());
  }

  // Carries out a key's command; false when it leaves the key alone.
  run(cmd) {
    const sel = this.selection;
    const last = this.order.length - 1;
    const lastCol = this.columns.length - 1;
    switch (cmd.type) {
      case 'move': {
        let { r, c } = sel.focus;
        if (cmd.far) {
          if (cmd.dr) r = cmd.dr < 0 ? 0 : last;
          if (cmd.dc) c = cmd.dc < 0 ? 0 : lastCol;
        } else {
          r += cmd.dr;
          c += cmd.dc;
        }
        this.moveTo({ r, c }, cmd.extend);
        return true;
      }
      case 'page':
        this.moveTo({ r: sel.focus.r + cmd.dir * this.view.pageRows, c: sel.focus.c }, cmd.extend);
        return true;
      case 'home':
        this.moveTo({ r: cmd.toFirstRow ? 0 : sel.focus.r, c: 0 }, cmd.extend);
        return true;
      case 'end':
        this.moveTo({ r: cmd.toLastRow ? last : sel.focus.r, c: lastCol }, cmd.extend);
        return true;
      case 'enter':
        if (sel.focus.c < this.first) this.moveTo({ r: sel.focus.r + 1, c: sel.focus.c });
        else this.startEdit(null);
        return true;
      case 'edit':
        this.startEdit(null);
        return true;
      case 'type':
        this.startEdit(cmd.text);
        return true;
      case 'clear':
        this.clear();
        return true;
      case 'collapse':
        // A message showing is what Esc clears first.
        if (sel.single || this.ctx.messages.showing) return false;
        sel.collapse();
        this.drawSelection(true);
        return true;
      case 'selectAll':
        sel.all();
        this.drawSelection(false);
        return true;
      case 'fillDown':
        this.fill('down');
        return true;
      case 'fillRight':
        this.fill('right');
        return true;
      default:
        return false;
    }
  }

  // ---- editing

  label(i, c) {
    const r = this.order[i];
    return this.numbered
      ? `${this.key} ${this.model.numbers[r]} ${this.columns[c].key}`
      : `${this.key} ${this.columns[c].key}`;
  }

  refuseNumber() {
    this.ctx.messages.alert(
      `${this.key}: number: the record number is where a record sits, not a value; it cannot be changed`,
    );
  }

  // Opens the text box in the active cell: `typed` replaces the value, or
  // null to edit the value as it stands.
  startEdit(typed) {
    if (this.editor || !this.order.length) return;
    const { r: i, c } = this.selection.focus;
    if (c < this.first) {
      this.refuseNumber();
      return;
    }
    this.selection.collapse();
    // Marked as editing before it is drawn, the cell is drawn as the
    // editor's box: not as the active cell, whose caret is hidden.
    this.view.editing = { r: i, c };
    this.drawSelection(true);
    const cell = this.focusCell;
    if (!cell) {
      this.view.editing = null;
      return;
    }
    const original = this.model.value(this.order[i], c);
    const input = el('input', {
      type: 'text',
      className: 'cell-editor',
      spellcheck: 'false',
      autocomplete: 'off',
      'aria-label': this.label(i, c),
    });
    input.value = typed === null ? original : typed;
    cell.classList.add('editing');
    cell.textContent = '';
    cell.append(input);
    this.editor = { cell, input, r: i, c, original, typed: typed !== null };
    this.view.editing = { r: i, c };
    input.focus({ preventScroll: true });
    const end = input.value.length;
    input.setSelectionRange(end, end);
    input.addEventListener('keydown', (e) => this.onEditorKey(e));
    input.addEventListener('blur', () => {
      if (this.editor?.input === input) this.commit(0, 0, 'blur');
    });
  }

  onEditorKey(e) {
    // Save goes on to the page, which takes the edit before it saves.
    if ((e.ctrlKey || e.metaKey) && !e.altKey && e.key.toLowerCase() === 's') return;
    e.stopPropagation();
    if (e.isComposing) return;
    if (e.key === 'Enter') {
      e.preventDefault();
      this.commit(e.shiftKey ? -1 : 1, 0, 'key');
    } else if (e.key === 'Tab') {
      e.preventDefault();
      this.commit(0, e.shiftKey ? -1 : 1, 'key');
    } else if (e.key === 'Escape') {
      e.preventDefault();
      this.cancelEdit();
    }
  }

  // Esc: the cell as it was, and the refusal of what was typed gone too.
  cancelEdit() {
    if (!this.editor) return;
    this.closeEditor();
    this.ctx.messages.clear();
    this.drawSelection(true);
  }

  // Puts the cell back as it was and forgets the text box.
  closeEditor() {
    const ed = this.editor;
    if (!ed) return;
    this.editor = null;
    this.view.editing = null;
    ed.cell.classList.remove('editing');
    // The focus leaves the box before it goes, so that no blur commits it.
    if (ed.cell.contains(document.activeElement)) ed.cell.focus({ preventScroll: true });
    ed.input.remove();
    if (this.model) ed.cell.textContent = this.model.text(this.order[ed.r], ed.c);
  }

  // Hands the text box's text to the import, then moves by (dr, dc).
  // `how`: 'key' (Enter or Tab), 'blur' (the focus went elsewhere: leave it
  // there), 'leave' (another cell is about to be selected).
  commit(dr, dc, how) {
    const ed = this.editor;
    if (!ed) return;
    const text = ed.input.value;
    if (ed.typed || text !== ed.original) {
      const out = this.ctx.edit([this.cellAt(ed.r, ed.c, text)]);
      if (!out.ok && how === 'key') {
        // The text stays, selected, beside the reason: mend it or Esc.
        ed.input.select();
        return;
      }
    }
    this.closeEditor();
    if (how === 'key') this.moveAfterCommit(dr, dc);
  }

  moveAfterCommit(dr, dc) {
    const { r, c } = this.selection.focus;
    this.moveTo({ r: r + dr, c: dc ? Math.max(this.first, c + dc) : c });
  }

  // ---- clipboard, clear and fill

  // The selection's values, as a spreadsheet copies them: what pastes back.
  copyText() {
    const { r0, r1, c0, c1 } = this.selection.rect();
    const rows = [];
    for (let i = r0; i <= r1; i++) {
      const row = [];
      for (let c = c0; c <= c1; c++) row.push(this.model.value(this.order[i], c));
      rows.push(row);
    }
    return formatTsv(rows);
  }

  // The value a cleared cell takes: a number 0, a name empty.
  blankValue(c) {
    return this.columns[c].kind === 'name' ? '' : '0';
  }

  // Cells of the selection given `valueAt(i, c)`, the number column left out.
  selectionCells(valueAt) {
    const { r0, r1, c0, c1 } = this.selection.rect();
    const cells = [];
    for (let i = r0; i <= r1; i++)
      for (let c = Math.max(c0, this.first); c <= c1; c++) cells.push(this.cellAt(i, c, valueAt(i, c)));
    return cells;
  }

  clear() {
    if (!this.model || !this.order.length) return;
    const cells = this.selectionCells((_, c) => this.blankValue(c));
    if (!cells.length) {
      this.refuseNumber();
      return;
    }
    this.ctx.edit(cells, { said: `Cleared ${plural(cells.length, 'cell')}.` });
  }

  // Ctrl+D: the selection's first row down through it; Ctrl+R: its first
  // field's column right. The number column heads the rows, as a
  // spreadsheet's row headers do: it is never a value to fill with.
  fill(direction) {
    if (!this.model || !this.order.length) return;
    const rect = this.selection.rect();
    const { r0, r1, c1 } = rect;
    const c0 = Math.max(rect.c0, this.first);
    if (c1 < c0) {
      this.refuseNumber();
      return;
    }
    if (direction === 'down' ? r1 === r0 : c1 === c0) return;
    const cells = this.selectionCells(
      direction === 'down' ? (_, c) => this.model.value(this.order[r0], c) : (i) => this.model.value(this.order[i], c0),
    );
    this.ctx.edit(cells, { said: `Filled ${plural(cells.length, 'cell')}.` });
  }

  paste(text) {
    const messages = this.ctx.messages;
    if (!this.model || !this.order.length) return;
    const rows = parseTsv(text);
    if (!rows.length) {
      messages.alert('The clipboard holds no text to paste.');
      return;
    }
    const sel = this.selection.rect();
    if (sel.c0 < this.first) {
      messages.alert(
        'The paste starts on column number, the record number, which cannot be changed: ' +
          'nothing was pasted. Select a cell of a field first.',
      );
      return;
    }
    const height = rows.length;
    const width = Math.max(...rows.map((r) => r.length));
    // One value, or a block whose rows and columns each divide the
    // selection's, is repeated over the selection; any other block is
    // pasted from its top left.
    const selRows = sel.r1 - sel.r0 + 1;
    const selCols = sel.c1 - sel.c0 + 1;
    const repeat = (selRows > 1 || selCols > 1) && selRows % height === 0 && selCols % width === 0;
    const outRows = repeat ? selRows : height;
    const outCols = repeat ? selCols : width;
    const lastCol = this.columns.length - 1;
    if (sel.c0 + outCols - 1 > lastCol) {
      messages.alert(
        `The paste is ${outCols} columns wide from column ${this.columns[sel.c0].key}, past ` +
          `the last column, ${this.columns[lastCol].key}: nothing was pasted.`,
      );
      return;
    }
    if (sel.r0 + outRows > this.order.length) {
      const name = (i) => (this.numbered ? `${this.key} ${this.model.numbers[this.order[i]]}` : this.key);
      messages.alert(
        `The paste is ${outRows} rows from ${name(sel.r0)}, past the last row, ` +
          `${name(this.order.length - 1)}: nothing was pasted.`,
      );
      return;
    }
    const cells = [];
    for (let i = 0; i < outRows; i++) {
      const row = rows[i % height];
      for (let j = 0; j < outCols; j++) {
        if (!repeat && j >= row.length) continue;
        const c = sel.c0 + j;
        const v = row[j % width] ?? '';
        // An empty cell clears its target, as Delete does.
        cells.push(this.cellAt(sel.r0 + i, c, v === '' ? this.blankValue(c) : v));
      }
    }
    const out = this.ctx.edit(cells, { said: `Pasted ${plural(cells.length, 'cell')}.` });
    if (!out.ok) return;
    // The pasted cells selected, the active one at their top left, where
    // the paste began: the grid does not scroll.
    this.selection.set({ r: sel.r0 + outRows - 1, c: sel.c0 + outCols - 1 }, { r: sel.r0, c: sel.c0 });
    this.drawSelection(true);
  }
}

const plural = (n, word) => `${n} ${n === 1 ? word : `${word}s`}`;
