// The "Map" tab: the terrain with the forces on it, painted with the pointer
// or the keyboard, and bases and task forces moved by dragging their markers.
// The module draws the map, names what stands on a cell, finds a fill's cells
// and takes every edit; this script only shows the pixels it is given and
// hands cell numbers and typed codes back.
//   MorlitMap.mount(panel, hooks) once the module is ready; hooks are
//   { module(), session(), afterChange(), showAlert(t), showStatus(t),
//     clearMessages(), save(doc), saveAs(doc), el(tag, props, ...children),
//     openWithPicker(fallbackInput, open) }.
//   MorlitMap.refresh() after anything that may change the files,
//   MorlitMap.opened(bytes, name, handle) when a map is opened,
//   MorlitMap.dirty() for leaving the page.
'use strict';
var MorlitMap = (function() {
const ZOOMS = [2, 3, 4, 6, 8, 12, 16];
const FIRST_ZOOM = 8;
const GRID_FROM = 8;  // a thin grid at this zoom and above

let hooks = null;
let M = null;
let width = 0, height = 0;  // cells, from the schema
let palette = [];           // "#rrggbb" by code
let mapName = null;
let mapHandle = null;
let zoom = FIRST_ZOOM;
let showMarkers = true;
let markers = [];           // as s.markers() gives them
let stale = true;
let panel = null;
const ui = {};
let cursor = {x: 0, y: 0};
let hover = null;           // the cell under the pointer, or null
let stroke = null;          // a paint stroke or a marker drag under way
let carried = null;         // a marker picked up with the keyboard

// The page's own helper; set at mount.
let el = null;
const s = () => hooks.session();
const hasMap = () => !!M && !!s() && mapName !== null && s().hasMap();
const cellNumber = (x, y) => y * width + x;
const message = (err) => (err && err.message ? err.message : String(err));

// ---------------------------------------------------------------- building

function mount(panelElement, h) {
  hooks = h;
  el = hooks.el;
  M = hooks.module();
  const schema = JSON.parse(M.schema());
  width = schema.map.width;
  height = schema.map.height;
  palette = JSON.parse(M.palette());
  panel = panelElement;
  panel.replaceChildren();
  panel.classList.add('panel-map');

  ui.fileInput = el('input', {type: 'file', id: 'map-file-input'});
  ui.openButton = el('button', {type: 'button', text: 'Open map'});
  ui.saveButton = el('button', {type: 'button', text: 'Save map'});
  ui.saveAsButton = el('button', {type: 'button', text: 'Save map as'});
  ui.name = el('span', {className: 'map-name', text: 'No map open'});
  ui.state = el('span', {className: 'file-state'});
  ui.pictureInput = el('input', {type: 'file', id: 'map-picture-input', accept: 'image/png,.png'});
  ui.pngButton = el('button', {type: 'button', text: 'Download PNG'});
  ui.svgButton = el('button', {type: 'button', text: 'Download SVG'});
  ui.gplButton = el('button', {type: 'button', text: 'Download palette'});
  ui.zoomOut = el('button', {type: 'button', text: 'Zoom out'});
  ui.zoomIn = el('button', {type: 'button', text: 'Zoom in'});
  ui.zoomText = el('span', {className: 'map-zoom', 'aria-live': 'polite'});
  ui.markers = el('input', {type: 'checkbox', id: 'map-show-markers'});
  ui.markers.checked = true;
  ui.code = el('input', {type: 'number', id: 'map-terrain', min: '0', max: String(palette.length - 1),
    step: '1', value: '0', inputmode: 'numeric'});
  ui.swatches = el('div', {className: 'map-swatches', role: 'group', 'aria-label': 'Terrain colours'});
  ui.tools = el('div', {className: 'map-tools', role: 'radiogroup', 'aria-label': 'Tool'});
  for (const [value, label] of [['pencil', 'Pencil'], ['rectangle', 'Rectangle'], ['fill', 'Fill']]) {
    const radio = el('input', {type: 'radio', name: 'map-tool', value, id: `map-tool-${value}`});
    if (value === 'pencil') radio.checked = true;
    ui.tools.append(el('label', {className: 'map-tool', for: `map-tool-${value}`}, radio, ` ${label}`));
  }
  ui.cell = el('p', {className: 'map-cell', role: 'status', id: 'map-cell', 'aria-label': 'Cell'});
  ui.canvas = el('canvas', {'aria-label': 'Map', role: 'application', 'aria-roledescription': 'map', tabindex: '0', className: 'map-canvas',
    'aria-describedby': 'map-keys'});
  ui.grid = el('div', {className: 'map-grid', 'aria-hidden': 'true'});
  ui.cursor = el('div', {className: 'map-cursor', 'aria-hidden': 'true'});
  ui.ghost = el('div', {className: 'map-ghost', 'aria-hidden': 'true'});
  ui.ghost.hidden = true;
  ui.stage = el('div', {className: 'map-stage'}, ui.canvas, ui.grid, ui.ghost, ui.cursor);
  ui.scroll = el('div', {className: 'map-scroll'}, ui.stage);
  ui.empty = el('p', {className: 'empty', text: 'No map is open. Open a map file, or the demo.'});
  ui.choice = el('dialog', {className: 'map-choice', 'aria-labelledby': 'map-choice-title'});

  for (let code = 0; code < palette.length; code++) {
    const b = el('button', {type: 'button', className: 'swatch', 'aria-label': String(code),
      title: `${code} ${palette[code]}`, tabindex: code === 0 ? '0' : '-1', 'aria-pressed': String(code === 0)});
    b.style.background = palette[code];
    b.dataset.code = String(code);
    ui.swatches.append(b);
  }

  const group = (cls, ...children) => el('div', {className: `group ${cls || ''}`}, ...children);
  const side = (title, ...children) => el('section', {className: 'map-box', 'aria-label': title},
      el('h2', {className: 'map-box-title', text: title}), ...children);
  panel.append(
      el('div', {className: 'panel-bar map-bar'},
          group('', ui.openButton, ui.saveButton, ui.saveAsButton),
          group('file-pick', el('label', {for: 'map-file-input', text: 'Map file'}), ui.fileInput),
          el('p', {className: 'map-file'}, el('span', {className: 'visually-hidden', text: 'Map: '}), ui.name,
              ui.state)),
      el('div', {className: 'map-body'},
          el('div', {className: 'map-main'},
              el('div', {className: 'panel-bar map-bar'},
                  group('', ui.zoomOut, ui.zoomIn, ui.zoomText),
                  el('label', {className: 'check-label', for: 'map-show-markers'}, ui.markers, ' Show markers'),
                  ui.cell),
              ui.empty,
              ui.scroll,
              el('p', {className: 'map-keys', id: 'map-keys', text:
                  'Arrow keys move the cell cursor; Space paints its cell; Enter picks up the marker there ' +
                  'and puts it down; Esc cancels.'})),
          el('div', {className: 'map-side'},
              side('Paint', ui.tools,
                  el('div', {className: 'group terrain'}, el('label', {for: 'map-terrain', text: 'Terrain'}), ui.code),
                  ui.swatches),
              side('Pictures',
                  el('div', {className: 'group file-pick'},
                      el('label', {for: 'map-picture-input', text: 'Map picture'}), ui.pictureInput),
                  el('div', {className: 'group'}, ui.pngButton, ui.svgButton, ui.gplButton)))),
      ui.choice);
  wire();
  setZoom(FIRST_ZOOM, null);
  refreshState();
}

// ---------------------------------------------------------------- opening and saving

const mapDoc = {
  get name() { return mapName; },
  get handle() { return mapHandle; },
  set handle(h) { mapHandle = h; },
  bytes: () => new Uint8Array(s().mapBytes()),
  savedBytes: () => new Uint8Array(s().savedMapBytes()),
  markSaved: (written) => s().markMapSavedAs(written),
};

function opened(bytes, name, handle) {
  s().openMap(bytes);
  mapName = name;
  mapHandle = handle || null;
  cursor = {x: 0, y: 0};
  carried = null;
  stroke = null;
  stale = true;
  hooks.afterChange();
}

async function openFile(file, handle) {
  // Another map over unsaved changes asks first, as the scenario does.
  if (dirty() &&
      !window.confirm(`${mapName} has unsaved changes. Open the other map and lose them?`))
    return;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    hooks.clearMessages();
    opened(bytes, file.name, handle);
    hooks.showStatus(`Opened the map ${file.name}, ${bytes.length} bytes.`);
  } catch (err) {
    hooks.clearMessages();
    hooks.showAlert(`Could not read ${file.name}: ${message(err)}`);
  }
}


function downloadBlob(blob, name) {
  const url = URL.createObjectURL(blob);
  const a = el('a', {href: url, download: name});
  a.hidden = true;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

const stem = () => (mapName || 'map').replace(/\.[^.]*$/, '') || 'map';

function downloadPng() {
  if (!hasMap()) return;
  // Without markers, so that it reads back as cells.
  const rgba = new Uint8Array(s().mapPixels(zoom, false));
  const n = rgba.length / 4;
  const rgb = new Uint8Array(n * 3);
  for (let i = 0; i < n; i++) {
    rgb[i * 3] = rgba[i * 4];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  const png = MorlitPng.encode({width: width * zoom, height: height * zoom, data: rgb, channels: 3, depth: 8});
  downloadBlob(new Blob([png], {type: 'image/png'}), `${stem()}.png`);
}

function downloadSvg() {
  if (!hasMap()) return;
  downloadBlob(new Blob([s().mapSvg(mapName)], {type: 'image/svg+xml'}), `${stem()}.svg`);
}

function downloadPalette() {
  downloadBlob(new Blob([M.paletteGpl()], {type: 'text/plain'}), 'morlit-terrain.gpl');
}

// ---------------------------------------------------------------- pictures in

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

// Whether the chunks run to IEND before the bytes run out: the command
// line's reader says "the file is cut short" when they do not.
function cutShort(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = SIGNATURE.length;
  for (;;) {
    if (at + 8 > bytes.length) return true;
    const length = view.getUint32(at);
    const type = String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]);
    at += 12 + length;
    if (at > bytes.length) return true;
    if (type === 'IEND') return false;
  }
}

const scale16 = (v) => (v * 255 + 32895) >> 16;

// The PNG's stored samples as 8-bit RGBA, as the command line's reader
// makes them: a palette, grey and low bit depths expanded, 16 bits scaled
// with rounding, a transparent colour as alpha 0, and alpha 255 where the
// file has none. No gamma and no colour profile.
function toRgba(img) {
  const {width: w, height: h, depth, channels} = img;
  const data = img.data;
  const out = new Uint8Array(w * h * 4);
  const indexed = !!img.palette;
  const trans = img.transparency;  // grey: [g], truecolour: [r, g, b], at the stored depth
  // Samples below 8 bits come packed, rows whole bytes.
  const rowBytes = Math.ceil((w * channels * depth) / 8);
  const sample = depth >= 8 ? (i) => data[i] : (row, i) => {
    const bit = i * depth;
    return (data[row * rowBytes + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
  };
  const to8 = depth === 16 ? scale16 : depth === 8 ? (v) => v : (v) => (v * 255) / ((1 << depth) - 1);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const p = y * w + x;
      const get = depth >= 8 ? (c) => sample(p * channels + c) : (c) => sample(y, x * channels + c);
      let r, g, b, a = 255;
      if (indexed) {
        const entry = img.palette[get(0)];
        if (!entry) throw new Error('a pixel names a colour the palette does not have');
        [r, g, b] = entry;
        if (entry.length > 3) a = entry[3];
      } else if (channels <= 2) {
        const v = get(0);
        r = g = b = to8(v);
        if (channels === 2) a = to8(get(1));
        else if (trans && trans.length >= 1 && v === trans[0]) a = 0;
      } else {
        const rv = get(0), gv = get(1), bv = get(2);
        r = to8(rv);
        g = to8(gv);
        b = to8(bv);
        if (channels === 4) a = to8(get(3));
        else if (trans && trans.length >= 3 && rv === trans[0] && gv === trans[1] && bv === trans[2]) a = 0;
      }
      out[p * 4] = r;
      out[p * 4 + 1] = g;
      out[p * 4 + 2] = b;
      out[p * 4 + 3] = a;
    }
  }
  return out;
}

// The picture's pixels, or {error} in the words closest to the command
// line's that the decoder allows.
function decodePicture(bytes) {
  if (bytes.length < SIGNATURE.length || SIGNATURE.some((b, i) => bytes[i] !== b))
    return {error: 'not a PNG picture (a PNG file begins with its signature)'};
  if (cutShort(bytes)) return {error: 'unreadable PNG: the file is cut short'};
  // As the command line does, a size no map picture has is said before the
  // pixels are read: IHDR, the first chunk, holds it.
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length >= 24 && String.fromCharCode(...bytes.subarray(12, 16)) === 'IHDR') {
    const fault = M.pictureSizeFault(view.getUint32(16), view.getUint32(20));
    if (fault) return {error: fault};
  }
  let img;
  try {
    img = MorlitPng.decode(bytes);
  } catch (err) {
    return {error: `unreadable PNG: ${message(err)}`};
  }
  // The decoder lays out interlaced samples below 8 bits one a byte, which
  // is not how they are stored: refuse rather than read wrong colours.
  const interlaced = bytes[28] === 1;
  if (interlaced && img.depth < 8)
    return {error: `unreadable PNG: an interlaced picture of ${img.depth} bits a sample; save it without interlace`};
  try {
    return {rgba: toRgba(img), width: img.width, height: img.height};
  } catch (err) {
    return {error: `unreadable PNG: ${message(err)}`};
  }
}

