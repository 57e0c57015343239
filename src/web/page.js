// The page: tabs, grids, the check and the changes over the module's session.
// Everything about the file itself (fields, limits, meanings, messages) comes
// from the module; this script only shows it and hands typed text back.
'use strict';
(function() {
const TABS = [
  ['date', 'Date'],
  ['ship_classes', 'Ship classes'],
  ['ships', 'Ships'],
  ['weapons', 'Weapons'],
  ['task_forces', 'Task forces'],
  ['aircraft', 'Aircraft'],
  ['air_units', 'Air units'],
  ['bases', 'Bases'],
  ['map', 'Map'],
  ['check', 'Check'],
  ['changes', 'Changes'],
];

const $ = (id) => document.getElementById(id);
const el = (tag, props, ...children) => {
  const e = document.createElement(tag);
  if (props) {
    for (const [k, v] of Object.entries(props)) {
      if (k === 'text')
        e.textContent = v;
      else if (k === 'className')
        e.className = v;
      else
        e.setAttribute(k, v);
    }
  }
  for (const c of children) e.append(c);
  return e;
};

let M = null;
let session = null;
let fileName = null;
let fileHandle = null;  // a FileSystemFileHandle when opened through showOpenFilePicker
let currentTab = TABS[0][0];
const grids = new Map();  // region key -> Grid
const tabButtons = new Map();
const panels = new Map();
let lastCheck = null;
let changesStale = true;
let checkStale = true;
const isOpen = () => !!session && fileName !== null;
let mapTab = null;  // MorlitMap (map.js) once mounted

// ---------------------------------------------------------------- messages

function showAlert(text) {
  $('alert').textContent = text;
}
function showMessage(text) {
  $('message').textContent = text;
}
function clearMessages() {
  $('alert').textContent = '';
  $('message').textContent = '';
  $('download-instead').hidden = true;
}

// ---------------------------------------------------------------- grids

// The value as the import would take it back: a name whole, a number
// without the meaning that follows it.
function valueOf(column, text) {
  if (column.kind === 'name') return text;
  const m = /^-?\d+/.exec(text);
  return m ? m[0] : text;
}

// Widths of texts in the grid's font, for columns of fixed width: a row of
// fixed size is laid out on its own, so an edit relays out one row, not all.
const measurer = document.createElement('canvas').getContext('2d');
function textWidth(font, text) {
  measurer.font = font;
  return measurer.measureText(text).width;
}

class Grid {
  constructor(region) {
    this.region = region;
    this.key = region.key;
    this.columns = region.columns;
    this.numbered = region.numbered;
    this.first = this.numbered ? 1 : 0;  // the first editable column
    this.rows = [];
    this.rowEls = [];
    this.widths = [];
    this.stale = true;
    this.built = false;
    this.hideBlank = false;
    this.anchor = {r: 0, c: this.first};
    this.focus = {r: 0, c: this.first};
    this.selected = [];
    this.active = null;
    this.editor = null;
    this.dragging = false;

    const panel = panels.get(this.key);
    const checkboxId = `hide-blank-${this.key}`;
    this.checkbox = el('input', {type: 'checkbox', id: checkboxId});
    this.info = el('span', {className: 'grid-info'});
    const bar =
        el('div', {className: 'panel-bar'},
           el('span', {className: 'hide-blank'}, this.checkbox, el('label', {for: checkboxId, text: 'Hide blank records'
              })), this.info);
    if (!this.numbered) bar.hidden = true;
    this.table = el('div', {
      role: 'grid',
      'aria-label': this.key,
      'aria-multiselectable': 'true',
      'aria-colcount': String(this.columns.length),
      className: this.numbered ? 'grid numbered' : 'grid',
    });
    this.head = el('div', {role: 'row', className: 'row head', 'aria-rowindex': '1'});
    for (const col of this.columns) {
      this.head.append(el('div', {role: 'columnheader', title: col.doc, text: col.key}));
    }
    this.table.append(this.head);
    this.wrap =
        el('div', {className: this.numbered ? 'grid-wrap numbered' : 'grid-wrap'}, this.table);
    this.note = el(
        'p', {className: 'empty', text: 'No scenario is open. Open one, the demo or a new one.'});
    panel.append(bar, this.note, this.wrap);

    this.checkbox.addEventListener('change', () => this.setHideBlank(this.checkbox.checked));
    this.table.addEventListener('mousedown', (e) => this.onMouseDown(e));
    this.table.addEventListener('mouseover', (e) => this.onMouseOver(e));
    this.table.addEventListener('dblclick', (e) => this.onDoubleClick(e));
    this.table.addEventListener('keydown', (e) => this.onKeyDown(e));
  }

  // ---- widths

  fonts() {
    if (!this.font) {
      const cs = getComputedStyle(this.table);
      this.font = `${cs.fontStyle} 400 ${cs.fontSize} ${cs.fontFamily}`;
      this.headFont = `${cs.fontStyle} 600 ${cs.fontSize} ${cs.fontFamily}`;
    }
  }

  // Column c wide enough for `text`; true when it had to grow.
  fit(c, text, font) {
    const w = Math.ceil(textWidth(font, text)) + 20;  // padding, border and a little air
    if (w <= this.widths[c]) return false;
    this.widths[c] = Math.min(w, 640);
    return true;
  }

  applyWidths() {
    const total = this.widths.reduce((a, b) => a + b, 0);
    this.table.style.setProperty('--cols', this.widths.map((w) => `${w}px`).join(' '));
    this.table.style.setProperty('--width', `${total}px`);
  }

  // ---- rows

  // Brings the rows up to date: the whole body the first time, then only
  // the cells whose text changed.
  refresh() {
    if (!isOpen()) return;
    const rows = JSON.parse(session.table(this.key)).rows;
    if (!this.built || rows.length !== this.rows.length) {
      this.build(rows);
    } else {
      let grew = false;
      for (let i = 0; i < rows.length; i++) {
        const was = this.rows[i];
        const now = rows[i];
        const rowEl = this.rowEls[i];
        for (let j = 0; j < now.cells.length; j++) {
          if (now.cells[j] !== was.cells[j]) {
            const cell = rowEl.children[j + this.first];
            if (!(this.editor && this.editor.td === cell)) cell.textContent = now.cells[j];
            if (this.fit(j + this.first, now.cells[j], this.font)) grew = true;
          }
        }
        if (now.blank !== was.blank) {
          rowEl.classList.toggle('blank', now.blank);
          rowEl.hidden = this.hideBlank && now.blank;
        }
      }
      if (grew) this.applyWidths();
      this.rows = rows;
      this.keepSelectionVisible();
    }
    this.stale = false;
    this.updateInfo();
  }

  build(rows) {
    this.closeEditor();
    this.fonts();
    this.rows = rows;
    this.widths = this.columns.map(() => 0);
    this.columns.forEach((col, c) => this.fit(c, col.key, this.headFont));
    for (const row of rows) {
      if (this.numbered) this.fit(0, String(row.number), this.font);
      row.cells.forEach((text, j) => this.fit(j + this.first, text, this.font));
    }
    this.applyWidths();
    for (const rowEl of this.rowEls) rowEl.remove();
    const frag = document.createDocumentFragment();
    this.rowEls = rows.map((row, i) => {
      const rowEl = document.createElement('div');
      rowEl.setAttribute('role', 'row');
      rowEl.setAttribute('aria-rowindex', String(i + 2));
      rowEl.className = row.blank ? 'row blank' : 'row';
      rowEl.hidden = this.hideBlank && row.blank;
      if (this.numbered) {
        const cell = document.createElement('div');
        cell.setAttribute('role', 'gridcell');
        cell.setAttribute('aria-readonly', 'true');
        cell.tabIndex = -1;
        cell.className = 'num';
        cell.textContent = String(row.number);
        rowEl.append(cell);
      }
      for (const text of row.cells) {
        const cell = document.createElement('div');
        cell.setAttribute('role', 'gridcell');
        cell.tabIndex = -1;
        cell.textContent = text;
        rowEl.append(cell);
      }
      frag.append(rowEl);
      return rowEl;
    });
    this.table.append(frag);
    this.table.setAttribute('aria-rowcount', String(rows.length + 1));
    this.built = true;
    this.note.hidden = true;
    this.selected = [];
    this.active = null;
    const r = this.firstVisibleRow();
    this.setSelection({r, c: this.first}, {r, c: this.first}, false);
  }

  reset() {
    this.closeEditor();
    this.built = false;
    this.stale = true;
    for (const rowEl of this.rowEls) rowEl.remove();
    this.rows = [];
    this.rowEls = [];
    this.selected = [];
    this.active = null;
  }

  updateInfo() {
    if (!this.numbered) return;
    let blank = 0;
    for (const row of this.rows)
      if (row.blank) blank++;
    this.info.textContent = `${this.rows.length} records, ${this.rows.length - blank} in use`;
  }

  setHideBlank(on) {
    this.hideBlank = on;
    for (let i = 0; i < this.rowEls.length; i++) this.rowEls[i].hidden = on && this.rows[i].blank;
    this.keepSelectionVisible();
  }

  keepSelectionVisible() {
    if (!this.rowEls.length) return;
    if (!this.rowEls[this.focus.r].hidden) return;
    const r = this.nearestVisibleRow(this.focus.r);
    const c = this.focus.c;
    this.setSelection({r, c}, {r, c}, false);
  }

  visible(r) {
    return r >= 0 && r < this.rowEls.length && !this.rowEls[r].hidden;
  }
  firstVisibleRow() {
    for (let r = 0; r < this.rowEls.length; r++)
      if (this.visible(r)) return r;
    return 0;
  }
  lastVisibleRow() {
    for (let r = this.rowEls.length - 1; r >= 0; r--)
      if (this.visible(r)) return r;
    return 0;
  }
  nearestVisibleRow(r) {
    for (let d = 0; d < this.rowEls.length; d++) {
      if (this.visible(r + d)) return r + d;
      if (this.visible(r - d)) return r - d;
    }
    return r;
  }
  // The visible row `steps` rows below (or above, when negative) row r.
  stepRow(r, steps) {
    const dir = steps < 0 ? -1 : 1;
    let n = Math.abs(steps);
    let at = r;
    for (let i = r + dir; i >= 0 && i < this.rowEls.length && n > 0; i += dir) {
      if (this.visible(i)) {
        at = i;
        n--;
      }
    }
    return at;
  }
  visibleRowsBetween(a, b) {
    const out = [];
    for (let r = Math.min(a, b); r <= Math.max(a, b); r++)
      if (this.visible(r)) out.push(r);
    return out;
  }

  cell(r, c) {
    const rowEl = this.rowEls[r];
    return rowEl ? rowEl.children[c] || null : null;
  }

  rect() {
    return {
      r0: Math.min(this.anchor.r, this.focus.r),
      r1: Math.max(this.anchor.r, this.focus.r),
      c0: Math.min(this.anchor.c, this.focus.c),
      c1: Math.max(this.anchor.c, this.focus.c),
    };
  }

  setSelection(anchor, focus, takeFocus) {
    if (!this.rowEls.length) return;
    this.anchor = {r: anchor.r, c: anchor.c};
    this.focus = {r: focus.r, c: focus.c};
    for (const cell of this.selected) {
      cell.removeAttribute('aria-selected');
      cell.classList.remove('sel');
    }
    this.selected = [];
    const {r0, r1, c0, c1} = this.rect();
    const multi = r0 !== r1 || c0 !== c1;
    for (const r of this.visibleRowsBetween(r0, r1)) {
      for (let c = c0; c <= c1; c++) {
        const cell = this.cell(r, c);
        if (!cell) continue;
        cell.setAttribute('aria-selected', 'true');
        if (multi) cell.classList.add('sel');
        this.selected.push(cell);
      }
    }
    const cell = this.cell(this.focus.r, this.focus.c);
    if (this.active && this.active !== cell) {
      this.active.tabIndex = -1;
      this.active.classList.remove('active');
    }
    this.active = cell;
    if (cell) {
      cell.tabIndex = 0;
      cell.classList.add('active');
      if (takeFocus) {
        cell.focus({preventScroll: true});
        scrollIntoViewSoon(cell);
      }
    }
  }

  selectCell(r, c, takeFocus) {
    this.setSelection({r, c}, {r, c}, takeFocus);
  }

  // The row index of record `number`.
  rowOf(number) {
    for (let i = 0; i < this.rows.length; i++)
      if (this.rows[i].number === number) return i;
    return -1;
  }

  // ---- mouse

  cellFromEvent(e) {
    const cell = e.target.closest('[role="gridcell"]');
    if (!cell || !this.table.contains(cell)) return null;
    const rowEl = cell.parentElement;
    const r = this.rowEls.indexOf(rowEl);
    if (r < 0) return null;
    return {r, c: Array.prototype.indexOf.call(rowEl.children, cell), td: cell};
  }

  onMouseDown(e) {
    if (e.button !== 0) return;
    const at = this.cellFromEvent(e);
    if (!at) return;
    if (this.editor && this.editor.td === at.td) return;  // a click inside the text box
    e.preventDefault();                                   // no text selection while dragging
    if (this.editor) this.commit(0, 0, false, true);
    if (e.shiftKey)
      this.setSelection(this.anchor, at, true);
    else
      this.setSelection(at, at, true);
    this.dragging = true;
    activeDrag = this;
  }

  onMouseOver(e) {
    if (!this.dragging) return;
    if (!(e.buttons & 1)) {
      this.dragging = false;
      return;
    }
    const at = this.cellFromEvent(e);
    if (!at) return;
    if (at.r !== this.focus.r || at.c !== this.focus.c) this.setSelection(this.anchor, at, false);
  }

  onDoubleClick(e) {
    const at = this.cellFromEvent(e);
    if (!at || this.editor) return;
    this.startEdit(null);
  }

  // ---- keys

  onKeyDown(e) {
    if (this.editor) return;  // the text box handles its own keys
    if (!e.target.closest('[role="gridcell"]')) return;
    const ctrl = e.ctrlKey || e.metaKey;
    const move = (dr, dc, extend) => {
      let {r, c} = this.focus;
      if (dr) r = this.stepRow(r, dr);
      c = Math.max(0, Math.min(this.columns.length - 1, c + dc));
      if (extend)
        this.setSelection(this.anchor, {r, c}, true);
      else
        this.selectCell(r, c, true);
    };
    const to = (r, c, extend) => {
      if (extend)
        this.setSelection(this.anchor, {r, c}, true);
      else
        this.selectCell(r, c, true);
    };
    // Measured only when asked: a measure may force a layout.
    const page = () => Math.max(1, Math.floor(this.wrap.clientHeight / 25) - 2);
    switch (e.key) {
      case 'ArrowUp':
        move(-1, 0, e.shiftKey);
        break;
      case 'ArrowDown':
        move(1, 0, e.shiftKey);
        break;
      case 'ArrowLeft':
        move(0, -1, e.shiftKey);
        break;
      case 'ArrowRight':
        move(0, 1, e.shiftKey);
        break;
      case 'PageUp':
        move(-page(), 0, e.shiftKey);
        break;
      case 'PageDown':
        move(page(), 0, e.shiftKey);
        break;
      case 'Home':
        to(ctrl ? this.firstVisibleRow() : this.focus.r, 0, e.shiftKey);
        break;
      case 'End':
        to(ctrl ? this.lastVisibleRow() : this.focus.r, this.columns.length - 1, e.shiftKey);
        break;
      case 'Enter':
        if (ctrl || e.altKey) return;
        if (e.shiftKey)
          move(-1, 0, false);
        else if (this.focus.c < this.first)
          move(1, 0, false);
        else
          this.startEdit(null);
        break;
      case 'F2':
        this.startEdit(null);
        break;
      case 'Backspace':
        this.startEdit('');
        break;
      case 'Escape':
        if (this.anchor.r === this.focus.r && this.anchor.c === this.focus.c) return;
        this.selectCell(this.focus.r, this.focus.c, true);
        break;
      default:
        if ((e.key === 'a' || e.key === 'A') && ctrl && !e.altKey) {
          this.setSelection(
              {r: this.firstVisibleRow(), c: 0},
              {r: this.lastVisibleRow(), c: this.columns.length - 1}, false);
          break;
        }
        if (e.key.length === 1 && !ctrl && !e.altKey) {
          this.startEdit(e.key);
          break;
        }
        return;
    }
    e.preventDefault();
  }

  // ---- editing

  label(r, c) {
    const row = this.rows[r];
    return this.numbered ? `${this.key} ${row.number} ${this.columns[c].key}` :
                           `${this.key} ${this.columns[c].key}`;
  }

  refuseNumber() {
    clearMessages();
    showAlert(
        `${this.key}: number: the record number is where a record sits, not a value; ` +
        'it cannot be changed');
  }

  // Opens the text box in the focused cell: `typed` replaces the value, or
  // null to edit the value as it stands.
  startEdit(typed) {
    const {r, c} = this.focus;
    const cell = this.cell(r, c);
    if (!cell || this.editor) return;
    if (c < this.first) {
      this.refuseNumber();
      return;
    }
    this.selectCell(r, c, false);
    const original = valueOf(this.columns[c], this.rows[r].cells[c - this.first]);
    const input = document.createElement('input');
    input.type = 'text';
    input.className = 'cell-editor';
    input.spellcheck = false;
    input.autocomplete = 'off';
    input.setAttribute('aria-label', this.label(r, c));
    input.value = typed === null ? original : typed;
    cell.classList.add('editing');
    cell.textContent = '';
    cell.append(input);
    this.editor = {td: cell, input, r, c, original, typed: typed !== null};
    input.focus({preventScroll: true});
    const end = input.value.length;
    input.setSelectionRange(end, end);
    input.addEventListener('keydown', (e) => this.onEditorKey(e));
    input.addEventListener('blur', () => {
      if (this.editor && this.editor.input === input) this.commit(0, 0, true);
    });
  }

  onEditorKey(e) {
    e.stopPropagation();
    if (e.isComposing) return;
    if (e.key === 'Enter') {
      e.preventDefault();
      this.commit(e.shiftKey ? -1 : 1, 0);
    } else if (e.key === 'Tab') {
      e.preventDefault();
      this.commit(0, e.shiftKey ? -1 : 1);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      const ed = this.editor;
      this.editor = null;  // no commit on the blur
      ed.td.focus({preventScroll: true});
      this.editor = ed;
      this.closeEditor();
    }
  }

  // Puts the cell back as it was and forgets the text box.
  closeEditor() {
    const ed = this.editor;
    if (!ed) return;
    this.editor = null;
    ed.td.classList.remove('editing');
    const row = this.rows[ed.r];
    ed.td.textContent = row ? row.cells[ed.c - this.first] : '';
  }

  // Hands the text box's text to the import; on success moves by (dr, dc).
  // `blurred`: focus has gone elsewhere, leave it there. `quiet`: another
  // cell is about to take the focus.
  commit(dr, dc, blurred, quiet) {
    const ed = this.editor;
    if (!ed) return;
    const text = ed.input.value;
    const row = this.rows[ed.r];
    let ok = true;
    let changed = false;
    if (ed.typed || text !== ed.original) {
      const edit = {region: this.key, number: row.number, field: this.columns[ed.c].key, text};
      ok = tryEdits([edit]);
      changed = ok;
    }
    // The focus moves first, while the layout is clean: a focus after a
    // change of text would force a layout in the middle of the key.
    this.editor = null;
    if (!blurred && !quiet) {
      if (ok)
        this.moveAfterCommit(dr, dc);
      else
        this.selectCell(ed.r, ed.c, true);
    }
    this.editor = ed;
    this.closeEditor();
    if (changed) afterChange();
  }

  moveAfterCommit(dr, dc) {
    let {r, c} = this.focus;
    if (dr) r = this.stepRow(r, dr);
    if (dc) c = Math.max(this.first, Math.min(this.columns.length - 1, c + dc));
    this.selectCell(r, c, true);
  }

  // ---- clipboard

  copyText() {
    const {r0, r1, c0, c1} = this.rect();
    const lines = [];
    for (const r of this.visibleRowsBetween(r0, r1)) {
      const row = this.rows[r];
      const vals = [];
      for (let c = c0; c <= c1; c++) {
        vals.push(
            c < this.first ? String(row.number) :
                             valueOf(this.columns[c], row.cells[c - this.first]));
      }
      lines.push(vals.join('\t'));
    }
    return lines.join('\n');
  }

  paste(text) {
    let t = text;
    if (t.endsWith('\r\n'))
      t = t.slice(0, -2);
    else if (t.endsWith('\n'))
      t = t.slice(0, -1);
    clearMessages();
    if (t === '') {
      showAlert('The clipboard holds no text to paste.');
      return;
    }
    const lines = t.split(/\r?\n/).map((line) => line.split('\t'));
    const {r0, c0} = this.rect();
    const width = Math.max(...lines.map((l) => l.length));
    const last = this.columns.length - 1;
    if (c0 < this.first) {
      showAlert(
          'The paste starts on column number, the record number, which cannot be changed: ' +
          'nothing was pasted. Select a cell of a field first.');
      return;
    }
    if (c0 + width - 1 > last) {
      showAlert(
          `The paste is ${width} columns wide from column ${this.columns[c0].key}, past ` +
          `the last column, ${this.columns[last].key}: nothing was pasted.`);
      return;
    }
    const targets = [];
    for (let r = r0; r < this.rowEls.length && targets.length < lines.length; r++)
      if (this.visible(r)) targets.push(r);
    if (targets.length < lines.length) {
      const lastRow = this.rows[this.lastVisibleRow()];
      const from = this.numbered ? `${this.key} ${this.rows[r0].number}` : this.key;
      const end = this.numbered ? `${this.key} ${lastRow.number}` : this.key;
      showAlert(
          `The paste is ${lines.length} rows from ${from}, past the last row, ${end}: ` +
          'nothing was pasted.');
      return;
    }
    const edits = [];
    lines.forEach((vals, i) => {
      const row = this.rows[targets[i]];
      vals.forEach((v, j) => {
        edits.push(
            {region: this.key, number: row.number, field: this.columns[c0 + j].key, text: v});
      });
    });
    if (tryEdits(edits)) {
      this.setSelection(
          {r: targets[0], c: c0}, {r: targets[targets.length - 1], c: c0 + width - 1}, true);
      afterChange();
      if (!$('message').textContent) {
        showMessage(`Pasted ${edits.length} ${edits.length === 1 ? 'cell' : 'cells'}.`);
      }
    }
  }
}

// Scrolls a cell into view in the next frame, where the layout it needs is
// the one the frame does anyway, not one more forced in the middle of a key.
let scrollTarget = null;
function scrollIntoViewSoon(td) {
  if (scrollTarget === null) {
    requestAnimationFrame(() => {
      const t = scrollTarget;
      scrollTarget = null;
      if (t && t.isConnected) t.scrollIntoView({block: 'nearest', inline: 'nearest'});
    });
  }
  scrollTarget = td;
}

let activeDrag = null;
document.addEventListener('mouseup', () => {
  if (activeDrag) activeDrag.dragging = false;
  activeDrag = null;
});

function gridWithFocus() {
  const a = document.activeElement;
  for (const g of grids.values())
    if (g.table.contains(a)) return g;
  if (!a || a === document.body) {
    const g = grids.get(currentTab);
    if (g && g.built) return g;
  }
  return null;
}

document.addEventListener('copy', (e) => {
  const g = gridWithFocus();
  if (!g || g.editor || !g.built) return;
  e.clipboardData.setData('text/plain', g.copyText());
  e.preventDefault();
});

document.addEventListener('paste', (e) => {
  const g = gridWithFocus();
  if (!g || g.editor || !g.built || !session) return;
  e.preventDefault();
  g.paste(e.clipboardData ? e.clipboardData.getData('text/plain') : '');
});

// ---------------------------------------------------------------- edits

// One call of the import for all the cells: all or nothing, one undo step.
// The caller brings the page up to date (afterChange) when it is written.
function tryEdits(edits) {
  const res = JSON.parse(session.edit(JSON.stringify(edits)));
  clearMessages();
  if (!res.ok) {
    showAlert(res.errors && res.errors.length ? res.errors[0] : 'The edit was refused.');
    return false;
  }
  if (res.warnings && res.warnings.length) showMessage(res.warnings.join('\n'));
  return true;
}

// After anything that may change the bytes: the shown grid now, the
// others when next shown (a name's change shows in other tables' meanings).
function afterChange() {
  if (mapTab) mapTab.refresh();
  for (const g of grids.values()) g.stale = true;
  const g = grids.get(currentTab);
  if (g) g.refresh();
  refreshCheck();
  refreshChanges();
  refreshState();
}

function undo() {
  if (!session || !session.canUndo()) return;
  closeEditors();
  session.undo();
  clearMessages();
  showMessage('Undone.');
  afterChange();
}

function redo() {
  if (!session || !session.canRedo()) return;
  closeEditors();
  session.redo();
  clearMessages();
  showMessage('Redone.');
  afterChange();
}

function closeEditors() {
  for (const g of grids.values()) g.closeEditor();
}

// ---------------------------------------------------------------- check

function refreshCheck() {
  if (!session) return;
  const res = JSON.parse(session.check());
  lastCheck = res;
  $('check-status').textContent = res.count;
  $('check-status').classList.toggle('has-errors', res.errors > 0);
  // Filled at once, shown or not: the buttons are reused, so this is cheap.
  renderCheck();
}

function renderCheck() {
  checkStale = false;
  const panel = panels.get('check');
  if (!lastCheck) {
    panel.replaceChildren(el('p', {className: 'empty', text: 'Open a scenario to check it.'}));
    return;
  }
  let list = panel.querySelector('ul.findings');
  let count = panel.querySelector('p.count');
  if (!list) {
    list = el('ul', {className: 'findings'});
    count = el('p', {className: 'count'});
    panel.replaceChildren(list, count);
  }
  const findings = lastCheck.findings;
  // Reuse the buttons already there: a typical edit changes one line or none.
  while (list.children.length > findings.length) list.lastElementChild.remove();
  findings.forEach((f, i) => {
    let li = list.children[i];
    if (!li) {
      li = el('li', null, el('button', {type: 'button', className: 'finding'}));
      list.append(li);
    }
    const b = li.firstElementChild;
    if (b.textContent !== f.line) b.textContent = f.line;
    b.classList.toggle('error', !!f.error);
    b.dataset.index = String(i);
  });
  list.hidden = findings.length === 0;
  count.textContent = lastCheck.count;
}

function goToFinding(f) {
  const g = grids.get(f.region);
  if (!g) return;  // the file's length has no cell
  selectTab(f.region, false);
  let r = g.numbered ? g.rowOf(f.number) : 0;
  if (r < 0) return;
  if (!g.visible(r)) {
    g.checkbox.checked = false;
    g.setHideBlank(false);
  }
  let c = g.columns.findIndex((col) => col.key === f.field);
  if (c < 0) c = 0;
  g.selectCell(r, c, true);
}

// ---------------------------------------------------------------- changes

function refreshChanges() {
  renderChanges();
}

function renderChanges() {
  changesStale = false;
  const panel = panels.get('changes');
  if (!session) {
    panel.replaceChildren(
        el('p', {className: 'empty', text: 'Open a scenario to see its changes.'}));
    return;
  }
  const lines = JSON.parse(session.changes()).lines;
  if (!lines.length) {
    panel.replaceChildren(el('p', {
      className: 'empty',
      text: 'Nothing has changed since the file was opened or last saved.'
    }));
    return;
  }
  // The lines already there are kept: an edit mostly adds or changes one.
  let list = panel.querySelector('ul.changes');
  if (!list) {
    list = el('ul', {className: 'changes'});
    panel.replaceChildren(list);
  }
  while (list.children.length > lines.length) list.lastElementChild.remove();
  lines.forEach((line, i) => {
    const li = list.children[i];
    if (!li)
      list.append(el('li', {text: line}));
    else if (li.textContent !== line)
      li.textContent = line;
  });
}

// ---------------------------------------------------------------- tabs

function buildTabs() {
  const tablist = $('tabs');
  const holder = $('panels');
  for (const [key, title] of TABS) {
    const tab = el('button', {
      type: 'button',
      role: 'tab',
      id: `tab-${key}`,
      'aria-controls': `panel-${key}`,
      'aria-selected': 'false',
      tabindex: '-1',
      text: title,
    });
    tab.addEventListener('click', () => selectTab(key, false));
    tablist.append(tab);
    tabButtons.set(key, tab);
    const panel = el('section', {
      role: 'tabpanel',
      id: `panel-${key}`,
      'aria-labelledby': `tab-${key}`,
      className: `panel panel-${key === 'check' || key === 'changes' ? 'text' : key === 'map' ? 'map' : 'grid'}`,
    });
    if (key === 'changes') panel.tabIndex = 0;
    panel.hidden = true;
    holder.append(panel);
    panels.set(key, panel);
  }
  tablist.addEventListener('keydown', (e) => {
    const keys = TABS.map((t) => t[0]);
    const i = keys.indexOf(currentTab);
    let next = null;
    if (e.key === 'ArrowRight')
      next = keys[(i + 1) % keys.length];
    else if (e.key === 'ArrowLeft')
      next = keys[(i - 1 + keys.length) % keys.length];
    else if (e.key === 'Home')
      next = keys[0];
    else if (e.key === 'End')
      next = keys[keys.length - 1];
    if (next === null) return;
    e.preventDefault();
    selectTab(next, true);
  });
  panels.get('check').addEventListener('click', (e) => {
    const b = e.target.closest('button.finding');
    if (b && lastCheck) {
      const f = lastCheck.findings[Number(b.dataset.index)];
      if (f) goToFinding(f);
    }
  });
  for (const [key] of TABS) {
    if (key === 'check' || key === 'changes') continue;
    panels.get(key).append(el('p', {className: 'empty loading', text: 'Loading…'}));
  }
  renderCheck();
  renderChanges();
  selectTab(currentTab, false);
}

function selectTab(key, focusTab) {
  currentTab = key;
  for (const [k, tab] of tabButtons) {
    const on = k === key;
    tab.setAttribute('aria-selected', on ? 'true' : 'false');
    tab.tabIndex = on ? 0 : -1;
    panels.get(k).hidden = !on;
  }
  if (focusTab) tabButtons.get(key).focus();
  const g = grids.get(key);
  if (g && isOpen() && (g.stale || !g.built)) g.refresh();
  if (key === 'check' && checkStale) renderCheck();
  if (key === 'changes' && changesStale) renderChanges();
  if (key === 'map' && mapTab) mapTab.shown();
}

// ---------------------------------------------------------------- state

function refreshState() {
  const open = !!session && fileName !== null;
  $('undo-button').disabled = !open || !session.canUndo();
  $('redo-button').disabled = !open || !session.canRedo();
  $('save-button').disabled = !open;
  $('save-as-button').disabled = !open;
  const dirty = open && session.dirty();
  $('file-state').textContent = dirty ? ' — unsaved changes' : '';
  const anyDirty = dirty || (!!mapTab && mapTab.dirty());
  document.title = open ? `${anyDirty ? '* ' : ''}${fileName} — MORLIT` : 'MORLIT';
}

// ---------------------------------------------------------------- open

function openBytes(bytes, name, handle) {
  closeEditors();
  session.open(bytes);
  fileName = name;
  fileHandle = handle || null;
  $('file-name').textContent = name;
  clearMessages();
  showMessage(`Opened ${name}, ${bytes.length} bytes.`);
  for (const g of grids.values()) g.reset();
  const g = grids.get(currentTab);
  if (g) g.refresh();
  refreshCheck();
  refreshChanges();
  refreshState();
  if (g && g.active) g.active.tabIndex = 0;
}

// Another file opened over unsaved changes asks first, as leaving the page
// does: nothing is lost without a word.
function mayLose(scenario, map) {
  const unsaved = [];
  if (scenario && session && fileName !== null && session.dirty()) unsaved.push(fileName);
  if (map && mapTab && mapTab.dirty()) unsaved.push('the map');
  if (unsaved.length === 0) return true;
  return window.confirm(`${unsaved.join(' and ')} ${
      unsaved.length > 1 ? 'have' : 'has'} unsaved changes. Open the other file and lose them?`);
}

async function openFile(file, handle) {
  if (!M || !mayLose(true, false)) return;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    openBytes(bytes, file.name, handle);
  } catch (err) {
    clearMessages();
    showAlert(`Could not read ${file.name}: ${err && err.message ? err.message : err}`);
  }
}

// The browser's file picker, where it has one, so that "Save" can write back
// to the file picked; else the file input `fallback`. `open(file, handle)`
// opens what was picked. The scenario and the map both open so.
async function openWithPicker(fallback, open) {
  if (typeof window.showOpenFilePicker !== 'function') {
    fallback.click();
    return;
  }
  let handles;
  try {
    handles = await window.showOpenFilePicker({multiple: false});
  } catch (err) {
    if (err && err.name === 'AbortError') return;  // the picker was closed
    clearMessages();
    showAlert(`Could not open the file picker: ${err && err.message ? err.message : err}`);
    return;
  }
  const handle = handles && handles[0];
  if (!handle) return;
  try {
    const file = await handle.getFile();
    await open(file, handle);
  } catch (err) {
    clearMessages();
    showAlert(`Could not read the file: ${err && err.message ? err.message : err}`);
  }
}

// ---------------------------------------------------------------- save

function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++)
    if (a[i] !== b[i]) return false;
  return true;
}

