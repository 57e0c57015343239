// Nothing moves under the pointer: through edits, refusals, warnings,
// pastes, map strokes and marker moves, every part of the page keeps its
// place and its height, at a desk's width and at a phone's; and messages
// keep their bounds, whatever they quote or list.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';
import { csvRows, importMessages, scratch, writeDemo } from './lib/cli.mjs';
import {
  canvasOf,
  cellPoint,
  cellStatus,
  importedMap,
  mapCodes,
  openDemoMap,
  saveMapAs,
  setTerrain,
} from './lib/map.mjs';
import {
  alertTexts,
  boundedLines,
  browserPerFile,
  expectAlert,
  expectSelected,
  messageOf,
  paste,
  until,
  WIDTHS,
} from './lib/page.mjs';

const dir = scratch();
const demo = writeDemo(dir);
const demoMap = path.join(dir, 'DEMO.MAP');
const pages = browserPerFile();

// Where the parts of the page are, and how far their boxes are scrolled.
async function layout(page, { map = false } = {}) {
  const box = async (locator) => {
    const b = await locator.boundingBox();
    return b && { x: Math.round(b.x), y: Math.round(b.y), w: Math.round(b.width), h: Math.round(b.height) };
  };
  const parts = {
    header: await box(page.getByRole('banner')),
    messageLine: await box(page.locator('#messages')),
    toolbar: await box(page.locator('.toolbar')),
    count: await box(page.getByRole('status', { name: 'Check summary', exact: true })),
    tabs: await box(page.getByRole('tablist')),
    scrolled: await page.evaluate(() => [window.scrollX, window.scrollY]),
  };
  if (map) {
    const canvas = canvasOf(page);
    parts.canvas = await box(canvas);
    parts.cell = await box(cellStatus(page));
    parts.mapScroll = await canvas.evaluate((c) => {
      const s = c.parentElement.parentElement;
      return [s.scrollLeft, s.scrollTop];
    });
  } else {
    const grid = page.getByRole('grid', { name: 'ships', exact: true });
    parts.grid = await box(grid.locator('..'));
    parts.gridScroll = await grid.evaluate((g) => [g.parentElement.scrollLeft, g.parentElement.scrollTop]);
  }
  return parts;
}

async function expectStill(page, before, what, opts) {
  const now = await layout(page, opts);
  for (const [part, was] of Object.entries(before)) {
    assert.deepEqual(now[part], was, `${what}: ${part} moved`);
  }
}

// The import's message for a value, with the value cut as the page cuts a
// quoted value: 200 characters, the last an ellipsis.
const cut = (value) => ([...value].length > 200 ? `${[...value].slice(0, 199).join('')}…` : value);

