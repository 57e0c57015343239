// The page's side of the typed boundary to the C++ session (web/session.h).
// Structs arrive as plain objects; lists arrive as embind vectors, which are
// copied into arrays here and freed at once, so that nothing else on the
// page holds a handle into the module's memory.

/**
 * @typedef {{key: string, doc: string, kind: 'number'|'name'|'byte'|'word'}} Column
 * @typedef {{key: string, numbered: boolean, first: number, last: number, doc: string,
 *   columns: Column[]}} Region
 * @typedef {{region: string, number: number, field: string, text: string}} Cell
 * @typedef {{numbers: number[], blank: boolean[], cells: string[]}} Table
 *   cells row by row, one a field (the number column not among them)
 * @typedef {{line: string, error: boolean, region: string, number: number, field: string}} Finding
 *   number 0 for none
 * @typedef {{start: number, removed: number, inserted: any[]}} Splice
 * @typedef {{cells: Cell[], rows: {region: string, number: number, blank: boolean}[],
 *   mapCells: {cell: number, code: number}[], markers: boolean, findings: Splice,
 *   count: string, errors: number, warnings: number, changes: Splice, dirty: boolean,
 *   mapDirty: boolean, canUndo: boolean, canRedo: boolean}} Delta
 * @typedef {{ok: boolean, errors: string[], warnings: string[], hints: string[],
 *   delta: Delta, firstChange: string, changeCount: number,
 *   changedPlaces: {region: string, field: string, numbers: number[]}[]}} Outcome
 *   of an undo or a redo: its first change as `morlit diff` words it, how
 *   many there were, and where, a field at a time
 * @typedef {{kind: 'bases'|'task_forces', number: number, x: number, y: number,
 *   colour: string, label: string, title: string, heading: string}} Marker
 * @typedef {{inUse: number, sunk: number, atStart: number, later: number,
 *   byType: {code: number, type: string, ships: number}[],
 *   arrivals: {available: number, month: string, ships: number}[],
 *   ready: number, damaged: number,
 *   aircraft: {aircraft: number, name: string, ready: number, damaged: number}[],
 *   carriers: {ship: number, name: string, shipClass: number, capacity: number, aircraft: number,
 *     over: boolean}[],
 *   activeBases: number, inactiveBases: number, taskForces: {number: number, ships: number}[]}} SideForces
 * @typedef {{sides: SideForces[], byMonth: {available: number, month: string, ships: number[]}[]}} Forces
 *   sides and each month's ships in the order Axis, Allied, none
 */

// An embind vector as an array, the vector freed.
function list(v, item = (x) => x) {
  const n = v.size();
  const out = new Array(n);
  for (let i = 0; i < n; i++) out[i] = item(v.get(i));
  v.delete();
  return out;
}

const splice = (s) => ({ start: s.start, removed: s.removed, inserted: list(s.inserted) });

// A list of `n` texts as the module sends long ones: one text, a line each.
const lines = (text, n) => (n ? text.split('\n') : []);

// A field's new texts at a time, as the module groups them, one cell each.
function cells(groups) {
  const out = [];
  for (const g of list(groups)) {
    const texts = lines(g.texts, g.numbers.length);
    for (let i = 0; i < g.numbers.length; i++) {
      out.push({ region: g.region, number: g.numbers[i], field: g.field, text: texts[i] });
    }
  }
  return out;
}

/** @returns {Delta} */
function delta(d) {
  return {
    ...d,
    cells: cells(d.cells),
    rows: list(d.rows),
    mapCells: list(d.mapCells),
    findings: splice(d.findings),
    changes: {
      start: d.changes.start,
      removed: d.changes.removed,
      inserted: lines(d.changes.inserted, d.changes.count),
    },
  };
}

/** @returns {Outcome} */
function outcome(o) {
  return {
    ok: o.ok,
    errors: list(o.errors),
    warnings: list(o.warnings),
    hints: list(o.hints),
    delta: delta(o.delta),
    firstChange: o.firstChange,
    changeCount: o.changeCount,
    changedPlaces: list(o.changedPlaces, (p) => ({ ...p, numbers: Array.from(p.numbers) })),
  };
}

