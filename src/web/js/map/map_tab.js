// The "Map" tab: the terrain with the forces on it, painted with the pointer
// or the keyboard, and bases and task forces moved by dragging their
// markers. The module draws the map, names what stands on a cell, finds a
// fill's cells and takes every edit; this tab shows what it is given and
// hands cell numbers and typed codes back.
import { el, onFileChosen, reason } from '../dom.js';
import { stemOf } from '../files.js';
import { cellAtPoint, lineCells, rectCells } from './cells.js';
import { decodePicture, encode } from './picture.js';
import { MapView } from './view.js';

const ZOOMS = [2, 3, 4, 6, 8, 12, 16];
const FIRST_ZOOM = 8;
const GRID_FROM = 8; // a thin grid at this zoom and above

const backingScale = () => Math.max(1, Math.round(window.devicePixelRatio || 1));

export class MapTab {
  // `ctx`: the module; session; edit(cells) → outcome; messages; files
  // (pick, openMap, save, download, downloadBlob); mapDoc, the map's file.
  constructor(panel, ctx) {
    this.panel = panel;
    this.ctx = ctx;
    this.module = ctx.module;
    this.width = ctx.module.mapWidth;
    this.height = ctx.module.mapHeight;
    this.palette = ctx.module.palette;
    this.zoom = FIRST_ZOOM;
    this.markers = [];
    this.cursor = { x: 0, y: 0 };
    this.hover = null; // the cell under the pointer
    this.stroke = null; // a paint stroke or a marker drag under way
    this.carried = null; // a marker picked up with the keyboard
    this.stale = true; // drawn anew when next shown
    this.scaleChosen = false; // the PNG's scale follows the zoom until then
    this.build();
    this.view = new MapView({ canvas: this.ui.canvas, width: this.width, height: this.height, palette: this.palette });
    this.wire();
    this.setZoom(FIRST_ZOOM, null);
    this.refreshState();
  }

  get session() {
    return this.ctx.session;
  }

  get doc() {
    return this.ctx.mapDoc;
  }

  hasMap() {
    return this.doc.name !== null && this.session.hasMap();
  }

  // ---- building

