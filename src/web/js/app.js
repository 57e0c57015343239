// The page as a whole: one session, its two files, and the views of them
// (the tables, the map, the check and the changes), all kept up to date
// from the delta of each change. State lives here and is handed to each
// part when it is made; no part reaches for another's.
import { ChangesPanel } from './changes_panel.js';
import { CheckPanel } from './check_panel.js';
import { byId, onFileChosen, typingIn } from './dom.js';
import { Doc, Files } from './files.js';
import { ForcesTab } from './forces_tab.js';
import { Grid } from './grid/grid.js';
import { MapTab } from './map/map_tab.js';
import { Messages } from './messages.js';
import { ShortcutsDialog } from './shortcuts.js';
import { Tabs } from './tabs.js';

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
  ['forces', 'Forces'],
  ['check', 'Check'],
  ['changes', 'Changes'],
];

export class App {
  // `module`: the module's schema and palette (session.js's Module).
  constructor(module) {
    this.module = module;
    this.session = module.session();
    this.messages = new Messages(byId('messages'));
    this.tabs = new Tabs(byId('tabs'), byId('panels'), TABS);
    const session = this.session;
    this.docs = { scenario: new Doc('scenario', session), map: new Doc('map', session) };
    this.files = new Files({
      docs: this.docs,
      opened: (kind, bytes, name, handle) => this.opened({ kind, bytes, name, handle }),
      applyDelta: (d) => this.applyDelta(d),
      messages: this.messages,
      mapSize: module.mapWidth * module.mapHeight,
    });
    this.grids = new Map();
    this.warming = 0;
    const gridCtx = {
      load: (key) => this.session.table(key),
      edit: (cells, options) => this.edit(cells, options),
      messages: this.messages,
    };
    for (const region of module.regions) {
      const panel = this.tabs.panel(region.key);
      if (!panel) continue;
      const grid = new Grid(panel, region, gridCtx);
      this.grids.set(region.key, grid);
      this.tabs.onShown(region.key, () => {
        if (this.docs.scenario.name !== null) grid.shown();
      });
    }
    this.map = new MapTab(this.tabs.panel('map'), {
      module,
      session,
      mapDoc: this.docs.map,
      edit: (cells, options) => this.edit(cells, options),
      applyOutcome: (out, options) => this.applyOutcome(out, options),
      messages: this.messages,
      files: this.files,
    });
    this.tabs.onShown('map', () => this.map.shown());
    this.forces = new ForcesTab(this.tabs.panel('forces'), {
      session,
      doc: this.docs.scenario,
      files: this.files,
      goTo: (place) => this.goTo(place),
    });
    this.tabs.onShown('forces', () => this.forces.shown());
    this.check = new CheckPanel(this.tabs.panel('check'), { goTo: (f) => this.goTo(f) });
    this.changes = new ChangesPanel(this.tabs.panel('changes'));
    for (const key of ['check', 'changes']) this.tabs.panel(key).classList.add('panel-lines');
    this.wire();
    this.tabs.select(TABS[0][0]);
    this.refreshHeader();
  }

  get isOpen() {
    return this.docs.scenario.name !== null;
  }

  currentGrid() {
    const g = this.grids.get(this.tabs.current);
    return g?.model ? g : null;
  }

  // ---- changes

  // Cells written as one step; see applyOutcome.
  edit(cells, options) {
    return this.applyOutcome(this.session.edit(cells), options);
  }

  // A step's outcome on the page. Refused, nothing was written and the
  // alert says why; taken, the page shows it with its warnings, or with
  // `said` where there are none. `showWarnings: false` leaves the warnings
  // to the caller.
  applyOutcome(out, { said = '', showWarnings = true } = {}) {
    if (!out.ok) {
      this.messages.alert([...out.errors, ...out.hints]);
      return out;
    }
    this.applyDelta(out.delta);
    if (out.warnings.length && showWarnings) this.messages.status(out.warnings);
    else if (!out.warnings.length && said) this.messages.status(said);
    else this.messages.clear();
    return out;
  }

  applyDelta(delta) {
    for (const g of this.grids.values()) g.applyDelta(delta);
    this.map.applyDelta(delta);
    this.forces.changed();
    this.check.update(delta);
    this.changes.update(delta);
    this.refreshHeader(delta);
  }

  undo() {
    this.step(() => this.session.undo(), 'Undone');
  }