for (const [width, height] of WIDTHS) {
  describe(`at ${width} x ${height}`, () => {
    test('the grid and the page stay put through edits, refusals, warnings and pastes', async () => {
      const { page, context, errors, cell } = await pages.table('ships', { viewport: { width, height } });
      await (await cell(2, 'damage')).click();
      let before = await layout(page);

      await page.keyboard.type('30');
      await page.keyboard.press('Enter');
      await expectStill(page, before, 'an edit');

      await page.keyboard.press('ArrowUp');
      await page.keyboard.type('300');
      await page.keyboard.press('Enter');
      await until(
        () => alertTexts(page),
        (ts) => ts.length === 1,
        'the refusal',
      );
      await expectStill(page, before, 'a refusal');
      await page.keyboard.press('Escape');
      await expectStill(page, before, 'the refusal cancelled');

      await page.keyboard.type('251');
      await page.keyboard.press('Enter');
      await until(
        () => messageOf(page).innerText(),
        (t) => t.includes('251'),
        'the warning',
      );
      await expectStill(page, before, 'a warning');

      // A hundred rows, each written with a warning for each cell. (A click
      // scrolls the grid to its cell as a person would: things are where
      // they are after it.)
      await (await cell(1, 'fuel')).click();
      before = await layout(page);
      const rows = Array.from({ length: 100 }, () => '251\t251').join('\n');
      const oracle = importMessages(
        demo,
        'ships',
        Array.from({ length: 100 }, (_, i) => ({ number: i + 1, fuel: 251, ammunition: 251 })),
        dir,
      );
      assert.equal(oracle.status, 0);
      assert.ok(oracle.warnings.length > 5);
      const status = messageOf(page);
      const shown = boundedLines(oracle.warnings).join('\n');
      await paste(page, rows);
      await until(
        async () => (await status.innerText()).trim(),
        (t) => t === shown,
        'five warnings and how many more',
      );
      await expectStill(page, before, 'a paste with warnings');
      // Esc clears the list and leaves the focus in the grid.
      const focused = () =>
        page.evaluate(() => document.activeElement?.closest('[role="row"]')?.getAttribute('aria-rowindex'));
      assert.equal(await focused(), '2');
      await page.keyboard.press('Escape');
      await until(
        async () => (await status.innerText()).trim(),
        (t) => t === '',
        'Esc clears the list',
      );
      assert.equal(await focused(), '2', 'Esc leaves the focus where it was');
      await expectStill(page, before, 'the list cleared');

      // Every warning, in a box that scrolls within the page; gone with Esc,
      // the focus back in the grid.
      await page.getByRole('button', { name: 'Undo', exact: true }).click();
      await (await cell(1, 'fuel')).click();
      await paste(page, rows);
      await until(
        async () => (await status.innerText()).trim(),
        (t) => t === shown,
        'the warnings again',
      );
      await page.getByRole('button', { name: 'Show all', exact: true }).click();
      const all = page.locator('.note-all');
      await until(
        () => all.locator('li').count(),
        (n) => n === oracle.warnings.length,
        'every warning listed',
      );
      const box = await all.boundingBox();
      assert.ok(box.y + box.height <= height, `the list of every warning fits the window: ${JSON.stringify(box)}`);
      await expectStill(page, before, 'every warning shown');
      await page.keyboard.press('Escape');
      await until(
        async () => (await status.innerText()).trim(),
        (t) => t === '',
        'Esc clears the whole list',
      );
      assert.equal(await focused(), '2', 'the focus back in the grid');
      await expectStill(page, before, 'the whole list cleared');

      // A name of 105 000 characters: the alert quotes 200 of them.
      const long = 'N'.repeat(105000);
      await (await cell(1, 'name')).click();
      before = await layout(page);
      await paste(page, long);
      const refused = importMessages(demo, 'ships', [{ number: 1, name: long }], dir);
      assert.equal(refused.status, 1);
      const want = refused.errors[0].replace(JSON.stringify(long), JSON.stringify(cut(long)));
      assert.notEqual(want, refused.errors[0]);
      await expectAlert(page, want);
      const alertBox = await page.getByRole('alert').filter({ hasText: 'characters long' }).boundingBox();
      assert.ok(alertBox.height <= height * 0.4, `the alert is ${alertBox.height} px tall`);
      await expectStill(page, before, 'a long refused name');
      await page.getByRole('button', { name: 'Dismiss', exact: true }).click();
      assert.deepEqual(await alertTexts(page), []);
      await expectStill(page, before, 'the alert dismissed');
      assert.deepEqual(errors, []);
      await context.close();
    });

    test('a row half out of view, clicked or double-clicked, stays under the pointer and is the one selected or edited', async () => {
      const { page, context, errors, grid } = await pages.table('ships', { viewport: { width, height } });
      // The grid's box in the window, scrolled until a row is cut in half
      // by its bottom edge; the point is in that row's damage cell, in what
      // is shown of it (at 390 px the column is cut by the right edge too).
      const damage = grid.getByRole('columnheader', { name: 'damage', exact: true });
      const { index, column, x, y } = await damage.evaluate((th) => {
        const g = th.closest('[role="grid"]');
        const box = g.parentElement;
        box.scrollIntoView({ block: 'end' });
        const h = g.querySelector('[role="row"]').getBoundingClientRect().height;
        const n = Math.ceil(box.clientHeight / h) + 5;
        box.scrollTop = n * h - box.clientHeight + h / 2;
        const b = box.getBoundingClientRect();
        const t = th.getBoundingClientRect();
        return {
          index: n + 1,
          column: Array.prototype.indexOf.call(th.parentElement.children, th),
          x: (t.left + Math.min(t.right, b.left + box.clientLeft + box.clientWidth)) / 2,
          y: b.top + box.clientTop + box.clientHeight - h / 4,
        };
      });
      const target = grid.locator(`[role="row"][aria-rowindex="${index}"] [role="gridcell"]`).nth(column);
      await target.waitFor();
      const before = await layout(page);

      // Held a moment and moved by a pixel, as a hand does.
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      await page.mouse.move(x, y + 1);
      await page.mouse.up();
      await expectStill(page, before, 'a click on a row half out of view');
      await expectSelected(grid, target, `ships row ${index - 1}'s damage`);

      await page.mouse.dblclick(x, y);
      const editor = grid.locator(`[role="row"][aria-rowindex="${index}"] .cell-editor`);
      await until(
        () => editor.count(),
        (n) => n === 1,
        `the editor in ships row ${index - 1}`,
      );
      assert.equal(await editor.getAttribute('aria-label'), `ships ${index - 1} damage`);
      assert.deepEqual(errors, []);
      await context.close();
    });

    test('the map stays put through strokes and marker moves, and a stroke paints its row', async () => {
      const { page, context, errors } = await pages.open({ viewport: { width, height } });
      await openDemoMap(page);
      // A base away from the map's edges, whose name the "Cell" readout
      // names without growing a line.
      const base = csvRows(demo, 'bases').find((b) => Number(b.x) > 12 && Number(b.x) < 88 && Number(b.y) < 78);
      const x = Number(base.x);
      const y = Number(base.y);
      await setTerrain(page, 9);
      // The map's box scrolled to the base and the window to the map; from
      // here on only the pointer moves.
      const centre = await cellPoint(page, x, y);
      await page.evaluate((top) => window.scrollBy(0, top - 300), centre.y);
      const canvas = canvasOf(page);
      const origin = await canvas.boundingBox();
      const at = (cx, cy) => ({ x: origin.x + (cx + 0.5) * 8, y: origin.y + (cy + 0.5) * 8 });
      let before = await layout(page, { map: true });

      const readout = cellStatus(page);
      await page.mouse.move(at(x, y).x, at(x, y).y);
      await until(
        () => readout.getAttribute('aria-label'),
        (t) => t.includes(`bases ${base.number} `),
        'the readout names the base',
      );
      assert.equal(await readout.getAttribute('title'), await readout.getAttribute('aria-label'));
      await expectStill(page, before, 'the readout naming a base', { map: true });

      // A stroke along the base's row, over the base's cell.
      await page.mouse.move(at(x - 5, y).x, at(x - 5, y).y);
      await page.mouse.down();
      for (let cx = x - 4; cx <= x + 5; cx++) {
        await page.mouse.move(at(cx, y).x, at(cx, y).y);
        await expectStill(page, before, `the stroke at ${cx},${y}`, { map: true });
      }
      await page.mouse.up();
      await expectStill(page, before, 'the stroke ended', { map: true });
      const codes = mapCodes(demo, demoMap, dir);
      for (let cx = x - 5; cx <= x + 5; cx++) codes[y][cx] = 9;
      const expected = importedMap(demoMap, codes, dir);
      const { bytes } = await saveMapAs(page);
      assert.ok(Buffer.from(bytes).equals(expected), 'the stroke painted exactly its row');
      // The button's click scrolled the window to it, as a person would.
      await page.evaluate((top) => window.scrollTo(0, top), before.scrolled[1]);
      before = await layout(page, { map: true });

      // The base's marker dragged down a row.
      await page.mouse.move(at(x, y).x, at(x, y).y);
      await page.mouse.down();
      await page.mouse.move(at(x, y + 1).x, at(x, y + 1).y, { steps: 3 });
      await page.mouse.up();
      await until(
        () => readout.getAttribute('aria-label'),
        (t) => t.startsWith(`${x},${y + 1}: `) && t.includes(`bases ${base.number} `),
        'the base moved',
      );
      await expectStill(page, before, 'a marker moved', { map: true });
      assert.deepEqual(await alertTexts(page), []);
      assert.deepEqual(errors, []);
      await context.close();
    });
  });
}