  build() {
    const ui = {};
    this.ui = ui;
    ui.fileInput = el('input', { type: 'file', id: 'map-file-input' });
    ui.openButton = el('button', { type: 'button', text: 'Open map' });
    ui.saveButton = el('button', { type: 'button', text: 'Save map' });
    ui.saveAsButton = el('button', { type: 'button', text: 'Save map as' });
    ui.name = el('span', { className: 'map-name', text: 'No map open' });
    ui.state = el('span', { className: 'file-state' });
    ui.pictureInput = el('input', { type: 'file', id: 'map-picture-input', accept: 'image/png,.png' });
    // The picture's pixels a cell: the zoom's until one is chosen.
    ui.scale = el('select', { id: 'map-png-scale' });
    // The scales of "Download PNG", as `morlit map --scale` takes them.
    for (let k = 1; k <= this.module.maxScale; k++) {
      ui.scale.append(el('option', { value: String(k), text: k === 1 ? '1, for painting' : String(k) }));
    }
    ui.pngButton = el('button', { type: 'button', text: 'Download PNG' });
    ui.svgButton = el('button', { type: 'button', text: 'Download SVG' });
    ui.gplButton = el('button', { type: 'button', text: 'Download palette' });
    ui.zoomOut = el('button', { type: 'button', text: 'Zoom out' });
    ui.zoomIn = el('button', { type: 'button', text: 'Zoom in' });
    ui.zoomText = el('span', { className: 'map-zoom', 'aria-live': 'polite' });
    ui.markers = el('input', { type: 'checkbox', id: 'map-show-markers' });
    ui.markers.checked = true;
    ui.code = el('input', {
      type: 'number',
      id: 'map-terrain',
      min: '0',
      max: String(this.palette.length - 1),
      step: '1',
      value: '0',
      inputmode: 'numeric',
    });
    ui.swatches = el('div', { className: 'map-swatches', role: 'group', 'aria-label': 'Terrain colours' });
    ui.tools = el('div', { className: 'map-tools', role: 'radiogroup', 'aria-label': 'Tool' });
    for (const [value, label] of [
      ['pencil', 'Pencil'],
      ['rectangle', 'Rectangle'],
      ['fill', 'Fill'],
    ]) {
      const radio = el('input', { type: 'radio', name: 'map-tool', value, id: `map-tool-${value}` });
      if (value === 'pencil') radio.checked = true;
      ui.tools.append(el('label', { className: 'map-tool', for: `map-tool-${value}` }, radio, ` ${label}`));
    }
    // One line whatever it says: what does not fit ends in "…", and the
    // whole text is its name and its title.
    ui.cell = el('p', { className: 'map-cell', role: 'status', id: 'map-cell', 'aria-label': 'Cell' });
    ui.canvas = el('canvas', {
      'aria-label': 'Map',
      role: 'application',
      'aria-roledescription': 'map',
      tabindex: '0',
      className: 'map-canvas',
      'aria-describedby': 'map-keys',
    });
    ui.grid = el('div', { className: 'map-grid', 'aria-hidden': 'true' });
    ui.cursor = el('div', { className: 'map-cursor', 'aria-hidden': 'true' });
    ui.ghost = el('div', { className: 'map-ghost', 'aria-hidden': 'true' });
    ui.ghost.hidden = true;
    ui.stage = el('div', { className: 'map-stage' }, ui.canvas, ui.grid, ui.ghost, ui.cursor);
    ui.scroll = el('div', { className: 'map-scroll' }, ui.stage);
    ui.empty = el('p', { className: 'empty', text: 'No map is open. Open a map file, or the demo.' });
    ui.choice = el('dialog', { className: 'map-choice', 'aria-labelledby': 'map-choice-title' });

    for (let code = 0; code < this.palette.length; code++) {
      const b = el('button', {
        type: 'button',
        className: 'swatch',
        'aria-label': String(code),
        title: `${code} ${this.palette[code]}`,
        tabindex: code === 0 ? '0' : '-1',
        'aria-pressed': String(code === 0),
      });
      b.style.background = this.palette[code];
      b.dataset.code = String(code);
      ui.swatches.append(b);
    }

    const group = (cls, ...children) => el('div', { className: `group ${cls}` }, ...children);
    const side = (title, ...children) =>
      el(
        'section',
        { className: 'map-box', 'aria-label': title },
        el('h2', { className: 'map-box-title', text: title }),
        ...children,
      );
    this.panel.append(
      el(
        'div',
        { className: 'panel-bar map-bar' },
        group('', ui.openButton, ui.saveButton, ui.saveAsButton),
        group('file-pick', el('label', { for: 'map-file-input', text: 'Map file' }), ui.fileInput),
        el(
          'p',
          { className: 'map-file' },
          el('span', { className: 'visually-hidden', text: 'Map: ' }),
          ui.name,
          ui.state,
        ),
      ),
      el(
        'div',
        { className: 'map-body' },
        el(
          'div',
          { className: 'map-main' },
          el(
            'div',
            { className: 'panel-bar map-bar' },
            group('', ui.zoomOut, ui.zoomIn, ui.zoomText),
            el('label', { className: 'check-label', for: 'map-show-markers' }, ui.markers, ' Show markers'),
          ),
          ui.cell,
          ui.empty,
          ui.scroll,
          el('p', {
            className: 'map-keys',
            id: 'map-keys',
            text:
              'Arrow keys move the cell cursor; Space paints its cell; Enter picks up the marker there ' +
              'and puts it down; Esc cancels.',
          }),
        ),
        el(
          'div',
          { className: 'map-side' },
          side(
            'Paint',
            ui.tools,
            el('div', { className: 'group terrain' }, el('label', { for: 'map-terrain', text: 'Terrain' }), ui.code),
            ui.swatches,
          ),
          side(
            'Pictures',
            el(
              'div',
              { className: 'group file-pick' },
              el('label', { for: 'map-picture-input', text: 'Map picture' }),
              ui.pictureInput,
            ),
            el(
              'div',
              { className: 'group' },
              el('label', { for: 'map-png-scale', text: 'Scale' }),
              ui.scale,
              ui.pngButton,
            ),
            el('div', { className: 'group' }, ui.svgButton, ui.gplButton),
          ),
        ),
      ),
      ui.choice,
    );
  }