  redo() {
    this.step(() => this.session.redo(), 'Redone');
  }

  // An undo or a redo brings forward what it changed: its tab, its cells
  // selected (or the map's cursor on its cell), and its words.
  step(shift, said) {
    if (!this.isOpen) return;
    this.closeEditors();
    const out = shift();
    if (!out.ok) return;
    this.applyDelta(out.delta);
    const places = out.changedPlaces;
    const first = places[0];
    if (first?.region === 'map') {
      this.tabs.select('map');
      this.map.moveCursor(first.numbers[0]);
    } else if (first && this.grids.has(first.region)) {
      this.tabs.select(first.region);
      this.grids.get(first.region).selectPlaces(places.filter((p) => p.region === first.region));
    }
    const more = out.changeCount - 1;
    this.messages.status(
      out.changeCount ? `${said}: ${out.firstChange}${more > 0 ? ` and ${more} more` : ''}` : `${said}.`,
    );
  }

  // ---- files

  // Files read in, {kind, bytes, name, handle} each, the scenario before
  // the map: the session holds them, and each view shows them once. The
  // message names the first.
  opened(...files) {
    const scenario = files.find((f) => f.kind === 'scenario');
    if (scenario) for (const g of this.grids.values()) g.reset();
    for (const { kind, bytes, name, handle } of files) {
      const doc = this.docs[kind];
      doc.name = name;
      doc.handle = handle || null;
      if (kind === 'map') this.session.openMap(bytes);
      else this.session.open(bytes);
    }
    if (scenario) {
      byId('file-name').textContent = scenario.name;
      this.grids.get(this.tabs.current)?.shown();
      this.forces.opened();
    }
    if (files.some((f) => f.kind === 'map')) this.map.opened();
    else this.map.reload();
    this.check.show(this.session.check());
    this.changes.show(this.session.changes());
    this.refreshHeader();
    const [{ kind, name, bytes }] = files;
    this.messages.status(
      kind === 'map' ? `Opened the map ${name}, ${bytes.length} bytes.` : `Opened ${name}, ${bytes.length} bytes.`,
    );
    this.warmUp();
  }

  // The tabs not shown, made ready one at a time while the page is idle, so
  // that showing one for the first time only paints it: its table read,
  // its rows drawn and laid out, the map drawn, the forces counted.
  warmUp() {
    const run = ++this.warming;
    const queue = this.tabs.keys.filter((k) => k !== this.tabs.current);
    const later = (f) =>
      typeof requestIdleCallback === 'function' ? requestIdleCallback(f, { timeout: 500 }) : setTimeout(f, 20);
    const next = () => {
      if (run !== this.warming) return; // another file since
      const key = queue.shift();
      if (key === undefined) return;
      if (key !== this.tabs.current) this.warm(key);
      later(next);
    };
    later(next);
  }

  warm(key) {
    const grid = this.grids.get(key);
    if (grid && this.isOpen) grid.shown();
    else if (key === 'map') this.map.prepare();
    else if (key === 'forces') this.forces.shown();
    this.tabs.layOut(key);
  }

  // The demo, or a new scenario, with its map.
  openBoth(stem, files) {
    if (!this.files.mayLose(this.docs.scenario, this.docs.map)) return;
    const { scenario, map } = files();
    this.opened(
      { kind: 'scenario', bytes: scenario, name: `${stem}.DAT`, handle: null },
      { kind: 'map', bytes: map, name: `${stem}.MAP`, handle: null },
    );
  }

  // ---- the header

  refreshHeader(delta) {
    const open = this.isOpen;
    const s = this.session;
    byId('undo-button').disabled = !open || !(delta ? delta.canUndo : s.canUndo());
    byId('redo-button').disabled = !open || !(delta ? delta.canRedo : s.canRedo());
    byId('save-button').disabled = !open;
    byId('save-as-button').disabled = !open;
    const dirty = open && (delta ? delta.dirty : s.dirty());
    const map = this.docs.map;
    const mapDirty = map.name !== null && (delta ? delta.mapDirty : s.mapDirty());
    byId('file-state').textContent = dirty ? ' — unsaved changes' : '';
    // The map beside the scenario, each with its own state, on the one line.
    byId('map-file').hidden = map.name === null;
    byId('map-file-name').textContent = map.name ?? '';
    byId('map-file-state').textContent = mapDirty ? ' — unsaved changes' : '';
    const names = [this.docs.scenario.name, map.name].filter((n) => n !== null);
    document.title = names.length ? `${dirty || mapDirty ? '* ' : ''}${names.join(', ')} — MORLIT` : 'MORLIT';
    const status = byId('check-status');
    if (open) {
      const { count, errors } = delta ?? s.check();
      if (status.textContent !== count) status.textContent = count;
      status.classList.toggle('has-errors', errors > 0);
    }
  }