// The two files the page saves, the scenario and the map, each as
// { name, handle, bytes(), savedBytes(), markSaved(bytesWritten) }.
const scenarioDoc = {
  get name() { return fileName; },
  get handle() { return fileHandle; },
  set handle(h) { fileHandle = h; },
  bytes: () => new Uint8Array(session.bytes()),
  savedBytes: () => new Uint8Array(session.savedBytes()),
  markSaved: (written) => session.markSavedAs(written),
};
let offered = scenarioDoc;  // what "Save as a download" saves

function download(doc = scenarioDoc) {
  const bytes = doc.bytes();
  const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  const a = el('a', {href: url, download: doc.name});
  a.hidden = true;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
  doc.markSaved(bytes);
  // The download is now the saved file; the one on disk is no longer it.
  doc.handle = null;
  clearMessages();
  showMessage(`Saved ${doc.name} as a download.`);
  afterChange();
}

function offerDownload(text, doc) {
  clearMessages();
  showAlert(text);
  offered = doc;
  $('download-instead').hidden = false;
}

async function save(doc = scenarioDoc) {
  if (!session || doc.name === null) return;
  closeEditors();
  if (!doc.handle) {
    download(doc);
    return;
  }
  const handle = doc.handle;
  const name = doc.name;
  try {
    if (typeof handle.requestPermission === 'function') {
      const permission = await handle.requestPermission({mode: 'readwrite'});
      if (permission !== 'granted') {
        offerDownload(
            `MORLIT may not write to ${name}: the browser did not allow it. Nothing was written.`, doc);
        return;
      }
    }
    // Another program may have written the file since: never write over that.
    const onDisk = new Uint8Array(await (await handle.getFile()).arrayBuffer());
    if (!sameBytes(onDisk, doc.savedBytes())) {
      offerDownload(`${
          name} changed on disk since it was opened or last saved. Nothing was written, so that change is kept.`, doc);
      return;
    }
    const bytes = doc.bytes();
    const writable = await handle.createWritable();
    await writable.write(bytes);
    await writable.close();
    doc.markSaved(bytes);
    clearMessages();
    showMessage(`Saved ${name}.`);
    afterChange();
  } catch (err) {
    offerDownload(
        `Could not save ${name}: ${err && err.message ? err.message : err}. Nothing was written.`, doc);
  }
}

