// The "Forces" tab: what `morlit forces` counts of the scenario as it is
// now, a column a side, each a set of tables named and headed as the JSON's
// keys, and the ships by month as the same chart. Counted again only when
// the tab is shown after a change, and drawn again only when a number or
// the file's name differs from what is shown.
import { el } from './dom.js';
import { stemOf } from './files.js';

// In the order of the session's sides.
const SIDES = ['Axis', 'Allied', 'none'];

// Each side's tables: the JSON's key (a nested one after a dot, as the CSV
// names its sections), its columns as the JSON's keys, and the cells of each
// row. A list may be empty; a count is one row.
const TABLES = [
  {
    key: 'ships',
    columns: ['in_use', 'sunk', 'at_start', 'later'],
    rows: (s) => [[s.inUse, s.sunk, s.atStart, s.later]],
  },
  { key: 'ships.by_type', columns: ['type', 'ships'], rows: (s) => s.byType.map((t) => [t.type, t.ships]) },
  {
    key: 'arrivals',
    columns: ['available', 'month', 'ships'],
    rows: (s) => s.arrivals.map((a) => [a.available, a.month, a.ships]),
  },
  { key: 'aircraft', columns: ['ready', 'damaged'], rows: (s) => [[s.ready, s.damaged]] },
  {
    key: 'aircraft.by_type',
    columns: ['aircraft', 'name', 'ready', 'damaged'],
    rows: (s) => s.aircraft.map((t) => [t.aircraft, t.name, t.ready, t.damaged]),
  },
  {
    key: 'carriers',
    columns: ['ship', 'name', 'class', 'capacity', 'aircraft'],
    rows: (s) => s.carriers.map((c) => [c.ship, c.name, c.shipClass, c.capacity, c.aircraft]),
    items: (s) => s.carriers,
  },
  { key: 'bases', columns: ['active', 'inactive'], rows: (s) => [[s.activeBases, s.inactiveBases]] },
  { key: 'task_forces', columns: ['number', 'ships'], rows: (s) => s.taskForces.map((t) => [t.number, t.ships]) },
];

// Whether anything at all is counted for a side: the third, of records of
// neither side, is left out when nothing is.
const counts = (s) =>
  s.inUse > 0 || s.aircraft.length > 0 || s.activeBases + s.inactiveBases > 0 || s.taskForces.length > 0;

// The chart's own title and description, for the picture's text.
function chartText(svg) {
  const doc = new DOMParser().parseFromString(svg, 'image/svg+xml');
  const text = (tag) => doc.querySelector(tag)?.textContent ?? '';
  return `${text('title')}. ${text('desc')}`;
}

export class ForcesTab {
  // `ctx`: session; doc, the scenario's file; files (downloadBlob);
  // goTo({region, number, field}) shows a record's cell.
  constructor(panel, ctx) {
    this.panel = panel;
    this.ctx = ctx;
    this.stale = true;
    this.drawn = null; // the numbers and the name shown
    this.download = el('button', { type: 'button', text: 'Download forces (JSON)' });
    this.download.disabled = true;
    this.download.addEventListener('click', () => this.downloadJson());
    this.empty = el('p', { className: 'empty', text: 'Open a scenario to count its forces.' });
    this.sides = el('div', { className: 'forces-sides' });
    this.note = el('p', { className: 'forces-note' });
    this.chart = el('img', { className: 'forces-chart', width: '720', height: '400', alt: '' });
    // A tab stop of its own, so that the keyboard can scroll it.
    this.box = el(
      'div',
      { className: 'forces-box', tabindex: '0', role: 'region', 'aria-label': 'Forces of each side' },
      this.sides,
      this.note,
      this.chart,
    );
    this.box.hidden = true;
    this.box.addEventListener('click', (e) => {
      const go = e.target.closest('button[data-ship]');
      if (go) this.ctx.goTo({ region: 'ships', number: Number(go.dataset.ship), field: 'name' });
    });
    panel.append(el('div', { className: 'panel-bar' }, this.download), this.empty, this.box);
  }

  get open() {
    return this.ctx.doc.name !== null;
  }

  // A scenario was opened, or the files changed: counted anew when shown.
  opened() {
    this.download.disabled = !this.open;
    this.changed();
  }

  changed() {
    this.stale = true;
    if (!this.panel.inert) this.draw();
  }

  shown() {
    if (this.stale) this.draw();
  }

  draw() {
    this.stale = false;
    this.empty.hidden = this.open;
    this.box.hidden = !this.open;
    if (!this.open) return;
    const name = this.ctx.doc.name;
    const forces = this.ctx.session.forces();
    const drawn = JSON.stringify([name, forces]);
    if (drawn === this.drawn) return;
    this.drawn = drawn;

    // The focus stays on the carrier it was on, while it is still over.
    const focused = this.box.contains(document.activeElement) ? document.activeElement.dataset.ship : undefined;
    const shown = forces.sides.map((s, i) => [SIDES[i], s]).filter(([side, s]) => side !== 'none' || counts(s));
    this.sides.replaceChildren(...shown.map(([side, s]) => this.side(side, s)));
    if (focused !== undefined) this.box.querySelector(`button[data-ship="${focused}"]`)?.focus({ preventScroll: true });
    this.note.textContent =
      shown.length > 2
        ? 'The column "none" counts the records of neither side.'
        : 'Every ship, air unit, base and task force in use is of the Axis or the Allied side.';

    const svg = this.ctx.session.forcesSvg(name);
    this.chart.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
    this.chart.alt = chartText(svg);
  }

  side(side, forces) {
    const id = `forces-side-${side}`;
    return el(
      'section',
      { className: 'forces-side', 'aria-labelledby': id },
      el('h2', { id, text: side }),
      ...TABLES.map((t) => this.table(t, forces)),
    );
  }

  table({ key, columns, rows, items }, forces) {
    const head = el('tr', null, ...columns.map((c) => el('th', { scope: 'col', text: c })));
    const listed = items?.(forces);
    const body = rows(forces).map((row, i) => {
      const tr = el(
        'tr',
        null,
        ...row.map((v) => el('td', { className: typeof v === 'number' ? 'num' : 'text', text: String(v) })),
      );
      const carrier = listed?.[i];
      if (carrier?.over) this.markOver(tr, carrier);
      return tr;
    });
    if (!body.length) body.push(el('tr', null, el('td', { colspan: String(columns.length), text: '(none)' })));
    return el('table', null, el('caption', { text: key }), el('thead', null, head), el('tbody', null, ...body));
  }

  // More aircraft on board than the class carries: said in the row, and its
  // number goes to the ship.
  markOver(tr, carrier) {
    tr.className = 'over';
    const [ship, , , , aircraft] = tr.children;
    const label = `Select ship ${carrier.ship} in Ships`;
    ship.replaceChildren(
      el('button', {
        type: 'button',
        className: 'go-ship',
        'data-ship': String(carrier.ship),
        'aria-label': label,
        title: label,
        text: String(carrier.ship),
      }),
    );
    aircraft.append(' ', el('span', { className: 'over-mark', text: 'over' }));
  }

  downloadJson() {
    if (!this.open) return;
    const json = this.ctx.session.forcesJson();
    this.ctx.files.downloadBlob(
      new Blob([json], { type: 'application/json' }),
      `${stemOf(this.ctx.doc.name, 'scenario')}-forces.json`,
    );
  }
}