  // ---- going to a finding

  goTo(finding) {
    const g = this.grids.get(finding.region);
    if (!g) return; // the file's length has no cell
    this.tabs.select(finding.region);
    g.select(finding.number, finding.field);
  }

  // ---- wiring

  wire() {
    const files = this.files;
    const scenario = this.docs.scenario;
    byId('open-button').addEventListener('click', () =>
      files.pick(byId('file-input'), (file, handle) => files.openScenario(file, handle)),
    );
    byId('demo-button').addEventListener('click', () => this.openBoth('DEMO', () => this.module.demo()));
    byId('new-button').addEventListener('click', () => this.openBoth('UNTITLED', () => this.module.blank()));
    byId('undo-button').addEventListener('click', () => this.undo());
    byId('redo-button').addEventListener('click', () => this.redo());
    byId('save-button').addEventListener('click', () => this.save());
    byId('save-as-button').addEventListener('click', () => this.saveAs());
    onFileChosen(byId('file-input'), (file) => files.openScenario(file, null));
    files.wireDrop((file) => this.map.importPicture(file));
    this.shortcuts = new ShortcutsDialog({ parent: document.body, button: byId('shortcuts-button') });

    document.addEventListener('keydown', (e) => this.onKey(e));
    for (const kind of ['copy', 'cut']) {
      document.addEventListener(kind, (e) => {
        const g = this.gridForClipboard();
        if (!g) return;
        e.clipboardData.setData('text/plain', g.copyText());
        e.preventDefault();
        if (kind === 'cut') g.clear();
      });
    }
    document.addEventListener('paste', (e) => {
      const g = this.gridForClipboard();
      if (!g) return;
      e.preventDefault();
      g.paste(e.clipboardData ? e.clipboardData.getData('text/plain') : '');
    });
    window.addEventListener('beforeunload', (e) => {
      if (scenario.dirty() || this.docs.map.dirty()) {
        e.preventDefault();
        e.returnValue = '';
      }
    });
  }

  // An edit left open is taken, or refused, before what comes next.
  closeEditors() {
    for (const g of this.grids.values()) g.commit(0, 0, 'blur');
  }

  save() {
    if (!this.isOpen) return;
    this.closeEditors();
    this.files.save(this.docs.scenario);
  }

  saveAs() {
    if (!this.isOpen) return;
    this.closeEditors();
    this.files.download(this.docs.scenario);
  }

  // The grid a copy or a paste is for: the one with the focus, or the
  // shown one when the focus is nowhere; none while a cell is edited.
  gridForClipboard() {
    const a = document.activeElement;
    let g = [...this.grids.values()].find((x) => x.table.contains(a)) || null;
    if (!g && (!a || a === document.body)) g = this.currentGrid();
    return g?.model && !g.editor ? g : null;
  }

  onKey(e) {
    if (e.key === 'Escape') {
      // What took the key for itself (a cancelled edit, a dropped marker,
      // a dialog) keeps the message it may have given.
      if (!e.defaultPrevented && !document.querySelector('dialog[open]')) this.messages.clear();
      return;
    }
    const ctrl = e.ctrlKey || e.metaKey;
    if (!ctrl || e.altKey) return;
    const k = e.key.toLowerCase();
    if (k === 's') {
      e.preventDefault();
      if (e.shiftKey) this.saveAs();
      else this.save();
      return;
    }
    // Find and Go to record, in the shown table; elsewhere the browser's own.
    const grid = this.currentGrid();
    if ((k === 'f' || k === 'g') && !e.shiftKey && grid && !grid.editor) {
      e.preventDefault();
      if (k === 'f') grid.openFind();
      else grid.focusGoTo();
      return;
    }
    if (typingIn(e.target)) return;
    if (k === 'z' && !e.shiftKey) {
      e.preventDefault();
      this.undo();
    } else if (k === 'y' || (k === 'z' && e.shiftKey)) {
      e.preventDefault();
      this.redo();
    }
  }
}