async function importPicture(file) {
  if (!hasMap()) {
    hooks.clearMessages();
    hooks.showAlert('Open a map first: a picture is read into the open map.');
    return;
  }
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (err) {
    hooks.clearMessages();
    hooks.showAlert(`Could not read ${file.name}: ${message(err)}`);
    return;
  }
  const pic = decodePicture(bytes);
  hooks.clearMessages();
  if (pic.error) {
    hooks.showAlert(pic.error);
    return;
  }
  const res = JSON.parse(s().importPicture(pic.rgba, pic.width, pic.height));
  if (!res.ok) {
    hooks.showAlert([...(res.errors || []), ...(res.hints || [])].join('\n'));
    return;
  }
  if (res.warnings && res.warnings.length) hooks.showStatus(res.warnings.join('\n'));
  else hooks.showStatus(`Read ${file.name} into the map.`);
  hooks.afterChange();
}

// ---------------------------------------------------------------- drawing

const backingScale = () => Math.max(1, Math.round(window.devicePixelRatio || 1));

function setZoom(z, anchor) {
  const scroll = ui.scroll;
  // Keep the cell under `anchor` (client x, y) where it is.
  let keep = null;
  if (anchor) {
    const r = ui.canvas.getBoundingClientRect();
    keep = {cx: (anchor.x - r.left) / zoom, cy: (anchor.y - r.top) / zoom, ax: anchor.x, ay: anchor.y};
  }
  zoom = z;
  ui.zoomIn.disabled = z >= ZOOMS[ZOOMS.length - 1];
  ui.zoomOut.disabled = z <= ZOOMS[0];
  ui.zoomText.textContent = `${z} px a cell`;
  const cssW = width * z, cssH = height * z;
  ui.stage.style.width = `${cssW}px`;
  ui.stage.style.height = `${cssH}px`;
  ui.canvas.style.width = `${cssW}px`;
  ui.canvas.style.height = `${cssH}px`;
  ui.grid.hidden = z < GRID_FROM;
  ui.grid.style.backgroundSize = `${z}px ${z}px`;
  stale = true;
  draw();
  if (keep) {
    const r = scroll.getBoundingClientRect();
    scroll.scrollLeft = keep.cx * z - (keep.ax - r.left);
    scroll.scrollTop = keep.cy * z - (keep.ay - r.top);
  } else {
    showCursor(true);
  }
}