// ---------------------------------------------------------------- wiring

function wire() {
  $('open-button').addEventListener('click', () => openWithPicker($('file-input'), openFile));
  // The demo and a new scenario come with their maps.
  const openBoth = (name, scenario, map) => () => {
    if (!mayLose(true, true)) return;
    openBytes(new Uint8Array(scenario()), `${name}.DAT`, null);
    if (mapTab) mapTab.opened(new Uint8Array(map()), `${name}.MAP`, null);
  };
  $('demo-button').addEventListener('click', openBoth('DEMO', () => M.demoScenario(), () => M.demoMap()));
  $('new-button')
      .addEventListener('click', openBoth('UNTITLED', () => M.blankScenario(), () => M.blankMap()));
  $('undo-button').addEventListener('click', undo);
  $('redo-button').addEventListener('click', redo);
  $('save-button').addEventListener('click', () => save(scenarioDoc));
  $('save-as-button').addEventListener('click', () => {
    if (!session || fileName === null) return;
    closeEditors();
    download();
  });
  $('download-instead').addEventListener('click', () => {
    if (!session || offered.name === null) return;
    download(offered);
  });
  $('file-input').addEventListener('change', (e) => {
    const file = e.target.files && e.target.files[0];
    if (file) openFile(file, null);
    e.target.value = '';  // the same file again is a change too
  });

  let dragDepth = 0;
  const hasFiles = (e) =>
      e.dataTransfer && Array.from(e.dataTransfer.types || []).includes('Files');
  document.addEventListener('dragenter', (e) => {
    if (!hasFiles(e)) return;
    dragDepth++;
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => {
    dragDepth = Math.max(0, dragDepth - 1);
    if (!dragDepth) document.body.classList.remove('dropping');
  });
  document.addEventListener('dragover', (e) => {
    if (!hasFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = M ? 'copy' : 'none';
  });
  document.addEventListener('drop', (e) => {
    dragDepth = 0;
    document.body.classList.remove('dropping');
    const file = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
    if (!file) return;
    e.preventDefault();
    // Where the browser hands over the dropped file's handle, "Save" can
    // write back to it as to a file opened by "Open scenario". The handle
    // must be asked for before the event ends.
    const item = e.dataTransfer.items && e.dataTransfer.items[0];
    const asked = item && item.kind === 'file' && typeof item.getAsFileSystemHandle === 'function' ?
        item.getAsFileSystemHandle().catch(() => null) :
        Promise.resolve(null);
    asked.then((handle) => openFile(file, handle && handle.kind === 'file' ? handle : null));
  });

  document.addEventListener('keydown', (e) => {
    const ctrl = e.ctrlKey || e.metaKey;
    if (!ctrl || e.altKey) return;
    const t = e.target;
    const inText = t &&
        (t.isContentEditable || t.tagName === 'TEXTAREA' ||
         (t.tagName === 'INPUT' &&
          !['button', 'checkbox', 'file', 'radio', 'submit'].includes(t.type)));
    const k = e.key.toLowerCase();
    if (k === 's') {
      e.preventDefault();
      if (e.shiftKey)
        $('save-as-button').click();
      else
        save();
      return;
    }
    if (inText) return;
    if (k === 'z' && !e.shiftKey) {
      e.preventDefault();
      undo();
    } else if (k === 'y' || (k === 'z' && e.shiftKey)) {
      e.preventDefault();
      redo();
    }
  });

  window.addEventListener('beforeunload', (e) => {
    if ((session && fileName !== null && session.dirty()) || (mapTab && mapTab.dirty())) {
      e.preventDefault();
      e.returnValue = '';
    }
  });
}

// The "Map" tab (map.js, inlined after this script).
function mountMap() {
  if (typeof MorlitMap === 'undefined') {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', mountMap, {once: true});
    return;
  }
  MorlitMap.mount(panels.get('map'), {
    module: () => M,
    session: () => session,
    afterChange,
    showAlert,
    showStatus: showMessage,
    clearMessages,
    el,
    openWithPicker,
    save: (doc) => save(doc),
    saveAs: (doc) => {
      closeEditors();
      download(doc);
    },
  });
  mapTab = MorlitMap;
}

buildTabs();
wire();

// The module compiles its inlined WebAssembly at once and is ready when
// its `ready` promise says so.
let start;
try {
  start = typeof createMorlit === 'function' ? createMorlit().ready :
                                               Promise.reject(new Error('the module is missing'));
} catch (err) {
  start = Promise.reject(err);
}
start.then(
    (module) => {
      M = module;
      session = new M.Session();
      const schema = JSON.parse(M.schema());
      for (const region of schema.regions) {
        const panel = panels.get(region.key);
        if (!panel) continue;
        panel.replaceChildren();
        grids.set(region.key, new Grid(region));
      }
      for (const [key] of TABS) {
        if (key === 'check' || key === 'changes' || grids.has(key)) continue;
        panels.get(key).replaceChildren(el(
            'p', {className: 'empty', text: 'This part of the file is not known to this build.'}));
      }
      mountMap();
      for (const id of ['open-button', 'demo-button', 'new-button', 'file-input'])
        $(id).disabled = false;
      refreshState();
      window.morlitReady = true;
    },
    (err) => {
      showAlert(`MORLIT could not start: ${err && err.message ? err.message : err}`);
    },
);
})();