  // ---- the files

  // A map was opened: everything is drawn anew.
  opened() {
    this.cursor = { x: 0, y: 0 };
    this.carried = null;
    this.stroke = null;
    this.reload();
  }

  // The whole map read again from the session.
  reload() {
    this.refreshState();
    if (!this.hasMap()) {
      this.ui.empty.hidden = false;
      this.ui.scroll.hidden = true;
      this.showCell();
      return;
    }
    this.ui.empty.hidden = true;
    this.ui.scroll.hidden = false;
    this.markers = this.session.markers();
    this.view.setTerrain(this.session.mapPixels(1, false));
    this.view.setTiles(this.session.markerTiles(this.zoom));
    this.stale = true;
    this.drawIfShown();
  }

  drawIfShown() {
    if (this.panel.inert || !this.hasMap()) return;
    this.prepare();
  }

  // Drawn ahead, shown or not: a hidden canvas draws as well.
  prepare() {
    if (!this.hasMap() || !this.stale) return;
    this.view.draw();
    this.stale = false;
    this.showCursor(false);
    this.showCell();
  }

  shown() {
    if (this.stale) this.drawIfShown();
  }

  // What a change of the files changed of the map.
  applyDelta(delta) {
    this.refreshState();
    if (!this.hasMap()) return;
    const underMarker = delta.mapCells.length ? this.view.update(delta.mapCells) : false;
    if (delta.markers) this.markers = this.session.markers();
    if (delta.markers || underMarker) {
      this.view.setTiles(this.session.markerTiles(this.zoom));
      this.stale = true;
      this.drawIfShown();
    } else if (delta.mapCells.length) {
      this.showCell();
    }
    if (delta.cells.length && !delta.markers) this.showCell();
  }

  refreshState() {
    const ui = this.ui;
    const open = this.hasMap();
    for (const b of [ui.saveButton, ui.saveAsButton, ui.scale, ui.pngButton, ui.svgButton, ui.pictureInput]) {
      b.disabled = !open;
    }
    ui.name.textContent = open ? this.doc.name : 'No map open';
    ui.state.textContent = open && this.session.mapDirty() ? ' — unsaved changes' : '';
  }

  dirty() {
    return this.hasMap() && this.session.mapDirty();
  }

  stem() {
    return stemOf(this.doc.name, 'map');
  }

  downloadPng() {
    if (!this.hasMap()) return;
    // Without markers, so that it reads back as cells.
    const z = Number(this.ui.scale.value);
    const rgb = this.session.mapRgb(z, false);
    const png = encode({ width: this.width * z, height: this.height * z, data: rgb, channels: 3, depth: 8 });
    this.ctx.files.downloadBlob(new Blob([png], { type: 'image/png' }), `${this.stem()}.png`);
  }

  downloadSvg() {
    if (!this.hasMap()) return;
    const svg = this.session.mapSvg(this.doc.name);
    this.ctx.files.downloadBlob(new Blob([svg], { type: 'image/svg+xml' }), `${this.stem()}.svg`);
  }

  downloadPalette() {
    this.ctx.files.downloadBlob(new Blob([this.module.paletteGpl()], { type: 'text/plain' }), 'morlit-terrain.gpl');
  }