function zoomBy(step, anchor) {
  const i = ZOOMS.indexOf(zoom);
  const next = ZOOMS[Math.max(0, Math.min(ZOOMS.length - 1, i + step))];
  if (next !== zoom) setZoom(next, anchor);
}

// The whole map as the module draws it at this zoom. Its pixels at one a
// cell, scaled up without smoothing, are the cells; the markers' cells are
// copied from the module's picture at this zoom, which is drawn again only
// when the markers, what lies under them or the zoom change.
let terrain = null;     // a canvas of the cells, one pixel a cell
let markerLayer = null; // {key, canvas}: the module's picture with markers

function draw() {
  const open = hasMap();
  ui.empty.hidden = open;
  ui.scroll.hidden = !open;
  if (!open) return;
  if (panel.hidden) {
    stale = true;
    return;
  }
  const k = backingScale();
  const cells = s().mapPixels(1, false);
  markers = JSON.parse(s().markers());
  if (!terrain) {
    terrain = document.createElement('canvas');
    terrain.width = width;
    terrain.height = height;
  }
  terrain.getContext('2d').putImageData(
      new ImageData(new Uint8ClampedArray(cells.buffer, cells.byteOffset, cells.byteLength), width, height), 0, 0);
  if (showMarkers && markers.length) {
    const under = markers.map((m) => {
      const i = (m.y * width + m.x) * 4;
      return `${cells[i]},${cells[i + 1]},${cells[i + 2]}`;
    });
    const key = `${zoom}|${JSON.stringify(markers)}|${under.join(';')}`;
    if (!markerLayer || markerLayer.key !== key) {
      const w = width * zoom, h = height * zoom;
      const px = s().mapPixels(zoom, true);
      const canvas = markerLayer && markerLayer.canvas.width === w && markerLayer.canvas.height === h ?
          markerLayer.canvas : document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      canvas.getContext('2d').putImageData(
          new ImageData(new Uint8ClampedArray(px.buffer, px.byteOffset, px.byteLength), w, h), 0, 0);
      markerLayer = {key, canvas};
    }
  }
  if (ui.canvas.width !== width * zoom * k || ui.canvas.height !== height * zoom * k) {
    ui.canvas.width = width * zoom * k;
    ui.canvas.height = height * zoom * k;
  }
  restore();
  stale = false;
  showCursor(false);
  showCell();
}

