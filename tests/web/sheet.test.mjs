// The tables as spreadsheets work: find, sort, filter, go to; clear, cut and
// fill; the clipboard as spreadsheets write it; entries that keep what was
// typed; undo that says what it did. Each with the keyboard alone and with
// the mouse, at a desk's width and a phone's, the command line the oracle of
// every byte.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';
import * as cli from './lib/cli.mjs';
import { mapCodes } from './lib/map.mjs';
import {
  alertTexts,
  browserPerFile,
  download,
  expectAlert,
  expectChanges,
  expectSelected,
  expectText,
  messageOf,
  paste,
  showGrid,
  shownNumbers,
  showTab,
  until,
  WIDTHS,
} from './lib/page.mjs';

const dir = cli.scratch();
const demo = cli.writeDemo(dir);
const pages = browserPerFile();
const ships = cli.csvRows(demo, 'ships');

async function shipsPage(viewport) {
  const p = await pages.table('ships', { viewport });
  p.status = messageOf(p.page);
  p.info = p.page
    .getByRole('tabpanel', { name: 'Ships', exact: true })
    .getByText(/^\d+ (of \d+ records shown|records, \d+ in use)$/);
  return p;
}

// A copy or a cut at the focused element, as a browser dispatches it: the
// text the page put on the clipboard.
async function clipboard(page, type) {
  return page.evaluate((t) => {
    const data = new DataTransfer();
    (document.activeElement || document.body).dispatchEvent(
      new ClipboardEvent(t, { clipboardData: data, bubbles: true, cancelable: true }),
    );
    return data.getData('text/plain');
  }, type);
}

// The page's file as saved, against the same values imported into a copy.
let saves = 0;
async function expectSaved(page, edits) {
  const { bytes } = await download(page, 'Save as');
  const want = cli.importedCopy(demo, edits, dir, `want-${++saves}.DAT`);
  assert.ok(Buffer.from(bytes).equals(want), `the saved bytes are import's of ${JSON.stringify(edits).slice(0, 200)}`);
}

const selectedTexts = async (grid) =>
  (await grid.getByRole('gridcell', { selected: true }).allInnerTexts()).map((t) => t.trim());