  async importPicture(file) {
    const messages = this.ctx.messages;
    if (!this.hasMap()) {
      messages.alert('Open a map first: a picture is read into the open map.');
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (err) {
      messages.alert(`Could not read ${file.name}: ${reason(err)}`);
      return;
    }
    const pic = decodePicture(bytes, (w, h) => this.module.pictureSizeFault(w, h));
    if (pic.error) {
      messages.alert(pic.error);
      return;
    }
    this.ctx.applyOutcome(this.session.importPicture(pic.rgba, pic.width, pic.height), {
      said: `Read ${file.name} into the map.`,
    });
  }

  // ---- zoom and drawing

  setZoom(z, anchor) {
    const ui = this.ui;
    // Keep the cell under `anchor` (client x, y) where it is.
    let keep = null;
    if (anchor) {
      const r = ui.canvas.getBoundingClientRect();
      keep = { cx: (anchor.x - r.left) / this.zoom, cy: (anchor.y - r.top) / this.zoom, ax: anchor.x, ay: anchor.y };
    }
    this.zoom = z;
    ui.zoomIn.disabled = z >= ZOOMS[ZOOMS.length - 1];
    ui.zoomOut.disabled = z <= ZOOMS[0];
    ui.zoomText.textContent = `${z} px a cell`;
    if (!this.scaleChosen) ui.scale.value = String(z);
    const w = this.width * z;
    const h = this.height * z;
    for (const e of [ui.stage, ui.canvas]) {
      e.style.width = `${w}px`;
      e.style.height = `${h}px`;
    }
    ui.grid.hidden = z < GRID_FROM;
    ui.grid.style.backgroundSize = `${z}px ${z}px`;
    this.view.setZoom(z, backingScale());
    if (this.hasMap()) this.view.setTiles(this.session.markerTiles(z));
    this.stale = true;
    this.drawIfShown();
    if (keep) {
      const r = ui.scroll.getBoundingClientRect();
      ui.scroll.scrollLeft = keep.cx * z - (keep.ax - r.left);
      ui.scroll.scrollTop = keep.cy * z - (keep.ay - r.top);
    } else {
      this.showCursor(true);
    }
  }

  zoomBy(step, anchor) {
    const i = ZOOMS.indexOf(this.zoom);
    const next = ZOOMS[Math.max(0, Math.min(ZOOMS.length - 1, i + step))];
    if (next !== this.zoom) this.setZoom(next, anchor);
  }

  // The cursor on a cell, by its number, scrolled into view.
  moveCursor(cell) {
    this.cursor = { x: cell % this.width, y: Math.floor(cell / this.width) };
    this.hover = null;
    this.showCursor(true);
    this.showCell();
  }

  showCursor(scroll) {
    const ui = this.ui;
    const z = this.zoom;
    ui.cursor.style.width = ui.cursor.style.height = `${z}px`;
    ui.cursor.style.transform = `translate(${this.cursor.x * z}px, ${this.cursor.y * z}px)`;
    ui.cursor.classList.toggle('carrying', !!this.carried);
    if (this.carried) {
      ui.ghost.hidden = false;
      this.placeGhost(this.carried.from, this.cursor);
    } else if (this.stroke?.kind !== 'move') {
      ui.ghost.hidden = true;
    }
    if (scroll && this.hasMap() && !this.panel.inert) ui.cursor.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }

  placeGhost(from, at) {
    const g = this.ui.ghost;
    g.style.width = g.style.height = `${this.zoom}px`;
    g.style.transform = `translate(${at.x * this.zoom}px, ${at.y * this.zoom}px)`;
    const m = this.markersAt(from.x, from.y)[0];
    g.style.borderColor = m ? m.colour : '';
  }

  showCell() {
    const cell = this.ui.cell;
    const at = this.hover || this.cursor;
    const text = this.hasMap() ? this.session.cellInfo(at.x, at.y) : '';
    if (cell.textContent === text) return;
    cell.textContent = text;
    cell.title = text;
    cell.setAttribute('aria-label', text || 'Cell');
  }

  // ---- edits

  terrainCode() {
    return this.ui.code.value.trim();
  }

  setCode(code) {
    this.ui.code.value = String(code);
    this.markSwatch();
  }

  markSwatch() {
    const code = this.terrainCode();
    const sw = this.ui.swatches;
    for (const b of sw.children) {
      const on = b.dataset.code === code;
      b.setAttribute('aria-pressed', String(on));
      b.tabIndex = on ? 0 : -1;
    }
    if (!sw.querySelector('[tabindex="0"]')) sw.firstElementChild.tabIndex = 0;
  }

  // One press-to-release, one edit: every painted cell at once.
  commitCells(cells) {
    if (!cells.length) return;
    const text = this.terrainCode();
    const edits = [...new Set(cells)].map((number) => ({ region: 'map', number, field: 'terrain', text }));
    const out = this.ctx.edit(edits, { showWarnings: false });
    if (!out.ok) {
      // The preview goes: the canvas shows the map as it is.
      this.view.draw();
    } else if (out.warnings.length) {
      const more = out.warnings.length - 1;
      this.ctx.messages.status(more ? `${out.warnings[0]} (and ${more} more cells)` : out.warnings[0]);
    }
  }

  markersAt(x, y) {
    return this.ui.markers.checked ? this.markers.filter((m) => m.x === x && m.y === y) : [];
  }

  moveRecord(m, to) {
    this.ctx.edit([
      { region: m.kind, number: m.number, field: 'x', text: String(to.x) },
      { region: m.kind, number: m.number, field: 'y', text: String(to.y) },
    ]);
  }

  // A marker put down on `to`: which record, when it stands for several.
  dropMarker(from, to) {
    if (from.x === to.x && from.y === to.y) return;
    const list = this.markersAt(from.x, from.y);
    if (list.length === 1) {
      this.moveRecord(list[0], to);
      return;
    }
    if (!list.length) return;
    const ui = this.ui;
    const title = el('h2', { id: 'map-choice-title', text: `Move which record to ${to.x},${to.y}?` });
    const buttons = list.map((m) => {
      const b = el('button', { type: 'button', text: m.heading });
      b.addEventListener('click', () => {
        ui.choice.close();
        this.moveRecord(m, to);
        this.focusCanvas();
      });
      return b;
    });
    const cancel = el('button', { type: 'button', className: 'cancel', text: 'Cancel' });
    cancel.addEventListener('click', () => {
      ui.choice.close();
      this.focusCanvas();
    });
    ui.choice.replaceChildren(title, el('div', { className: 'map-choice-buttons' }, ...buttons, cancel));
    ui.choice.showModal();
    buttons[0].focus();
  }

  // ---- pointer

  cellAt(e, clamp = false) {
    const r = this.ui.canvas.getBoundingClientRect();
    return cellAtPoint(e.clientX - r.left, e.clientY - r.top, this.zoom, this.width, this.height, clamp);
  }

  tool() {
    return this.ui.tools.querySelector('input:checked')?.value ?? 'pencil';
  }

  onPointerDown(e) {
    if (!this.hasMap() || e.button !== 0 || this.stroke) return;
    const at = this.cellAt(e);
    if (!at) return;
    e.preventDefault();
    const ui = this.ui;
    this.focusCanvas();
    ui.canvas.setPointerCapture(e.pointerId);
    this.carried = null;
    this.cursor = at;
    this.hover = at;
    if (this.markersAt(at.x, at.y).length) {
      this.stroke = { kind: 'move', from: at, last: at, pointer: e.pointerId };
      ui.ghost.hidden = false;
      this.placeGhost(at, at);
    } else {
      const code = Number(this.terrainCode());
      const kind = this.tool();
      const first = at.y * this.width + at.x;
      const cells = kind === 'fill' ? this.session.fillCells(at.x, at.y) : [first];
      this.stroke = { kind, from: at, last: at, code, cells, pointer: e.pointerId };
      this.view.paint(cells, code);
    }
    this.showCursor(false);
    this.showCell();
  }

  onPointerMove(e) {
    const at = this.cellAt(e);
    const s = this.stroke;
    if (s?.kind === 'move' && e.pointerId === s.pointer) {
      // Off the map the ghost goes: let go there, the marker stays put.
      this.ui.ghost.hidden = !at;
      if (at && (at.x !== s.last.x || at.y !== s.last.y)) {
        this.placeGhost(s.from, at);
        s.last = at;
        this.cursor = at;
        this.showCursor(false);
      }
      s.off = !at;
    } else if (s && e.pointerId === s.pointer) {
      const to = at || this.cellAt(e, true);
      if (to.x !== s.last.x || to.y !== s.last.y) {
        if (s.kind === 'pencil') {
          const cells = lineCells(s.last, to, this.width);
          s.cells.push(...cells);
          this.view.paint(cells, s.code);
        } else if (s.kind === 'rectangle') {
          this.view.draw();
          s.cells = rectCells(s.from, to, this.width);
          this.view.paint(s.cells, s.code);
        }
        s.last = to;
        this.cursor = to;
        this.showCursor(false);
      }
    }
    if (at && (!this.hover || at.x !== this.hover.x || at.y !== this.hover.y)) {
      this.hover = at;
      this.showCell();
    }
  }

  onPointerUp(e) {
    const done = this.stroke;
    if (!done || e.pointerId !== done.pointer) return;
    this.stroke = null;
    this.ui.ghost.hidden = true;
    // Let go off the map, the pointer is over no cell any more.
    if (!this.cellAt(e)) this.hover = null;
    if (done.kind !== 'move') this.commitCells(done.cells);
    else if (this.cellAt(e)) this.dropMarker(done.from, done.last);
    else this.putBack(done.from);
  }

  cancelStroke() {
    const s = this.stroke;
    this.stroke = null;
    this.ui.ghost.hidden = true;
    if (s?.kind === 'move') this.putBack(s.from);
    else this.view.draw();
  }

  // A marker not moved after all: the cursor back on it, nothing written.
  putBack(from) {
    this.carried = null;
    this.cursor = { ...from };
    this.showCursor(true);
    this.showCell();
    this.ctx.messages.status('The marker was not moved.');
  }

  // The ring shows whether the keyboard or the pointer brought the focus:
  // the keys go to the map either way.
  focusCanvas() {
    this.ui.canvas.focus({ preventScroll: true, focusVisible: true });
  }

  // ---- keyboard

  onKeyDown(e) {
    if (!this.hasMap() || e.ctrlKey || e.metaKey || e.altKey) return;
    const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
    if (moves[e.key]) {
      e.preventDefault();
      const [dx, dy] = moves[e.key];
      const step = e.shiftKey ? 10 : 1;
      this.cursor = {
        x: Math.max(0, Math.min(this.width - 1, this.cursor.x + dx * step)),
        y: Math.max(0, Math.min(this.height - 1, this.cursor.y + dy * step)),
      };
      this.hover = null;
      this.showCursor(true);
      this.showCell();
    } else if (e.key === ' ') {
      e.preventDefault();
      if (!this.carried) this.commitCells([this.cursor.y * this.width + this.cursor.x]);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      if (this.carried) {
        const { from } = this.carried;
        this.carried = null;
        this.showCursor(false);
        this.dropMarker(from, this.cursor);
      } else if (this.markersAt(this.cursor.x, this.cursor.y).length) {
        this.carried = { from: { ...this.cursor } };
        this.showCursor(false);
        this.ctx.messages.status(
          `Picked up the marker at ${this.cursor.x},${this.cursor.y}: move it with the arrow keys, ` +
            'put it down with Enter, Esc cancels.',
        );
      }
    } else if (e.key === 'Escape') {
      if (this.carried) {
        e.preventDefault();
        this.putBack(this.carried.from);
      } else if (this.stroke) {
        e.preventDefault();
        this.cancelStroke();
      }
    }
  }

  onSwatchKey(e) {
    const b = e.target.closest('.swatch');
    if (!b) return;
    const sw = this.ui.swatches;
    // As many columns as the style lays out at this width.
    const cols = getComputedStyle(sw).gridTemplateColumns.split(' ').length;
    const steps = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -cols, ArrowDown: cols, Home: -Infinity, End: Infinity };
    if (!(e.key in steps)) return;
    e.preventDefault();
    const all = [...sw.children];
    const i = Math.max(0, Math.min(all.length - 1, all.indexOf(b) + steps[e.key]));
    for (const o of all) o.tabIndex = -1;
    all[i].tabIndex = 0;
    all[i].focus();
  }