// The canvas back to the map as last drawn (a stroke's preview undone).
function restore() {
  const z = zoom * backingScale();
  const ctx = ui.canvas.getContext('2d');
  ctx.imageSmoothingEnabled = false;
  ctx.drawImage(terrain, 0, 0, width * z, height * z);
  if (!showMarkers) return;
  for (const m of markers)
    ctx.drawImage(markerLayer.canvas, m.x * zoom, m.y * zoom, zoom, zoom, m.x * z, m.y * z, z, z);
}

// Cells painted while a stroke is under way, before the module has them.
function paintCells(cells, code) {
  const colour = palette[code];
  if (!colour) return;
  const k = backingScale(), z = zoom * k;
  const ctx = ui.canvas.getContext('2d');
  ctx.fillStyle = colour;
  for (const c of cells) ctx.fillRect((c % width) * z, Math.floor(c / width) * z, z, z);
}

function showCursor(scroll) {
  ui.cursor.style.width = ui.cursor.style.height = `${zoom}px`;
  ui.cursor.style.transform = `translate(${cursor.x * zoom}px, ${cursor.y * zoom}px)`;
  ui.cursor.classList.toggle('carrying', !!carried);
  if (carried) {
    ui.ghost.hidden = false;
    placeGhost(carried.from, cursor);
  } else if (!stroke || stroke.kind !== 'move') {
    ui.ghost.hidden = true;
  }
  if (scroll && hasMap() && !panel.hidden) ui.cursor.scrollIntoView({block: 'nearest', inline: 'nearest'});
}

