// The keys: the list of them that "?" or a button opens, and where the keys
// go, shown by a ring however the focus got there.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { csvRows, scratch, writeDemo } from './lib/cli.mjs';
import { canvasOf, cellPoint } from './lib/map.mjs';
import { browserPerFile, cellOf, cellText, expectSelected, showGrid, showTab, WIDTHS } from './lib/page.mjs';

const dir = scratch();
const demo = writeDemo(dir);
const pages = browserPerFile();

const dialogOf = (page) => page.getByRole('dialog', { name: 'Keyboard shortcuts', exact: true });
const focusedIs = (locator) => locator.evaluate((e) => e === document.activeElement);

// Each table of the dialog: its caption, and its rows as [keys, what].
async function listed(page) {
  return dialogOf(page)
    .getByRole('table')
    .evaluateAll((ts) =>
      ts.map((t) => [
        t.caption.textContent,
        [...t.tBodies[0].rows].map((r) => [...r.cells].map((c) => c.textContent.replace(/\s+/g, ' ').trim())),
      ]),
    );
}

describe('the list of keys', () => {
  test('lists every place with its keys, those the lead adds too, each as it is pressed', async () => {
    const { page, context } = await pages.demo();
    await page.getByRole('button', { name: 'Keyboard shortcuts', exact: true }).click();
    const tables = new Map(await listed(page));
    assert.deepEqual(
      [...tables.keys()],
      ['Anywhere', 'Tabs', 'A table', 'Editing a cell', 'The map', 'Check', 'Dialogs'],
    );
    const has = (where, keys, what) =>
      assert.ok(
        tables.get(where).some(([k, w]) => k === keys && w === what),
        `${where}: ${keys} ${what} in ${JSON.stringify(tables.get(where))}`,
      );
    for (const [where, keys, what] of [
      ['Anywhere', 'Ctrl+S', 'Save the scenario'],
      ['Anywhere', 'Ctrl+Y or Ctrl+Shift+Z', 'Redo'],
      ['Anywhere', 'Ctrl+F', 'Find'],
      ['Anywhere', 'Ctrl+G', 'Go to a record'],
      ['Anywhere', '?', 'This list of keys'],
      ['Tabs', 'Left or Right', 'The previous or the next tab'],
      ['A table', 'Enter or F2', 'Edit the cell as it stands'],
      ['A table', 'Delete or Backspace', 'Clear the selected cells'],
      ['A table', 'Ctrl+X', 'Cut'],
      ['A table', 'Ctrl+D', 'Fill down'],
      ['A table', 'Ctrl+R', 'Fill right'],
      ['A table', 'Enter', 'On a column header: sort by that column'],
      ['Editing a cell', 'Shift+Tab', 'Write the value and go left'],
      ['The map', 'Space', "Paint the cursor's cell in the terrain"],
      ['Check', 'Enter or Space', "Go to the finding's cell"],
    ])
      has(where, keys, what);
    // The header row of each names its columns.
    assert.deepEqual(
      await dialogOf(page).getByRole('columnheader').allInnerTexts(),
      Array.from({ length: tables.size }, () => ['Key', 'What it does']).flat(),
    );
    await context.close();
  });

  for (const [width, height] of WIDTHS) {
    test(`at ${width} px: "?" on a selected cell opens it, edits nothing, and Esc gives the focus back`, async () => {
      const { page, context, errors } = await pages.demo({ viewport: { width, height } });
      const grid = await showGrid(page, 'ships');
      const cell = await cellOf(grid, 'ships', 1, 'damage');
      const before = await cellText(cell);
      await cell.click();
      await page.keyboard.press('?');
      const dialog = dialogOf(page);
      await dialog.waitFor();
      assert.equal(await focusedIs(dialog.getByRole('button', { name: 'Close', exact: true })), true);
      // It fits the window; its list scrolls within it, to its last table.
      const box = await dialog.boundingBox();
      assert.ok(
        box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height,
        JSON.stringify(box),
      );
      const last = dialog.getByRole('table').last();
      await last.scrollIntoViewIfNeeded();
      assert.equal(await last.isVisible(), true);
      assert.deepEqual(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), true);

      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'hidden' });
      assert.equal(await focusedIs(cell), true, 'the focus back on the cell');
      await expectSelected(grid, cell, 'the cell');
      assert.equal(await grid.getByRole('textbox').count(), 0, 'no edit was started');
      assert.equal(await cellText(cell), before);
      assert.deepEqual(errors, []);
      await context.close();
    });

    test(`at ${width} px: the button opens it with the keyboard or the mouse, and the focus goes back to it`, async () => {
      const { page, context } = await pages.demo({ viewport: { width, height } });
      const button = page.getByRole('button', { name: 'Keyboard shortcuts', exact: true });
      const close = dialogOf(page).getByRole('button', { name: 'Close', exact: true });
      await button.focus();
      await page.keyboard.press('Enter');
      await dialogOf(page).waitFor();
      await page.keyboard.press('Enter'); // on "Close"
      await dialogOf(page).waitFor({ state: 'hidden' });
      assert.equal(await focusedIs(button), true);
      await button.click();
      await close.click();
      await dialogOf(page).waitFor({ state: 'hidden' });
      assert.equal(await focusedIs(button), true);
      await context.close();
    });
  }

  test('"?" typed in a text box is a character: in the cell editor and in "Terrain"', async () => {
    const { page, context } = await pages.demo();
    const grid = await showGrid(page, 'ships');
    const name = await cellOf(grid, 'ships', 1, 'name');
    await name.click();
    await page.keyboard.press('F2');
    await page.keyboard.press('?');
    assert.equal(await grid.getByRole('textbox').inputValue(), 'Seiryu?');
    assert.equal(await dialogOf(page).isVisible(), false);
    await page.keyboard.press('Escape');
    await showTab(page, 'Map');
    await page.getByLabel('Terrain', { exact: true }).focus();
    await page.keyboard.press('?');
    assert.equal(await dialogOf(page).isVisible(), false);
    await context.close();
  });
});

