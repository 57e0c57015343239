// The page as a person finds it, over either engine's adapter `p`: parts by
// role and name, cells by record and field, and waits for what they read.
import { until } from '../../web/lib/wait.mjs';
import { by } from './query.mjs';

export { by, until };

export const TABLE_TABS = {
  date: 'Date',
  ship_classes: 'Ship classes',
  ships: 'Ships',
  weapons: 'Weapons',
  task_forces: 'Task forces',
  aircraft: 'Aircraft',
  air_units: 'Air units',
  bases: 'Bases',
};

const describeQuery = (q) => JSON.stringify(q);

// The one element `q` finds (in `within`), waited for.
export async function find(p, q, within = null, timeout = 5000) {
  let el = null;
  await until(
    async () => {
      el = await p.handle(
        (Q, q, w) => {
          const els = Q.findAll(q, w);
          return els.length === 1 ? els[0] : null;
        },
        q,
        within,
      );
      return el;
    },
    (v) => !!v,
    `one element for ${describeQuery(q)}`,
    timeout,
  ).catch(async (e) => {
    const seen = await p.run((Q, q, w) => Q.findAll(q, w).map(Q.describe), q, within);
    throw new Error(`${e.message}; found ${seen.length}: ${seen.join(', ')}`);
  });
  return el;
}

export async function count(p, q, within = null) {
  return p.run((Q, q, w) => Q.findAll(q, w).length, q, within);
}

export const textOf = (p, el) => p.run((Q, el) => Q.text(el), el);

export async function click(p, q, within = null) {
  const el = await find(p, q, within);
  await p.click(el);
  return el;
}

export async function expectText(p, q, expected, within = null) {
  return until(
    async () => textOf(p, await find(p, q, within, 1000)),
    (t) => (expected instanceof RegExp ? expected.test(t) : t === expected),
    `${describeQuery(q)} to read ${JSON.stringify(String(expected))}`,
  );
}

// Opened and ready: "Open the demo" is there and can be pressed.
export async function ready(p) {
  const demo = await find(p, by.role('button', 'Open the demo'), null, 20000);
  await until(
    () => p.run((_Q, b) => !b.disabled, demo),
    (v) => v === true,
    '"Open the demo" enabled',
    20000,
  );
}

export async function openDemo(p) {
  await click(p, by.role('button', 'Open the demo'));
  await find(p, by.text('DEMO.DAT'));
}

export async function openFile(p, file, name) {
  const input = await find(p, by.label('Scenario file'));
  await p.setFile(input, file);
  await find(p, by.text(name));
}

export async function showTab(p, name) {
  const tab = await click(p, by.role('tab', name));
  await until(
    () => p.run((_Q, t) => t.getAttribute('aria-selected'), tab),
    (v) => v === 'true',
    `tab ${name} selected`,
  );
  return find(p, by.role('tabpanel', name));
}

export async function showGrid(p, region) {
  await showTab(p, TABLE_TABS[region]);
  return find(p, by.role('grid', region));
}

// The cell of record `number`'s `field`, looked up afresh: a grid may draw
// its rows anew at any time.
export async function cellOf(p, grid, number, field) {
  let el = null;
  await until(
    async () => {
      el = await p.handle((Q, g, n, f) => Q.cell(g, n, f), grid, number, field);
      return el;
    },
    (v) => !!v,
    `the cell of record ${number}'s ${field}`,
  );
  return el;
}

export async function cellText(p, grid, number, field) {
  return textOf(p, await cellOf(p, grid, number, field));
}

export async function expectCell(p, grid, number, field, expected) {
  return until(
    async () => cellText(p, grid, number, field),
    (t) => t === expected,
    `record ${number}'s ${field} to read ${JSON.stringify(expected)}`,
  );
}

// The texts of records' rows, the number column first.
export async function rowTexts(p, grid, number) {
  return p.run(
    (Q, g, n) => {
      const row = Q.findAll({ role: 'row', attr: { 'aria-rowindex': String(n + 1) } }, g)[0];
      return row ? [...row.querySelectorAll('[role="gridcell"], [role="rowheader"]')].map(Q.text) : null;
    },
    grid,
    number,
  );
}