function placeGhost(from, at) {
  ui.ghost.style.width = ui.ghost.style.height = `${zoom}px`;
  ui.ghost.style.transform = `translate(${at.x * zoom}px, ${at.y * zoom}px)`;
  const m = markersAt(from.x, from.y)[0];
  ui.ghost.style.borderColor = m ? m.colour : '';
}

function showCell() {
  if (!hasMap()) {
    ui.cell.textContent = '';
    return;
  }
  const at = hover || cursor;
  ui.cell.textContent = s().cellInfo(at.x, at.y);
}

// ---------------------------------------------------------------- state

function refreshState() {
  const ready = !!M && !!s();
  const open = hasMap();
  ui.openButton.disabled = !ready;
  ui.fileInput.disabled = !ready;
  for (const b of [ui.saveButton, ui.saveAsButton, ui.pngButton, ui.svgButton, ui.pictureInput])
    b.disabled = !open;
  ui.gplButton.disabled = !ready;
  ui.name.textContent = open ? mapName : 'No map open';
  ui.state.textContent = open && s().mapDirty() ? ' — unsaved changes' : '';
}

function refresh() {
  if (!hooks) return;
  refreshState();
  stale = true;
  if (cursor.x >= width || cursor.y >= height) cursor = {x: 0, y: 0};
  draw();
}