describe('the focused map shows a ring', () => {
  // The outline of the map's box, where the canvas's own would be cut off.
  const ring = (page) =>
    page.locator('.map-scroll').evaluate((e) => {
      const s = getComputedStyle(e);
      return s.outlineStyle === 'none' ? 'none' : `${s.outlineStyle} ${s.outlineWidth}`;
    });

  for (const [width, height] of WIDTHS) {
    test(`at ${width} px, focused by the keyboard and by a click alike`, async () => {
      const { page, context } = await pages.demo({ viewport: { width, height } });
      await showTab(page, 'Map');
      assert.equal(await ring(page), 'none');
      // First by a click, before any key was pressed, on a cell with a
      // marker (which moves nothing): the focus came by the pointer, and
      // still shows.
      const b = csvRows(demo, 'bases').find((r) => r.number === '1');
      const p = await cellPoint(page, Number(b.x), Number(b.y));
      await page.mouse.click(p.x, p.y);
      assert.equal(await focusedIs(canvasOf(page)), true);
      assert.equal(await canvasOf(page).evaluate((c) => c.matches(':focus-visible')), true);
      assert.equal(await ring(page), 'solid 2px');
      // Away with the mouse (a click on the page's heading), then back with
      // Tab from the control before it.
      await page.getByRole('heading', { name: 'MORLIT', exact: true }).click();
      assert.equal(await focusedIs(canvasOf(page)), false);
      assert.equal(await ring(page), 'none');
      await page.getByLabel('Show markers', { exact: true }).focus();
      await page.keyboard.press('Tab');
      assert.equal(await focusedIs(canvasOf(page)), true);
      assert.equal(await ring(page), 'solid 2px');
      await context.close();
    });
  }
});
