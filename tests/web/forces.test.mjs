// The "Forces" tab against `morlit forces` of the file the page saves: its
// tables, its chart and its download, after edits made in the page; and a
// carrier over its capacity, which goes to its ship.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import AxeBuilder from '@axe-core/playwright';
import * as cli from './lib/cli.mjs';
import { browserPerFile, cellOf, download, expectSelected, showGrid, showTab, typeInto, until } from './lib/page.mjs';

const dir = cli.scratch();
const demo = cli.writeDemo(dir);
const pages = browserPerFile();

// `morlit forces --format FORMAT NAME` run beside the file, so that the
// chart's title names it as the page does; its bytes.
function forcesOf(file, format) {
  const out = path.join(path.dirname(file), `forces.${format}`);
  const r = cli.morlitRun(['forces', '--format', format, path.basename(file), '-o', out], {
    cwd: path.dirname(file),
  });
  assert.equal(r.status, 0, r.stderr);
  return readFileSync(out);
}

// A list's rows, each item's keys being the table's columns.
function listRows(items, columns) {
  for (const item of items) assert.deepEqual(Object.keys(item), columns);
  return items.map((item) => columns.map((k) => String(item[k])));
}
// A count's one row: its keys but the nested list, which has its own table.
const countTable = (key, count) => {
  const { by_type, ...rest } = count;
  return { caption: key, headers: Object.keys(rest), rows: [Object.values(rest).map(String)] };
};
const listTable = (key, headers, rows) => ({ caption: key, headers, rows: rows.length ? rows : [['(none)']] });

// What the tab should show of `morlit forces --format json`: a column a
// side, "none" only when anything is of it, and a table a key.
function expectedSides(json) {
  return Object.entries(json.sides)
    .filter(
      ([side, s]) =>
        side !== 'none' ||
        s.ships.in_use > 0 ||
        s.aircraft.by_type.length > 0 ||
        s.bases.active + s.bases.inactive > 0 ||
        s.task_forces.length > 0,
    )
    .map(([side, s]) => {
      const carriers = ['ship', 'name', 'class', 'capacity', 'aircraft'];
      return {
        side,
        tables: [
          countTable('ships', s.ships),
          listTable(
            'ships.by_type',
            ['type', 'ships'],
            Object.entries(s.ships.by_type).map(([t, n]) => [t, String(n)]),
          ),
          listTable('arrivals', ['available', 'month', 'ships'], listRows(s.arrivals, ['available', 'month', 'ships'])),
          countTable('aircraft', s.aircraft),
          listTable(
            'aircraft.by_type',
            ['aircraft', 'name', 'ready', 'damaged'],
            listRows(s.aircraft.by_type, ['aircraft', 'name', 'ready', 'damaged']),
          ),
          listTable(
            'carriers',
            carriers,
            listRows(s.carriers, carriers).map((row, i) =>
              s.carriers[i].aircraft > s.carriers[i].capacity ? [...row.slice(0, 4), `${row[4]} over`] : row,
            ),
          ),
          countTable('bases', s.bases),
          listTable('task_forces', ['number', 'ships'], listRows(s.task_forces, ['number', 'ships'])),
        ],
      };
    });
}

const forcesPanel = (page) => page.getByRole('tabpanel', { name: 'Forces', exact: true });

// The tab as it shows now (it is not shown anew here): each side's heading
// and its tables' captions, column headers and cells.
async function shownSides(page) {
  return forcesPanel(page).evaluate((p) =>
    [...p.querySelectorAll('section')].map((s) => ({
      side: s.querySelector('h2').textContent,
      tables: [...s.querySelectorAll('table')].map((t) => ({
        caption: t.caption.textContent,
        headers: [...t.tHead.rows[0].cells].map((c) => c.textContent),
        rows: [...t.tBodies[0].rows].map((r) => [...r.cells].map((c) => c.innerText.trim())),
      })),
    })),
  );
}

async function expectTab(page, file) {
  const want = expectedSides(JSON.parse(forcesOf(file, 'json').toString('utf8')));
  await until(
    () => shownSides(page),
    (shown) => JSON.stringify(shown) === JSON.stringify(want),
    `the Forces tab to show morlit forces of ${path.basename(path.dirname(file))}`,
  );
  // Each is a table by role, named by its caption, in its side's region.
  const panel = forcesPanel(page);
  for (const { side, tables } of want) {
    const region = panel.getByRole('region', { name: side, exact: true });
    for (const { caption } of tables)
      assert.equal(await region.getByRole('table', { name: caption, exact: true }).count(), 1);
  }
}

// The chart's SVG, from its picture's data: URL.
async function chartSvg(page) {
  const src = await forcesPanel(page)
    .getByRole('img', { name: /^Ships by month: / })
    .getAttribute('src');
  const prefix = 'data:image/svg+xml;charset=utf-8,';
  assert.ok(src.startsWith(prefix), src.slice(0, 40));
  return Buffer.from(decodeURIComponent(src.slice(prefix.length)), 'utf8');
}

async function edit(page, region, number, field, text) {
  const grid = await showGrid(page, region);
  await typeInto(page, await cellOf(grid, region, number, field), text, 'Enter');
}