function shown() {
  if (stale) draw();
}

const dirty = () => hasMap() && s().mapDirty();

// ---------------------------------------------------------------- edits

function terrainCode() {
  return ui.code.value.trim();
}

function setCode(code) {
  ui.code.value = String(code);
  markSwatch();
}

function markSwatch() {
  const code = ui.code.value.trim();
  for (const b of ui.swatches.children) {
    const on = b.dataset.code === code;
    b.setAttribute('aria-pressed', String(on));
    b.tabIndex = on ? 0 : -1;
  }
  if (!ui.swatches.querySelector('[tabindex="0"]')) ui.swatches.firstElementChild.tabIndex = 0;
}

// One press-to-release, one edit: every painted cell at once.
function commitCells(cells) {
  if (!cells.length) return;
  const text = terrainCode();
  const edits = [...new Set(cells)].map((number) => ({region: 'map', number, field: 'terrain', text}));
  const res = JSON.parse(s().edit(JSON.stringify(edits)));
  hooks.clearMessages();
  if (!res.ok) {
    hooks.showAlert(res.errors && res.errors.length ? res.errors[0] : 'The edit was refused.');
  } else if (res.warnings && res.warnings.length) {
    const more = res.warnings.length - 1;
    hooks.showStatus(more ? `${res.warnings[0]} (and ${more} more cells)` : res.warnings[0]);
  }
  hooks.afterChange();
}

function markersAt(x, y) {
  return showMarkers ? markers.filter((m) => m.x === x && m.y === y) : [];
}

// Each record's heading, as the "Cell" status names it.
function headings(x, y, list) {
  return list.map((m) => m.heading);
}

function moveRecord(m, to) {
  const res = JSON.parse(s().edit(JSON.stringify([
    {region: m.kind, number: m.number, field: 'x', text: String(to.x)},
    {region: m.kind, number: m.number, field: 'y', text: String(to.y)},
  ])));
  hooks.clearMessages();
  if (!res.ok) hooks.showAlert(res.errors && res.errors.length ? res.errors[0] : 'The move was refused.');
  else if (res.warnings && res.warnings.length) hooks.showStatus(res.warnings.join('\n'));
  hooks.afterChange();
}

// A marker put down on `to`: which record, when it stands for several.
function dropMarker(from, to) {
  if (from.x === to.x && from.y === to.y) return;
  const list = markersAt(from.x, from.y);
  if (list.length === 1) {
    moveRecord(list[0], to);
    return;
  }
  if (!list.length) return;
  const names = headings(from.x, from.y, list);
  const title = el('h2', {id: 'map-choice-title', text: `Move which record to ${to.x},${to.y}?`});
  const buttons = list.map((m, i) => {
    const b = el('button', {type: 'button', text: names[i]});
    b.addEventListener('click', () => {
      ui.choice.close();
      moveRecord(m, to);
      ui.canvas.focus();
    });
    return b;
  });
  const cancel = el('button', {type: 'button', className: 'cancel', text: 'Cancel'});
  cancel.addEventListener('click', () => {
    ui.choice.close();
    ui.canvas.focus();
  });
  ui.choice.replaceChildren(title, el('div', {className: 'map-choice-buttons'}, ...buttons, cancel));
  ui.choice.showModal();
  buttons[0].focus();
}

// ---------------------------------------------------------------- pointer

function cellAt(e) {
  const r = ui.canvas.getBoundingClientRect();
  const x = Math.floor((e.clientX - r.left) / zoom), y = Math.floor((e.clientY - r.top) / zoom);
  if (x < 0 || y < 0 || x >= width || y >= height) return null;
  return {x, y};
}

function tool() {
  const on = ui.tools.querySelector('input:checked');
  return on ? on.value : 'pencil';
}