  // ---- wiring

  wire() {
    const ui = this.ui;
    const files = this.ctx.files;
    ui.openButton.addEventListener('click', () =>
      files.pick(ui.fileInput, (file, handle) => files.openMap(file, handle)),
    );
    onFileChosen(ui.fileInput, (file) => files.openMap(file, null));
    ui.saveButton.addEventListener('click', () => {
      if (this.hasMap()) files.save(this.doc);
    });
    ui.saveAsButton.addEventListener('click', () => {
      if (this.hasMap()) files.download(this.doc);
    });
    onFileChosen(ui.pictureInput, (file) => this.importPicture(file));
    ui.scale.addEventListener('change', () => {
      this.scaleChosen = true;
    });
    ui.pngButton.addEventListener('click', () => this.downloadPng());
    ui.svgButton.addEventListener('click', () => this.downloadSvg());
    ui.gplButton.addEventListener('click', () => this.downloadPalette());
    ui.zoomIn.addEventListener('click', () => this.zoomBy(1, null));
    ui.zoomOut.addEventListener('click', () => this.zoomBy(-1, null));
    ui.scroll.addEventListener(
      'wheel',
      (e) => {
        if (!e.ctrlKey) return;
        e.preventDefault();
        this.zoomBy(e.deltaY < 0 ? 1 : -1, { x: e.clientX, y: e.clientY });
      },
      { passive: false },
    );
    ui.markers.addEventListener('change', () => {
      this.view.showMarkers = ui.markers.checked;
      this.carried = null;
      this.stale = true;
      this.drawIfShown();
    });
    ui.code.addEventListener('input', () => this.markSwatch());
    ui.swatches.addEventListener('click', (e) => {
      const b = e.target.closest('.swatch');
      if (b) this.setCode(b.dataset.code);
    });
    ui.swatches.addEventListener('keydown', (e) => this.onSwatchKey(e));
    ui.canvas.addEventListener('pointerdown', (e) => this.onPointerDown(e));
    ui.canvas.addEventListener('pointermove', (e) => this.onPointerMove(e));
    ui.canvas.addEventListener('pointerup', (e) => this.onPointerUp(e));
    ui.canvas.addEventListener('pointercancel', (e) => {
      if (this.stroke && e.pointerId === this.stroke.pointer) this.cancelStroke();
    });
    ui.canvas.addEventListener('pointerleave', () => {
      if (this.stroke) return;
      this.hover = null;
      this.showCell();
    });
    ui.canvas.addEventListener('keydown', (e) => this.onKeyDown(e));
    ui.choice.addEventListener('cancel', () => this.focusCanvas());
    window.addEventListener('resize', () => {
      // A new device pixel ratio (a zoom of the browser) wants a new backing store.
      if (this.hasMap() && this.view.k !== backingScale()) this.setZoom(this.zoom, null);
    });
  }

  // For the tests and the benchmark: the drawing alone.
  redraw() {
    this.view.setTiles(this.session.markerTiles(this.zoom));
    this.view.draw();
  }
}
