// The check and the changes brought up to date after edits, and the bytes
// saved, each against morlit check, diff and import of the same file.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { sameBytes } from './lib/bytes.mjs';
import * as cli from './lib/cli.mjs';
import {
  browserPerFile,
  cellOf,
  changeLines,
  checkPanel,
  download,
  expectChanges,
  expectCount,
  expectSelected,
  showGrid,
  showTab,
  typeInto,
  until,
} from './lib/page.mjs';

const dir = cli.scratch();
const demo = cli.writeDemo(dir);
const pages = browserPerFile();

test('done: ship 1 "Seiryu" damage 30 in the grid, under Changes, and in the diff of the download', async () => {
  const { page, context, errors } = await pages.demo();
  const grid = await showGrid(page, 'ships');
  await typeInto(page, await cellOf(grid, 'ships', 1, 'damage'), '30', 'Enter');
  await expectChanges(page, ['ships 1 "Seiryu": damage 0 -> 30']);
  const { name, bytes } = await download(page, 'Save');
  assert.equal(name, 'DEMO.DAT');
  const saved = path.join(dir, 'done-download.DAT');
  writeFileSync(saved, bytes);
  assert.equal(cli.morlit(['diff', demo, saved], [0, 1]), 'ships 1 "Seiryu": damage 0 -> 30\n');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the check is brought up to date after an edit, and a finding selects its cell', async () => {
  const { page, context } = await pages.demo();
  await expectCount(page, cli.checkOf(demo).count);
  assert.deepEqual((await checkPanel(page)).findings, cli.checkOf(demo).findings);

  const grid = await showGrid(page, 'ships');
  await typeInto(page, await cellOf(grid, 'ships', 1, 'class'), '0', 'Enter');
  const broken = path.join(dir, 'class0.DAT');
  cli.importedCopy(demo, { ships: [{ number: 1, class: 0 }] }, dir, 'class0.DAT');
  const want = cli.checkOf(broken);
  assert.ok(want.findings.includes('error: ships 1 "Seiryu": class 0 names no ship class'));
  await expectCount(page, want.count);
  assert.notEqual(want.count, cli.checkOf(demo).count);

  await showTab(page, 'Date');
  await expectCount(page, want.count);
  const { panel, findings, count } = await checkPanel(page);
  assert.deepEqual(findings, want.findings);
  assert.deepEqual(count, [want.count]);
  const finding = panel.getByRole('option', { name: 'error: ships 1 "Seiryu": class 0 names no ship class' });
  await finding.click();
  await until(
    () => page.getByRole('tab', { name: 'Ships', exact: true }).getAttribute('aria-selected'),
    (v) => v === 'true',
    'the Ships tab',
  );
  const ships = page.getByRole('grid', { name: 'ships', exact: true });
  await expectSelected(ships, await cellOf(ships, 'ships', 1, 'class'), 'ships 1 class');

  // Undone, the finding goes again.
  await page.getByRole('button', { name: 'Undo', exact: true }).click();
  await expectCount(page, cli.checkOf(demo).count);
  await context.close();
});

test('a finding in another table opens that table and selects its field', async () => {
  const { page, context } = await pages.demo();
  const grid = await showGrid(page, 'task_forces');
  await typeInto(page, await cellOf(grid, 'task_forces', 1, 'home_base'), '0', 'Enter');
  const file = path.join(dir, 'tf.DAT');
  cli.importedCopy(demo, { task_forces: [{ number: 1, home_base: 0 }] }, dir, 'tf.DAT');
  const want = cli.checkOf(file);
  const finding = want.findings.find((f) => f.includes('task_forces 1'));
  assert.ok(finding, `a finding for task_forces 1 in ${JSON.stringify(want.findings)}`);
  await expectCount(page, want.count);
  await showTab(page, 'Ships');
  const panel = await showTab(page, 'Check');
  await panel.getByRole('option', { name: finding, exact: true }).click();
  const tfs = page.getByRole('grid', { name: 'task_forces', exact: true });
  await until(
    () => page.getByRole('tab', { name: 'Task forces', exact: true }).getAttribute('aria-selected'),
    (v) => v === 'true',
    'the Task forces tab',
  );
  await expectSelected(tfs, await cellOf(tfs, 'task_forces', 1, 'home_base'), 'task_forces 1 home_base');
  await context.close();
});