// Kinkaku sunk, the 27 aircraft of air unit 9 onto Ginkaku (24 at most),
// Corindi of no nationality.
async function editForces(page) {
  await edit(page, 'ships', 2, 'available', '222');
  await edit(page, 'air_units', 9, 'base', '104');
  await edit(page, 'ships', 38, 'nationality', '0');
}

// The page's file saved with "Save as", as DIR/DEMO.DAT.
async function saveAs(page, name) {
  const saved = await download(page, 'Save as');
  assert.equal(saved.name, 'DEMO.DAT');
  mkdirSync(path.join(dir, name));
  const file = path.join(dir, name, saved.name);
  writeFileSync(file, saved.bytes);
  return file;
}

test("the tables, the chart and the download are morlit forces' of the file, before and after edits in the page", async () => {
  const { page, context, errors } = await pages.demo();
  await showTab(page, 'Forces');
  await expectTab(page, demo);
  assert.deepEqual(await chartSvg(page), forcesOf(demo, 'svg'));

  await editForces(page);
  const saved = await saveAs(page, 'edited');
  await showTab(page, 'Forces');
  await expectTab(page, saved);
  assert.deepEqual(
    (await shownSides(page)).map((s) => s.side),
    ['Axis', 'Allied', 'none'],
  );
  assert.deepEqual(await chartSvg(page), forcesOf(saved, 'svg'));
  const json = await download(page, 'Download forces (JSON)');
  assert.equal(json.name, 'DEMO-forces.json');
  assert.deepEqual(json.bytes, forcesOf(saved, 'json'));

  // Undone (each undo brings forward the table it changed), the tab shows
  // the demo's again.
  for (let i = 0; i < 3; i++) await page.getByRole('button', { name: 'Undo', exact: true }).click();
  await showTab(page, 'Forces');
  await expectTab(page, demo);
  assert.deepEqual(await chartSvg(page), forcesOf(demo, 'svg'));
  assert.deepEqual(errors, []);
  await context.close();
});

test("a carrier over its capacity is marked, and its number selects the ship's row in Ships by click or key", async () => {
  const { page, context, errors } = await pages.demo();
  await edit(page, 'air_units', 9, 'base', '104');
  await edit(page, 'ships', 4, 'name', '<b>Gin</b>');
  const panel = await showTab(page, 'Forces');
  const carriers = panel.getByRole('region', { name: 'Axis', exact: true }).getByRole('table', { name: 'carriers' });
  const over = carriers.getByRole('row').filter({ has: page.getByRole('button') });
  assert.deepEqual(
    (await over.getByRole('cell').allInnerTexts()).map((t) => t.trim()),
    ['4', '<b>Gin</b>', '3', '24', '48 over'],
  );
  assert.equal(await panel.locator('b').count(), 0, 'a name from the file is text, not markup');
  // Only the carrier over its capacity goes anywhere.
  const go = panel.getByRole('button', { name: /^Select ship / });
  assert.deepEqual(await go.allInnerTexts(), ['4']);

  const { violations } = await new AxeBuilder({ page }).include('#panel-forces').analyze();
  assert.deepEqual(
    violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => v.id),
    [],
  );

  await panel.getByRole('button', { name: 'Select ship 4 in Ships', exact: true }).click();
  let grid = page.getByRole('grid', { name: 'ships', exact: true });
  await expectSelected(grid, await cellOf(grid, 'ships', 4, 'name'), 'ships 4 name, by a click');

  // From the tab, Tab by Tab to the ship's number, and Enter.
  grid = await showGrid(page, 'ships');
  const elsewhere = await cellOf(grid, 'ships', 1, 'damage');
  await elsewhere.click();
  await expectSelected(grid, elsewhere, 'ships 1 damage');
  await showTab(page, 'Forces');
  const reached = [];
  for (let i = 0; i < 8 && reached.at(-1) !== 'Select ship 4 in Ships'; i++) {
    await page.keyboard.press('Tab');
    reached.push(
      await page.evaluate(
        () => document.activeElement.getAttribute('aria-label') ?? document.activeElement.textContent,
      ),
    );
  }
  assert.equal(reached.at(-1), 'Select ship 4 in Ships', `focus went through ${JSON.stringify(reached)}`);
  await page.keyboard.press('Enter');
  await expectSelected(grid, await cellOf(grid, 'ships', 4, 'name'), 'ships 4 name, by Enter');
  assert.deepEqual(errors, []);
  await context.close();
});

test('on a phone the sides stand one under the other', async () => {
  const { page, context } = await pages.demo({ viewport: { width: 390, height: 844 } });
  const panel = await showTab(page, 'Forces');
  const box = async (side) => panel.getByRole('region', { name: side, exact: true }).boundingBox();
  const [axis, allied] = [await box('Axis'), await box('Allied')];
  assert.ok(allied.y >= axis.y + axis.height, `Allied at ${allied.y}, Axis down to ${axis.y + axis.height}`);
  assert.equal(allied.x, axis.x);
  await context.close();
});