// What the module knows of the file regardless of any session.
export class Module {
  constructor(M) {
    this.M = M;
    const s = M.schema();
    /** @type {Region[]} */
    this.regions = list(s.regions, (r) => ({ ...r, columns: list(r.columns) }));
    this.mapWidth = s.mapWidth;
    this.mapHeight = s.mapHeight;
    // The most pixels a cell that "Download PNG" and the zoom draw at.
    this.maxScale = s.maxScale;
    /** "#rrggbb" by terrain code */
    this.palette = list(M.palette());
  }
  paletteGpl() {
    return this.M.paletteGpl();
  }
  pictureSizeFault(width, height) {
    return this.M.pictureSizeFault(width, height);
  }
  demo() {
    return { scenario: this.M.demoScenario(), map: this.M.demoMap() };
  }
  blank() {
    return { scenario: this.M.blankScenario(), map: this.M.blankMap() };
  }
  session() {
    return new Session(this.M);
  }
}

export class Session {
  constructor(M) {
    this.M = M;
    this.s = new M.Session();
  }
  open(bytes) {
    this.s.open(bytes);
  }
  openMap(bytes) {
    this.s.openMap(bytes);
  }
  hasMap() {
    return this.s.hasMap();
  }
  /** @returns {Table} */
  table(region) {
    const t = this.s.table(region);
    const numbers = Array.from(t.numbers);
    return {
      numbers,
      blank: Array.from(t.blank, (b) => b !== 0),
      cells: numbers.length ? t.cells.split('\n') : [],
    };
  }
  /** @param {Cell[]} cells @returns {Outcome} */
  edit(cells) {
    const v = new this.M.CellList();
    for (const c of cells) v.push_back(c);
    try {
      return outcome(this.s.edit(v));
    } finally {
      v.delete();
    }
  }
  /** @returns {Outcome} */
  importPicture(rgba, width, height) {
    return outcome(this.s.importPicture(rgba, width, height));
  }
  /** @returns {Outcome} */
  undo() {
    return outcome(this.s.undo());
  }
  /** @returns {Outcome} */
  redo() {
    return outcome(this.s.redo());
  }
  canUndo() {
    return this.s.canUndo();
  }
  canRedo() {
    return this.s.canRedo();
  }
  /** @returns {{findings: Finding[], count: string, errors: number, warnings: number}} */
  check() {
    const c = this.s.check();
    return { ...c, findings: list(c.findings) };
  }
  /** @returns {string[]} */
  changes() {
    // No change's line is empty: an empty text is no changes at all.
    const text = this.s.changes();
    return text ? text.split('\n') : [];
  }
  /** @returns {Marker[]} */
  markers() {
    return list(this.s.markers());
  }
  /** The cells that hold markers, and their pixels at `scale`, tiles one under the other. */
  markerTiles(scale) {
    return { cells: list(this.s.markerCells()), rgba: this.s.markerTiles(scale) };
  }
  mapPixels(scale, markers) {
    return this.s.mapPixels(scale, markers);
  }
  mapRgb(scale, markers) {
    return this.s.mapRgb(scale, markers);
  }
  mapSvg(title) {
    return this.s.mapSvg(title);
  }
  /** @returns {Forces} */
  forces() {
    const f = this.s.forces();
    return {
      sides: f.sides.map((s) => ({
        ...s,
        byType: list(s.byType),
        arrivals: list(s.arrivals),
        aircraft: list(s.aircraft),
        carriers: list(s.carriers),
        taskForces: list(s.taskForces),
      })),
      byMonth: list(f.byMonth),
    };
  }
  /** What `morlit forces --format json` writes of the bytes now. */
  forcesJson() {
    return this.s.forcesJson();
  }
  /** What `morlit forces --format svg` draws of the bytes now, for a file named `name`. */
  forcesSvg(name) {
    return this.s.forcesSvg(name);
  }
  cellInfo(x, y) {
    return this.s.cellInfo(x, y);
  }
  fillCells(x, y) {
    return list(this.s.fillCells(x, y));
  }
  bytes() {
    return this.s.bytes();
  }
  savedBytes() {
    return this.s.savedBytes();
  }
  mapBytes() {
    return this.s.mapBytes();
  }
  savedMapBytes() {
    return this.s.savedMapBytes();
  }
  /** @returns {Delta} */
  markSavedAs(bytes) {
    return delta(this.s.markSavedAs(bytes));
  }
  /** @returns {Delta} */
  markMapSavedAs(bytes) {
    return delta(this.s.markMapSavedAs(bytes));
  }
  dirty() {
    return this.s.dirty();
  }
  mapDirty() {
    return this.s.mapDirty();
  }
}