test('the findings are one stop of the Tab key: the arrows move in them, Enter goes to the cell', async () => {
  const { page, context } = await pages.demo();
  // Two findings: ships 1 and ships 2 of no class.
  const grid = await showGrid(page, 'ships');
  await typeInto(page, await cellOf(grid, 'ships', 1, 'class'), '0', 'Enter');
  await typeInto(page, await cellOf(grid, 'ships', 2, 'class'), '0', 'Enter');
  const file = path.join(dir, 'two.DAT');
  cli.importedCopy(
    demo,
    {
      ships: [
        { number: 1, class: 0 },
        { number: 2, class: 0 },
      ],
    },
    dir,
    'two.DAT',
  );
  const want = cli.checkOf(file).findings;
  assert.equal(want.length, 2);
  const tab = page.getByRole('tab', { name: 'Check', exact: true });
  await tab.click();
  const list = page.getByRole('listbox', { name: 'Findings', exact: true });
  // From the tab, one Tab reaches the list; a second leaves it.
  await page.keyboard.press('Tab');
  const focused = () => page.evaluate(() => document.activeElement?.textContent);
  await until(focused, (t) => t === want[0], 'the first finding focused');
  assert.equal(await list.getByRole('option', { selected: true }).innerText(), want[0]);
  // Each line is ruled off from the next, and as tall as the list lays it out.
  const line = await list
    .getByRole('option')
    .first()
    .evaluate((e) => {
      const s = getComputedStyle(e);
      return [s.borderBottomStyle, s.borderBottomWidth, e.getBoundingClientRect().height];
    });
  assert.deepEqual(line, ['solid', '1px', 24]);
  await page.keyboard.press('ArrowDown');
  await until(focused, (t) => t === want[1], 'the second finding focused');
  await page.keyboard.press('Tab');
  await until(focused, (t) => !want.includes(t), 'Tab leaves the list');
  await page.keyboard.press('Shift+Tab');
  await until(focused, (t) => t === want[1], 'back on the finding it was on');
  await page.keyboard.press('Enter');
  await expectSelected(grid, await cellOf(grid, 'ships', 2, 'class'), 'ships 2 class');
  await context.close();
});

test('the Changes panel lists what morlit diff OPENED NOW prints, and nothing once saved', async () => {
  const { page, context } = await pages.demo();
  const panel = await showTab(page, 'Changes');
  const quiet = (await panel.innerText()).trim();
  assert.notEqual(quiet, '', 'the panel says that nothing has changed');
  assert.deepEqual(await changeLines(page), []);

  let grid = await showGrid(page, 'date');
  await typeInto(page, await cellOf(grid, 'date', 1, 'minute'), '40', 'Enter');
  grid = await showGrid(page, 'ships');
  await typeInto(page, await cellOf(grid, 'ships', 2, 'name'), 'Kongo', 'Enter');
  await typeInto(page, await cellOf(grid, 'ships', 4, 'damage'), '12', 'Enter');
  grid = await showGrid(page, 'weapons');
  await typeInto(page, await cellOf(grid, 'weapons', 1, 'name'), 'Long Lance', 'Enter');

  const { bytes } = await download(page, 'Save');
  const now = path.join(dir, 'changes-now.DAT');
  writeFileSync(now, bytes);
  const lines = cli.diffLines(demo, now);
  assert.equal(lines.length, 4, lines.join('\n'));
  // Saved, the file as saved is what changes are counted from.
  await expectChanges(page, []);
  assert.equal((await (await showTab(page, 'Changes')).innerText()).trim(), quiet);

  grid = await showGrid(page, 'ships');
  await typeInto(page, await cellOf(grid, 'ships', 1, 'fuel'), '7', 'Enter');
  const later = path.join(dir, 'changes-later.DAT');
  cli.importedCopy(now, { ships: [{ number: 1, fuel: 7 }] }, dir, 'changes-later.DAT');
  await expectChanges(page, cli.diffLines(now, later));
  await context.close();
});

test('before the save, the Changes panel is morlit diff OPENED NOW line for line', async () => {
  const { page, context } = await pages.demo();
  let grid = await showGrid(page, 'date');
  await typeInto(page, await cellOf(grid, 'date', 1, 'minute'), '40', 'Enter');
  grid = await showGrid(page, 'ships');
  await typeInto(page, await cellOf(grid, 'ships', 2, 'name'), 'Kongo', 'Enter');
  await typeInto(page, await cellOf(grid, 'ships', 4, 'damage'), '12', 'Enter');
  const shown = await changeLines(page);
  const { bytes } = await download(page, 'Save as');
  const now = path.join(dir, 'changes-saveas.DAT');
  writeFileSync(now, bytes);
  assert.deepEqual(shown, cli.diffLines(demo, now));
  await context.close();
});

test('the saved bytes are what morlit import writes for the same values into a copy', async () => {
  const { page, context } = await pages.demo();
  const values = {
    date: [{ minute: 40, hour: 7 }],
    ships: [
      { number: 1, damage: 30 },
      { number: 2, name: 'Öland' },
      { number: 61, name: 'Newcomer', class: 3, fuel: 200 },
    ],
    ship_classes: [{ number: 1, name: 'Tiny' }],
    bases: [{ number: 7, name: 'Nukavela Point' }],
  };
  for (const [region, records] of Object.entries(values)) {
    const grid = await showGrid(page, region);
    for (const record of records) {
      for (const [field, value] of Object.entries(record)) {
        if (field === 'number') continue;
        const c = await cellOf(grid, region, record.number ?? 1, field);
        await c.scrollIntoViewIfNeeded();
        await typeInto(page, c, String(value), 'Enter');
      }
    }
  }
  const expected = cli.importedCopy(demo, values, dir, 'bytes-expected.DAT');
  await expectChanges(page, cli.diffLines(demo, path.join(dir, 'bytes-expected.DAT')));
  const { bytes } = await download(page, 'Save');
  sameBytes(bytes, expected, "the saved bytes against import's");
  await context.close();
});