for (const viewport of WIDTHS.map(([width, height]) => ({ width, height }))) {
  describe(`at ${viewport.width} px`, () => {
    test('find: Ctrl+F or the button, Enter and Shift+Enter or the buttons, Esc back to the cell found', async () => {
      const { page, context, grid, cell } = await shipsPage(viewport);
      // Every cell of the ships that holds "kumo": a name, or a class's
      // name as the class cell shows it, row by row.
      const classes = new Map(cli.csvRows(demo, 'ship_classes').map((c) => [c.number, c.name]));
      const wanted = [];
      for (let n = 1; n <= 499; n++) {
        const ship = ships.find((x) => Number(x.number) === n);
        if (ship?.name.toLowerCase().includes('kumo')) wanted.push({ n, field: 'name' });
        if (classes.get(ship?.class)?.toLowerCase().includes('kumo')) wanted.push({ n, field: 'class' });
      }
      assert.ok(wanted.length >= 3);
      await (await cell(1, 'name')).click();
      await page.keyboard.press('Control+f');
      const find = page.getByRole('searchbox', { name: 'Find', exact: true });
      await until(
        () => find.evaluate((e) => e === document.activeElement),
        (v) => v,
        'the Find box has the focus',
      );
      await page.keyboard.type('KUMO');
      const matches = page.getByRole('status', { name: 'Matches', exact: true });
      await page.keyboard.press('Enter');
      await expectText(matches, `1 of ${wanted.length}`);
      await expectSelected(grid, await cell(wanted[0].n, wanted[0].field), 'the first match');
      await page.keyboard.press('Enter');
      await expectText(matches, `2 of ${wanted.length}`);
      await expectSelected(grid, await cell(wanted[1].n, wanted[1].field), 'the second match');
      await page.keyboard.press('Shift+Enter');
      await expectText(matches, `1 of ${wanted.length}`);
      await page.keyboard.press('Escape');
      await until(
        () => find.isVisible(),
        (v) => !v,
        'the box closed',
      );
      const found = await cell(wanted[0].n, wanted[0].field);
      await until(
        () => found.evaluate((e) => e === document.activeElement),
        (v) => v,
        'the focus on the cell found',
      );

      // With the mouse.
      await page.getByRole('button', { name: 'Find', exact: true }).click();
      await find.fill('no such text anywhere');
      await page.getByRole('button', { name: 'Next match', exact: true }).click();
      await expectText(matches, 'No match');
      await find.fill('kumo');
      await page.getByRole('button', { name: 'Next match', exact: true }).click();
      await expectText(matches, `2 of ${wanted.length}`);
      await page.getByRole('button', { name: 'Close find', exact: true }).click();
      await until(
        () => find.isVisible(),
        (v) => !v,
        'closed by its button',
      );
      await context.close();
    });

    test("sort: a header click or Enter orders the view only; an edit changes its row's record", async () => {
      const { page, context, grid, cell } = await shipsPage(viewport);
      const damage = grid.getByRole('columnheader', { name: 'damage', exact: true });
      const inUse = ships.map((s) => ({ number: Number(s.number), damage: Number(s.damage) }));
      const all = Array.from({ length: 499 }, (_, i) => i + 1);
      const byDamage = (dir) =>
        all
          .map((n) => ({ n, d: inUse.find((s) => s.number === n)?.damage ?? 0 }))
          .sort((a, b) => (a.d - b.d) * dir || a.n - b.n)
          .map((x) => x.n);
      await damage.click();
      assert.equal(await damage.getAttribute('aria-sort'), 'ascending');
      assert.deepEqual(await shownNumbers(grid), byDamage(1));
      await damage.click();
      assert.equal(await damage.getAttribute('aria-sort'), 'descending');
      assert.deepEqual(await shownNumbers(grid), byDamage(-1));
      // The first row shown is the most damaged ship: an edit there is its.
      const first = byDamage(-1)[0];
      const row = grid.locator('[role="row"][aria-rowindex="2"]');
      await row.getByRole('gridcell').nth(6).click();
      await page.keyboard.type('7');
      await page.keyboard.press('Enter');
      await expectChanges(page, [
        `ships ${first} "${ships.find((s) => Number(s.number) === first).name}": fuel ${ships.find((s) => Number(s.number) === first).fuel} -> 7`,
      ]);
      await showGrid(page, 'ships');
      await damage.click();
      assert.equal(await damage.getAttribute('aria-sort'), null, 'back to record order');
      assert.deepEqual(await shownNumbers(grid), all);

      // The keyboard: up from the first row to the header, Enter sorts.
      await (await cell(1, 'name')).click();
      await page.keyboard.press('ArrowUp');
      const name = grid.getByRole('columnheader', { name: 'name', exact: true });
      await until(
        () => name.evaluate((e) => e === document.activeElement),
        (v) => v,
        'the name header focused',
      );
      await page.keyboard.press('Enter');
      assert.equal(await name.getAttribute('aria-sort'), 'ascending');
      // By name ignoring case; blank names first; ties in record order.
      const nameOf = (n) => (ships.find((s) => Number(s.number) === n)?.name ?? '').toLowerCase();
      const byName = [...all].sort((a, b) => (nameOf(a) < nameOf(b) ? -1 : nameOf(a) > nameOf(b) ? 1 : a - b));
      assert.deepEqual(await shownNumbers(grid), byName);
      await expectSaved(page, { ships: [{ number: first, fuel: 7 }] });
      await context.close();
    });

    test('filter by words and fields, with "Hide blank records"; a paste changes the shown records only', async () => {
      const { page, context, grid, info } = await shipsPage(viewport);
      const filter = page.getByRole('searchbox', { name: 'Filter', exact: true });
      const tf51 = ships.filter((s) => s.task_force === '51').map((s) => Number(s.number));
      await filter.fill('task_force=51');
      await expectText(info, `${tf51.length} of 499 records shown`);
      assert.deepEqual(await shownNumbers(grid), tf51);
      // A word anywhere in a row, ignoring case, with a comparison.
      const navy = ships.filter((s) => Number(s.fuel) > 200 && s.task_force === '51').map((s) => Number(s.number));
      await filter.fill('task_force=51 fuel>200');
      assert.deepEqual(await shownNumbers(grid), navy);
      await filter.fill('hull=3 task_force=51');
      await expectAlert(page, 'The filter\'s term "hull" names no field of ships: it filters nothing.');
      assert.deepEqual(await shownNumbers(grid), tf51);
      await page.getByRole('button', { name: 'Dismiss', exact: true }).click();

      // Fuel pasted down the first three shown rows: their records, in the
      // order shown, and no other.
      await filter.fill('task_force=51');
      const row = grid.locator('[role="row"][aria-rowindex="2"]');
      await row.getByRole('gridcell').nth(6).click();
      await paste(page, '11\n12\n13\n');
      await expectSaved(page, { ships: tf51.slice(0, 3).map((number, i) => ({ number, fuel: 11 + i })) });
      await filter.fill('');
      await page.getByRole('checkbox', { name: 'Hide blank records', exact: true }).check();
      await expectText(info, `${ships.length} of 499 records shown`);
      await context.close();
    });

    test('go to a record: Ctrl+G or the box, past a filter, and a number out of range', async () => {
      const { page, context, grid, cell } = await shipsPage(viewport);
      await (await cell(1, 'name')).click();
      await page.keyboard.press('Control+g');
      const go = page.getByRole('textbox', { name: 'Go to record', exact: true });
      await until(
        () => go.evaluate((e) => e === document.activeElement),
        (v) => v,
        'the box focused',
      );
      await page.keyboard.type('412');
      await page.keyboard.press('Enter');
      await expectSelected(grid, await cell(412, 'name'), 'ships 412 name');
      // Hidden by the filter and the blank rows: both cleared, and said.
      await page.getByRole('searchbox', { name: 'Filter', exact: true }).fill('task_force=51');
      await page.getByRole('checkbox', { name: 'Hide blank records', exact: true }).check();
      await go.fill('400');
      await go.press('Enter');
      await expectText(messageOf(page), 'Cleared the filter and "Hide blank records" to show ships 400.');
      await expectSelected(grid, await cell(400, 'name'), 'ships 400 name');
      await go.fill('500');
      await go.press('Enter');
      await expectAlert(page, 'ships has records 1 to 499');
      await context.close();
    });

    test('Delete clears, Ctrl+X cuts, Ctrl+D and Ctrl+R fill, a value fills a selection: each one step', async () => {
      const { page, context, cell } = await shipsPage(viewport);
      // Names and numbers of ships 1 and 2 cleared, the record numbers kept.
      await (await cell(1, 'number')).click();
      await page.keyboard.press('Shift+ArrowDown');
      await page.keyboard.press('Shift+ArrowRight');
      await page.keyboard.press('Shift+ArrowRight');
      await page.keyboard.press('Delete');
      const cleared = { ships: [1, 2].map((number) => ({ number, name: '', class: 0 })) };
      await expectSaved(page, cleared);
      await page.keyboard.press('Control+z');
      await expectSaved(page, {});

      // Cut: the values on the clipboard, then cleared.
      await showGrid(page, 'ships');
      await (await cell(3, 'fuel')).click();
      await page.keyboard.press('Shift+ArrowRight');
      const s3 = ships.find((s) => s.number === '3');
      assert.equal(await clipboard(page, 'cut'), `${s3.fuel}\t${s3.ammunition}`);
      await expectText(messageOf(page), 'Cleared 2 cells.');
      await expectSaved(page, { ships: [{ number: 3, fuel: 0, ammunition: 0 }] });
      await page.keyboard.press('Control+z');

      // Ctrl+D: the first row down through the selection; Ctrl+R: the first
      // column right.
      await showGrid(page, 'ships');
      await (await cell(1, 'fuel')).click();
      for (let i = 0; i < 3; i++) await page.keyboard.press('Shift+ArrowDown');
      await page.keyboard.press('Control+d');
      await expectText(messageOf(page), 'Filled 4 cells.');
      const s1 = ships.find((s) => s.number === '1');
      await expectSaved(page, { ships: [2, 3, 4].map((number) => ({ number, fuel: s1.fuel })) });
      await page.keyboard.press('Control+z');
      await showGrid(page, 'ships');
      await (await cell(5, 'fuel')).click();
      await page.keyboard.press('Shift+ArrowRight');
      await page.keyboard.press('Control+r');
      const s5 = ships.find((s) => s.number === '5');
      await expectSaved(page, { ships: [{ number: 5, ammunition: s5.fuel }] });
      await page.keyboard.press('Control+z');
      // From the number column, as the rows' headers: the first field, the
      // name, goes right, and the class refuses it as import does; no
      // record number is written into a field.
      await showGrid(page, 'ships');
      await (await cell(5, 'number')).click();
      await page.keyboard.press('Shift+ArrowRight');
      await page.keyboard.press('Shift+ArrowRight');
      await page.keyboard.press('Control+r');
      const refused = cli.importMessages(demo, 'ships', [{ number: 5, class: s5.name }], dir);
      assert.equal(refused.status, 1);
      await expectAlert(page, refused.errors[0]);
      await expectSaved(page, {});
      // The number column alone fills nothing, and says why.
      await showGrid(page, 'ships');
      await (await cell(5, 'number')).click();
      await page.keyboard.press('Shift+ArrowDown');
      await page.keyboard.press('Control+d');
      await expectAlert(
        page,
        'ships: number: the record number is where a record sits, not a value; it cannot be changed',
      );
      await expectSaved(page, {});

      // One value pasted into twenty selected cells fills them all, by the
      // mouse: a click, then a shift-click.
      await showGrid(page, 'ships');
      await (await cell(1, 'damage')).click();
      await (await cell(20, 'damage')).click({ modifiers: ['Shift'] });
      await paste(page, '9');
      await expectText(messageOf(page), 'Pasted 20 cells.');
      await expectSaved(page, { ships: Array.from({ length: 20 }, (_, i) => ({ number: i + 1, damage: 9 })) });
      await page.getByRole('button', { name: 'Undo', exact: true }).click();
      await expectSaved(page, {});
      // A block whose rows divide the selection's is repeated over it.
      await showGrid(page, 'ships');
      await (await cell(1, 'damage')).click();
      await (await cell(6, 'damage')).click({ modifiers: ['Shift'] });
      await paste(page, '1\r\n2\r\n');
      await expectSaved(page, { ships: [1, 2, 1, 2, 1, 2].map((damage, i) => ({ number: i + 1, damage })) });
      await context.close();
    });
  });
}