export async function headers(p, grid) {
  return p.run((Q, g) => Q.findAll({ role: 'columnheader' }, g).map(Q.text), grid);
}

export async function expectSelected(p, grid, number, field) {
  await until(
    () =>
      p.run(
        (Q, g, n, f) => {
          const c = Q.cell(g, n, f);
          const selected = g.querySelectorAll('[aria-selected="true"]').length;
          return { mine: c?.getAttribute('aria-selected'), selected };
        },
        grid,
        number,
        field,
      ),
    (v) => v.mine === 'true' && v.selected === 1,
    `record ${number}'s ${field} the one selected cell`,
  );
}

// Clicks a cell and types `text` into it, committed with `key`.
export async function typeInto(p, grid, number, field, text, key = 'Enter') {
  await p.click(await cellOf(p, grid, number, field));
  await p.type(text);
  if (key) await p.press(key);
}

export async function alerts(p) {
  return p.run((Q) =>
    Q.findAll({ role: 'alert' })
      .map(Q.text)
      .filter((t) => t !== ''),
  );
}

export async function expectAlert(p, message) {
  return until(
    () => alerts(p),
    (ts) => ts.length === 1 && ts[0] === message,
    `one alert reading ${JSON.stringify(message)}`,
  );
}

export async function expectMessage(p, message) {
  return expectText(p, by.role('status', 'Message'), message);
}

// The status that always shows the check's count line.
export async function expectCount(p, line) {
  return until(
    () => p.run((Q) => Q.findAll({ role: 'status', text: { re: '\\d+ errors?, \\d+ warnings?' } }).map(Q.text)),
    (ts) => ts.length === 1 && ts[0] === line,
    `the count status to read ${line}`,
  );
}

// A panel's lines: its paragraphs shown, then the items of its list in
// their order (the list draws only the items in view, each in its place,
// which is enough for the few lines here).
async function panelLines(p, tab) {
  const panel = await showTab(p, tab);
  return p.run((Q, el) => {
    const shown = (e) => !e.closest('[hidden]');
    const lines = [...el.querySelectorAll('p')].filter(shown).map((e) => Q.norm(e.textContent));
    const items = [...el.querySelectorAll('li[aria-posinset]')]
      .filter(shown)
      .sort((a, b) => Number(a.getAttribute('aria-posinset')) - Number(b.getAttribute('aria-posinset')));
    for (const li of items) lines.push(Q.norm(li.textContent));
    return lines.filter((l) => l !== '');
  }, panel);
}

export async function expectChanges(p, expected) {
  return until(
    async () => (await panelLines(p, 'Changes')).filter((l) => l.includes(' -> ')),
    (ls) => JSON.stringify(ls) === JSON.stringify(expected),
    `the Changes panel to list ${JSON.stringify(expected)}`,
  );
}

export async function expectCheck(p, { findings, count: line }) {
  return until(
    async () => {
      const ls = await panelLines(p, 'Check');
      return {
        findings: ls.filter((l) => /^(error|warning): /.test(l)),
        count: ls.filter((l) => /^\d+ errors?, \d+ warnings?$/.test(l)),
      };
    },
    (v) => JSON.stringify(v) === JSON.stringify({ findings, count: [line] }),
    `the Check panel to list ${JSON.stringify(findings)}`,
  );
}

// Clicks the button named `name` and gives what it downloads.
export async function download(p, name) {
  const button = await find(p, by.role('button', name));
  return p.download(() => p.click(button));
}

// Dispatches a paste of `text` at the focused element, as the browser does
// on Ctrl+V: a ClipboardEvent carrying a DataTransfer. Firefox's constructor
// takes the text as `dataType` and `data` and leaves out a `clipboardData`
// given to it; WebKit's takes `clipboardData`: the event is given both.
export async function dispatchPaste(p, text) {
  await p.run((_Q, t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    const target = document.activeElement || document.body;
    const init = { clipboardData: data, dataType: 'text/plain', data: t, bubbles: true, cancelable: true };
    target.dispatchEvent(new ClipboardEvent('paste', init));
  }, text);
}