// The cells of a straight line, so that a quick drag leaves no gaps.
function lineCells(a, b) {
  const out = [];
  let x = a.x, y = a.y;
  const dx = Math.abs(b.x - x), dy = -Math.abs(b.y - y);
  const sx = x < b.x ? 1 : -1, sy = y < b.y ? 1 : -1;
  let err = dx + dy;
  for (;;) {
    out.push(cellNumber(x, y));
    if (x === b.x && y === b.y) return out;
    const e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}

function rectCells(a, b) {
  const out = [];
  for (let y = Math.min(a.y, b.y); y <= Math.max(a.y, b.y); y++)
    for (let x = Math.min(a.x, b.x); x <= Math.max(a.x, b.x); x++) out.push(cellNumber(x, y));
  return out;
}

function onPointerDown(e) {
  if (!hasMap() || e.button !== 0 || stroke) return;
  const at = cellAt(e);
  if (!at) return;
  e.preventDefault();
  ui.canvas.focus({preventScroll: true});
  ui.canvas.setPointerCapture(e.pointerId);
  carried = null;
  cursor = at;
  hover = at;
  if (markersAt(at.x, at.y).length) {
    stroke = {kind: 'move', from: at, last: at, pointer: e.pointerId};
    ui.ghost.hidden = false;
    placeGhost(at, at);
  } else {
    const code = Number(terrainCode());
    const t = tool();
    stroke = {kind: t, from: at, last: at, code, cells: [], pointer: e.pointerId};
    if (t === 'fill') stroke.cells = JSON.parse(s().fillCells(at.x, at.y));
    else stroke.cells = [cellNumber(at.x, at.y)];
    paintCells(stroke.cells, code);
  }
  showCursor(false);
  showCell();
}

function onPointerMove(e) {
  const at = cellAt(e);
  if (stroke && e.pointerId === stroke.pointer) {
    const to = at || clampCell(e);
    if (to.x !== stroke.last.x || to.y !== stroke.last.y) {
      if (stroke.kind === 'pencil') {
        const cells = lineCells(stroke.last, to);
        stroke.cells.push(...cells);
        paintCells(cells, stroke.code);
      } else if (stroke.kind === 'rectangle') {
        restore();
        stroke.cells = rectCells(stroke.from, to);
        paintCells(stroke.cells, stroke.code);
      } else if (stroke.kind === 'move') {
        placeGhost(stroke.from, to);
      }
      stroke.last = to;
      cursor = to;
      showCursor(false);
    }
  }
  if (at && (!hover || at.x !== hover.x || at.y !== hover.y)) {
    hover = at;
    showCell();
  }
}

function clampCell(e) {
  const r = ui.canvas.getBoundingClientRect();
  const x = Math.floor((e.clientX - r.left) / zoom), y = Math.floor((e.clientY - r.top) / zoom);
  return {x: Math.max(0, Math.min(width - 1, x)), y: Math.max(0, Math.min(height - 1, y))};
}

function onPointerUp(e) {
  if (!stroke || e.pointerId !== stroke.pointer) return;
  const done = stroke;
  stroke = null;
  ui.ghost.hidden = true;
  if (done.kind === 'move') dropMarker(done.from, done.last);
  else commitCells(done.cells);
}

function onPointerCancel(e) {
  if (!stroke || e.pointerId !== stroke.pointer) return;
  stroke = null;
  ui.ghost.hidden = true;
  restore();
}

// ---------------------------------------------------------------- keyboard

function onKeyDown(e) {
  if (!hasMap() || e.ctrlKey || e.metaKey || e.altKey) return;
  const moves = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};
  if (moves[e.key]) {
    e.preventDefault();
    const [dx, dy] = moves[e.key];
    const step = e.shiftKey ? 10 : 1;
    cursor = {x: Math.max(0, Math.min(width - 1, cursor.x + dx * step)),
      y: Math.max(0, Math.min(height - 1, cursor.y + dy * step))};
    hover = null;
    showCursor(true);
    showCell();
  } else if (e.key === ' ') {
    e.preventDefault();
    if (carried) return;
    commitCells([cellNumber(cursor.x, cursor.y)]);
  } else if (e.key === 'Enter') {
    e.preventDefault();
    if (carried) {
      const from = carried.from;
      carried = null;
      showCursor(false);
      dropMarker(from, cursor);
    } else if (markersAt(cursor.x, cursor.y).length) {
      carried = {from: {...cursor}};
      showCursor(false);
      hooks.showStatus(`Picked up the marker at ${cursor.x},${cursor.y}: move it with the arrow keys, put it down with Enter, Esc cancels.`);
    }
  } else if (e.key === 'Escape') {
    if (carried) {
      e.preventDefault();
      cursor = {...carried.from};
      carried = null;
      showCursor(true);
      showCell();
      hooks.showStatus('The marker was not moved.');
    } else if (stroke) {
      e.preventDefault();
      stroke = null;
      ui.ghost.hidden = true;
      restore();
    }
  }
}