for (const viewport of WIDTHS.map(([width, height]) => ({ width, height }))) {
  describe(`the clipboard as spreadsheets write it, at ${viewport.width} px`, () => {
    test('quoted cells, line breaks in a cell, CR LF, and an empty cell that clears', async () => {
      const { page, context, cell } = await shipsPage(viewport);
      await (await cell(1, 'name')).click();
      // A quoted name with doubled quotes, then a row ending in an empty cell.
      await paste(page, '"Foo ""Bar"""\t2\r\nPlain\t\r\n');
      await expectText(await cell(1, 'name'), 'Foo "Bar"');
      await expectSaved(page, {
        ships: [
          { number: 1, name: 'Foo "Bar"', class: 2 },
          { number: 2, name: 'Plain', class: 0 },
        ],
      });
      // What the page copies pastes back: a quote, quoted.
      await (await cell(1, 'name')).click();
      await page.keyboard.press('Shift+ArrowRight');
      assert.equal(await clipboard(page, 'copy'), '"Foo ""Bar"""\t2');
      await context.close();
    });

    test('a cell that holds a line break stays one cell', async () => {
      const { page, context, cell } = await shipsPage(viewport);
      await (await cell(1, 'fuel')).click();
      await paste(page, '"7\n8"\t9');
      const oracle = cli.importMessages(demo, 'ships', [{ number: 1, fuel: '7\n8', ammunition: 9 }], dir);
      assert.equal(oracle.status, 1);
      await expectAlert(page, oracle.errors.join('\n'));
      await context.close();
    });
  });

  describe(`entries that keep what was typed, at ${viewport.width} px`, () => {
    test('a refused value stays in the editor, selected; Esc cancels it', async () => {
      const { page, context, cell } = await shipsPage(viewport);
      await (await cell(1, 'damage')).click();
      await page.keyboard.type('300');
      await page.keyboard.press('Enter');
      await expectAlert(page, 'ships 1: damage: 300 does not fit a byte (0-255)');
      const box = (await cell(1, 'damage')).getByRole('textbox');
      assert.equal(await box.inputValue(), '300');
      assert.deepEqual(await box.evaluate((e) => [e.selectionStart, e.selectionEnd]), [0, 3]);
      // Mended, it is written.
      await page.keyboard.type('25');
      await page.keyboard.press('Enter');
      await expectText(await cell(1, 'damage'), '25');
      assert.deepEqual(await alertTexts(page), []);
      await (await cell(1, 'fuel')).click();
      await page.keyboard.type('999');
      await page.keyboard.press('Enter');
      await page.keyboard.press('Escape');
      await expectText(await cell(1, 'fuel'), ships[0].fuel);
      assert.deepEqual(await alertTexts(page), []);
      await context.close();
    });

    test("text with no key press, an input method's or the emoji picker's, starts an edit", async () => {
      const { page, context, cell } = await shipsPage(viewport);
      await (await cell(2, 'name')).click();
      await page.keyboard.insertText('日本');
      const box = (await cell(2, 'name')).getByRole('textbox');
      assert.equal(await box.inputValue(), '日本');
      await page.keyboard.press('Enter');
      const oracle = cli.importMessages(demo, 'ships', [{ number: 2, name: '日本' }], dir);
      await expectAlert(page, oracle.errors[0]);
      assert.equal(oracle.errors[0], 'ships 2: name: U+65E5 has no code page 437 glyph');
      await page.keyboard.press('Escape');
      // A composition, committed.
      await (await cell(3, 'name')).click();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Input.imeSetComposition', { text: 'ﾀ', selectionStart: 1, selectionEnd: 1 });
      await cdp.send('Input.insertText', { text: 'Ö' });
      await until(
        () => cell(3, 'name').then((c) => c.getByRole('textbox').inputValue()),
        (v) => v === 'Ö',
        'the composed text in the editor',
      );
      await page.keyboard.press('Enter');
      await expectText(await cell(3, 'name'), 'Ö');
      await expectSaved(page, { ships: [{ number: 3, name: 'Ö' }] });
      await context.close();
    });
  });

  describe(`undo that shows what it did, at ${viewport.width} px`, () => {
    test('brings forward the tab and the cells it changed, and says so', async () => {
      const { page, context, grid, cell, status } = await shipsPage(viewport);
      await (await cell(1, 'damage')).click();
      await page.keyboard.type('50');
      await page.keyboard.press('Enter');
      await showTab(page, 'Map');
      await page.keyboard.press('Control+z');
      await until(
        () => page.getByRole('tab', { name: 'Ships', exact: true }).getAttribute('aria-selected'),
        (v) => v === 'true',
        'Ships brought forward',
      );
      await expectText(status, 'Undone: ships 1 "Seiryu": damage 50 -> 0');
      await expectSelected(grid, await cell(1, 'damage'), 'the cell undone');
      await page.keyboard.press('Control+y');
      await expectText(status, 'Redone: ships 1 "Seiryu": damage 0 -> 50');
      // Several changes: the first, and how many more, all selected.
      await (await cell(2, 'fuel')).click();
      await paste(page, '1\t2\n3\t4');
      await page.getByRole('button', { name: 'Undo', exact: true }).click();
      const s2 = ships.find((s) => s.number === '2');
      await expectText(status, `Undone: ships 2 "${s2.name}": fuel 1 -> ${s2.fuel} and 3 more`);
      assert.equal((await selectedTexts(grid)).length, 4);
      await context.close();
    });

    test('on the map it moves the cursor to the cell', async () => {
      const { page, context } = await pages.demo({ viewport });
      const panel = await showTab(page, 'Map');
      const canvas = panel.getByRole('application', { name: 'Map', exact: true });
      await canvas.focus();
      for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowDown');
      await page.getByRole('button', { name: '9', exact: true }).click();
      await canvas.focus();
      await page.keyboard.press('Space');
      await showGrid(page, 'ships');
      await page.keyboard.press('Control+z');
      await until(
        () => page.getByRole('tab', { name: 'Map', exact: true }).getAttribute('aria-selected'),
        (v) => v === 'true',
        'the Map brought forward',
      );
      const was = mapCodes(demo, path.join(dir, 'DEMO.MAP'), dir)[1][3];
      await expectText(messageOf(page), `Undone: map 3,1: 9 -> ${was}`);
      await expectText(page.getByRole('status', { name: /^3,1: terrain / }), `3,1: terrain ${was}`);
      await context.close();
    });
  });
}
