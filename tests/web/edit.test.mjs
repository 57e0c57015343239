// Editing as in a spreadsheet: keys, refused values, warnings, paste, undo.
// Every value is judged against what `morlit import` does with it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import * as cli from './lib/cli.mjs';
import {
  alertTexts,
  browserPerFile,
  cellOf,
  cellText,
  enabled,
  expectAlert,
  expectChanges,
  expectSelected,
  expectText,
  paste,
  showGrid,
  typeInto,
  until,
} from './lib/page.mjs';

const dir = cli.scratch();
const demo = cli.writeDemo(dir);
const pages = browserPerFile();

// Cell texts of a record after `edits` are imported into a copy of the demo.
let copies = 0;
function textsAfter(edits, region, number) {
  const name = `after-${++copies}.DAT`;
  cli.importedCopy(demo, edits, dir, name);
  return cli.recordTexts(path.join(dir, name), region, number);
}

const statusTexts = async (page) => (await page.getByRole('status').allInnerTexts()).map((t) => t.trim());

describe('keys', () => {
  test('the text box shows its caret; Ctrl+Shift+S typed in it takes the edit, then saves', async () => {
    const { page, context, cell, errors } = await pages.table('ships');
    await (await cell(1, 'damage')).click();
    await page.keyboard.type('42');
    const editor = page.locator('.cell-editor');
    await editor.waitFor();
    const look = await editor.evaluate((e) => ({
      caret: getComputedStyle(e).caretColor,
      inEditable: e.parentElement.isContentEditable,
    }));
    assert.notEqual(look.caret, 'rgba(0, 0, 0, 0)', 'the caret shows');
    assert.equal(look.inEditable, false, 'the box is not inside an editable cell');
    const [saved] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+Shift+S')]);
    const want = cli.importedCopy(demo, { ships: [{ number: 1, damage: 42 }] }, dir, 'typed-then-saved.DAT');
    assert.ok(readFileSync(await saved.path()).equals(want), 'the saved bytes hold the typed value');
    await expectText(await cell(1, 'damage'), '42');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('typing replaces the value; Enter commits and moves down, Tab commits and moves right', async () => {
    const { page, context, grid, cell, errors } = await pages.table('ships');
    await typeInto(page, await cell(1, 'damage'), '30', 'Enter');
    await expectText(await cell(1, 'damage'), '30');
    await expectSelected(grid, await cell(2, 'damage'), 'ships 2 damage');
    await page.keyboard.type('53');
    await page.keyboard.press('Tab');
    const want = textsAfter(
      {
        ships: [
          { number: 1, damage: 30 },
          { number: 2, damage: 53 },
        ],
      },
      'ships',
      2,
    );
    await expectText(await cell(2, 'damage'), want.damage);
    await expectSelected(grid, await cell(2, 'task_force'), 'ships 2 task_force');
    await page.keyboard.type('53');
    await page.keyboard.press('Enter');
    const tf = textsAfter({ ships: [{ number: 2, task_force: 53 }] }, 'ships', 2).task_force;
    assert.match(tf, /^53 \(/);
    await expectText(await cell(2, 'task_force'), tf);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('arrows select; Enter and F2 edit the value as it stands; Esc cancels', async () => {
    const { page, context, grid, cell } = await pages.table('ships');
    await (await cell(1, 'damage')).click();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    await expectSelected(grid, await cell(2, 'nationality'), 'ships 2 nationality after the arrows');
    await page.keyboard.press('ArrowRight');
    const fuel = await cell(2, 'fuel');
    await expectSelected(grid, fuel, 'ships 2 fuel');
    for (const key of ['Enter', 'F2']) {
      await page.keyboard.press(key);
      const box = fuel.getByRole('textbox');
      await until(
        () => box.inputValue({ timeout: 1000 }),
        (v) => v === '220',
        `${key} opens a text box holding 220`,
      );
      await page.keyboard.press('End');
      await page.keyboard.type('9');
      await page.keyboard.press('Escape');
      await until(
        () => box.count(),
        (n) => n === 0,
        'the text box closed',
      );
      await expectText(fuel, '220');
    }
    await page.keyboard.type('7');
    await page.keyboard.press('Escape');
    await expectText(fuel, '220');
    assert.equal(await page.getByRole('button', { name: 'Undo', exact: true }).isEnabled(), false);
    await context.close();
  });
});

describe('values as import takes them', () => {
  const refused = [
    ['damage', '300'],
    ['damage', '-1'],
    ['damage', 'many'],
    ['fuel', '2.5'],
    ['name', 'Sixteen letters!'],
    ['name', 'Yamato 大和'],
  ];
  test("a refused value changes nothing and shows the import's message as an alert", async () => {
    const { page, context, cell } = await pages.table('ships');
    for (const [field, text] of refused) {
      const oracle = cli.importMessages(demo, 'ships', [{ number: 1, [field]: text }], dir);
      assert.equal(oracle.status, 1, `import refuses ${field} ${text}`);
      const c = await cell(1, field);
      const before = await cellText(c);
      await typeInto(page, c, text, 'Enter');
      await expectAlert(page, oracle.errors[0]);
      await page.keyboard.press('Escape');
      await expectText(await cell(1, field), before, `ships 1 ${field} after ${text}`);
    }
    assert.equal(
      cli.importMessages(demo, 'ships', [{ number: 1, damage: 300 }], dir).errors[0],
      'ships 1: damage: 300 does not fit a byte (0-255)',
    );
    await expectChanges(page, []);
    assert.equal(await page.getByRole('button', { name: 'Undo', exact: true }).isEnabled(), false);
    await context.close();
  });

  test('a value import writes with a warning is written, and the warning is a status, not an alert', async () => {
    const { page, context, cell } = await pages.table('ships');
    const oracle = cli.importMessages(demo, 'ships', [{ number: 1, damage: 251 }], dir);
    assert.equal(oracle.status, 0);
    const [warning] = oracle.warnings;
    assert.equal(
      warning,
      "ships 1: damage: 251 is beyond what the editor's entry gives (it would store 250); written as given",
    );
    await typeInto(page, await cell(1, 'damage'), '251', 'Enter');
    await expectText(await cell(1, 'damage'), '251');
    await until(
      () => statusTexts(page),
      (ts) => ts.some((t) => t.includes(warning)),
      'a status with the warning',
    );
    assert.deepEqual(
      (await alertTexts(page)).filter((t) => t.includes('251')),
      [],
    );
    await expectChanges(page, cli.diffLines(demo, path.join(dir, 'probe.DAT')));
    await context.close();
  });

  test('a name is written in CP437 as import writes it', async () => {
    const { page, context, cell } = await pages.table('ships');
    await typeInto(page, await cell(2, 'name'), 'Öland ½', 'Enter');
    await expectText(await cell(2, 'name'), 'Öland ½');
    const file = path.join(dir, 'name.DAT');
    cli.importedCopy(demo, { ships: [{ number: 2, name: 'Öland ½' }] }, dir, 'name.DAT');
    await expectChanges(page, cli.diffLines(demo, file));
    await context.close();
  });
});

describe('paste', () => {
  test('tab-separated lines fill the rectangle from the selected cell, as one step', async () => {
    const { page, context, cell } = await pages.table('ships');
    await (await cell(1, 'damage')).click();
    await paste(page, '5\t53\r\n6\t52\r\n');
    const edits = {
      ships: [
        { number: 1, damage: 5, task_force: 53 },
        { number: 2, damage: 6, task_force: 52 },
      ],
    };
    const file = path.join(dir, 'paste.DAT');
    cli.importedCopy(demo, edits, dir, 'paste.DAT');
    for (const n of [1, 2]) {
      const want = cli.recordTexts(file, 'ships', n);
      await expectText(await cell(n, 'damage'), want.damage);
      await expectText(await cell(n, 'task_force'), want.task_force);
    }
    await expectChanges(page, cli.diffLines(demo, file));
    await page.getByRole('button', { name: 'Undo', exact: true }).click();
    await expectChanges(page, []);
    const orig = cli.recordTexts(demo, 'ships', 2);
    const grid = await showGrid(page, 'ships');
    await expectText(await cellOf(grid, 'ships', 2, 'task_force'), orig.task_force);
    assert.equal(await page.getByRole('button', { name: 'Undo', exact: true }).isEnabled(), false);
    await context.close();
  });

  test('LF lines paste as CR LF ones do', async () => {
    const { page, context, cell } = await pages.table('ships');
    await (await cell(3, 'fuel')).click();
    await paste(page, '100\n101\n102');
    const file = path.join(dir, 'paste-lf.DAT');
    cli.importedCopy(demo, { ships: [3, 4, 5].map((n, i) => ({ number: n, fuel: 100 + i })) }, dir, 'paste-lf.DAT');
    await expectChanges(page, cli.diffLines(demo, file));
    await context.close();
  });

  test('a paste with refused values writes nothing and the alert lists them, the first refused cell first', async () => {
    const { page, context, cell } = await pages.table('ships');
    await (await cell(1, 'damage')).click();
    await paste(page, '5\t53\r\n300\t53\r\n7\t999\r\n');
    const oracle = cli.importMessages(
      demo,
      'ships',
      [
        { number: 1, damage: 5, task_force: 53 },
        { number: 2, damage: 300, task_force: 53 },
        { number: 3, damage: 7, task_force: 999 },
      ],
      dir,
    );
    assert.equal(oracle.status, 1);
    await expectAlert(page, oracle.errors.join('\n'));
    assert.match(oracle.errors[0], /^ships 2: damage: 300 /);
    assert.match(oracle.errors[1], /^ships 3: task_force: 999 /);
    const orig = cli.recordTexts(demo, 'ships', 1);
    assert.equal(await cellText(await cell(1, 'damage')), orig.damage);
    assert.equal(await cellText(await cell(1, 'task_force')), orig.task_force);
    await expectChanges(page, []);
    await context.close();
  });

  test('a paste past the last column or the last row is refused and writes nothing', async () => {
    const { page, context, cell } = await pages.table('ships');
    const { last } = cli.recordRange('ships');
    for (const [number, field, text] of [
      [1, 'cargo', '1\t2'],
      [last, 'damage', '1\r\n2'],
    ]) {
      const c = await cell(number, field);
      await c.scrollIntoViewIfNeeded();
      await c.click();
      await paste(page, text);
      await until(
        () => alertTexts(page),
        (ts) => ts.length === 1,
        `an alert for a paste at ships ${number} ${field}`,
      );
      await expectChanges(page, []);
      await page.keyboard.press('Escape');
      await showGrid(page, 'ships');
    }
    await context.close();
  });
});

describe('undo and redo', () => {
  test('the buttons and Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z step through the edits', async () => {
    const { page, context, cell } = await pages.table('ships');
    const undo = page.getByRole('button', { name: 'Undo', exact: true });
    const redo = page.getByRole('button', { name: 'Redo', exact: true });
    assert.equal(await undo.isEnabled(), false);
    assert.equal(await redo.isEnabled(), false);
    await typeInto(page, await cell(1, 'damage'), '30', 'Enter');
    await typeInto(page, await cell(1, 'fuel'), '99', 'Enter');
    await expectText(await cell(1, 'fuel'), '99');
    const both = path.join(dir, 'undo-both.DAT');
    cli.importedCopy(demo, { ships: [{ number: 1, damage: 30, fuel: 99 }] }, dir, 'undo-both.DAT');
    const one = path.join(dir, 'undo-one.DAT');
    cli.importedCopy(demo, { ships: [{ number: 1, damage: 30 }] }, dir, 'undo-one.DAT');
    const orig = cli.recordTexts(demo, 'ships', 1);

    const steps = [
      [() => undo.click(), one, '30', orig.fuel],
      [() => undo.click(), demo, orig.damage, orig.fuel],
      [() => redo.click(), one, '30', orig.fuel],
      [() => redo.click(), both, '30', '99'],
      [() => page.keyboard.press('Control+z'), one, '30', orig.fuel],
      [() => page.keyboard.press('Control+z'), demo, orig.damage, orig.fuel],
      [() => page.keyboard.press('Control+y'), one, '30', orig.fuel],
      [() => page.keyboard.press('Control+Shift+z'), both, '30', '99'],
    ];
    for (const [act, file, damage, fuel] of steps) {
      await act();
      const grid = await showGrid(page, 'ships');
      await expectText(await cellOf(grid, 'ships', 1, 'damage'), damage);
      await expectText(await cellOf(grid, 'ships', 1, 'fuel'), fuel);
      await expectChanges(page, file === demo ? [] : cli.diffLines(demo, file));
      await showGrid(page, 'ships');
      await (await cellOf(grid, 'ships', 3, 'cargo')).click();
    }
    await until(
      () => redo.isEnabled(),
      (v) => v === false,
      'Redo disabled at the newest edit',
    );
    await enabled(undo);
    await context.close();
  });
});