function onSwatchKey(e) {
  const b = e.target.closest('.swatch');
  if (!b) return;
  const cols = Math.max(1, Math.round(ui.swatches.clientWidth / b.offsetWidth)) || 16;
  const steps = {ArrowLeft: -1, ArrowRight: 1, ArrowUp: -cols, ArrowDown: cols, Home: -Infinity, End: Infinity};
  if (!(e.key in steps)) return;
  e.preventDefault();
  const all = [...ui.swatches.children];
  const i = Math.max(0, Math.min(all.length - 1, all.indexOf(b) + steps[e.key]));
  for (const o of all) o.tabIndex = -1;
  all[i].tabIndex = 0;
  all[i].focus();
}

// ---------------------------------------------------------------- wiring

function wire() {
  ui.openButton.addEventListener('click', () => hooks.openWithPicker(ui.fileInput, openFile));
  ui.fileInput.addEventListener('change', (e) => {
    const file = e.target.files && e.target.files[0];
    if (file) openFile(file, null);
    e.target.value = '';
  });
  ui.saveButton.addEventListener('click', () => {
    if (hasMap()) hooks.save(mapDoc);
  });
  ui.saveAsButton.addEventListener('click', () => {
    if (hasMap()) hooks.saveAs(mapDoc);
  });
  ui.pictureInput.addEventListener('change', (e) => {
    const file = e.target.files && e.target.files[0];
    if (file) importPicture(file);
    e.target.value = '';
  });
  ui.pngButton.addEventListener('click', downloadPng);
  ui.svgButton.addEventListener('click', downloadSvg);
  ui.gplButton.addEventListener('click', downloadPalette);
  ui.zoomIn.addEventListener('click', () => zoomBy(1, null));
  ui.zoomOut.addEventListener('click', () => zoomBy(-1, null));
  ui.scroll.addEventListener('wheel', (e) => {
    if (!e.ctrlKey) return;
    e.preventDefault();
    zoomBy(e.deltaY < 0 ? 1 : -1, {x: e.clientX, y: e.clientY});
  }, {passive: false});
  ui.markers.addEventListener('change', () => {
    showMarkers = ui.markers.checked;
    carried = null;
    stale = true;
    draw();
  });
  ui.code.addEventListener('input', markSwatch);
  ui.swatches.addEventListener('click', (e) => {
    const b = e.target.closest('.swatch');
    if (b) setCode(b.dataset.code);
  });
  ui.swatches.addEventListener('keydown', onSwatchKey);
  ui.canvas.addEventListener('pointerdown', onPointerDown);
  ui.canvas.addEventListener('pointermove', onPointerMove);
  ui.canvas.addEventListener('pointerup', onPointerUp);
  ui.canvas.addEventListener('pointercancel', onPointerCancel);
  ui.canvas.addEventListener('pointerleave', () => {
    if (stroke) return;
    hover = null;
    showCell();
  });
  ui.canvas.addEventListener('keydown', onKeyDown);
  ui.choice.addEventListener('cancel', () => ui.canvas.focus());
  window.addEventListener('resize', () => {
    // A new device pixel ratio (a zoom of the browser) wants a new backing store.
    if (hasMap() && ui.canvas.width !== width * zoom * backingScale()) refresh();
  });
}

return {
  mount, refresh, shown, opened, dirty,
  // For the tests and the benchmark: the drawing alone.
  redraw: (cold) => {
    if (cold) markerLayer = null;
    stale = true;
    draw();
  },
  get mapName() { return mapName; },
};
})();
