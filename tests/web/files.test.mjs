// Files in and out of the page: dropped files opened as what they are, the
// header naming each file with unsaved changes, a marker that goes back
// when its drag is given up, and "Download PNG" at any scale.

import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { sameBytes } from './lib/bytes.mjs';
import { csvRows, importedCopy, morlit, scratch, writeDemo } from './lib/cli.mjs';
import {
  canvasOf,
  cellPoint,
  cellStatus,
  cliPicture,
  cliPictureImport,
  expectCell,
  importedMap,
  mapCodes,
  pngRgba,
  saveMapAs,
  setTerrain,
  setZoom,
  zoomOf,
} from './lib/map.mjs';
import {
  alertTexts,
  browserPerFile,
  cellOf,
  changeLines,
  download,
  expectAlert,
  expectText,
  messageOf,
  showGrid,
  showTab,
  typeInto,
  until,
  WIDTHS,
} from './lib/page.mjs';

const dir = scratch();
const demo = writeDemo(dir);
const demoMap = path.join(dir, 'DEMO.MAP');
const demoMapBytes = readFileSync(demoMap);
const pages = browserPerFile();

// Drops files [{name, bytes}] on the page, as a file manager does.
async function drop(page, files) {
  await page.evaluate(
    (fs) => {
      const dt = new DataTransfer();
      for (const f of fs) dt.items.add(new File([new Uint8Array(f.bytes)], f.name));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    },
    files.map((f) => ({ name: f.name, bytes: [...f.bytes] })),
  );
}

// A scenario and a map that differ from the demo's, and a picture of a map
// that differs from both, to tell what each drop opened.
const otherScenario = () => importedCopy(demo, { ships: [{ number: 1, damage: 30 }] }, dir, 'other.DAT');
const otherMap = () => {
  const codes = mapCodes(demo, demoMap, dir);
  codes[2][3] = 20;
  return importedMap(demoMap, codes, dir);
};
const picture = () => {
  const codes = mapCodes(demo, demoMap, dir);
  for (let x = 10; x < 20; x++) codes[5][x] = 14;
  const src = path.join(dir, 'painted.MAP');
  writeFileSync(src, importedMap(demoMap, codes, dir));
  const png = path.join(dir, 'painted.png');
  morlit(['map', src, '-o', png, '--scale', '2']);
  return png;
};

// The header's files as read out: each name, and its state.
async function headerFiles(page) {
  return (await page.locator('.title-line .file').innerText()).replace(/\s+/g, ' ').trim();
}

describe('dropped files open as what they are', () => {
  const cases = [
    ['a *.DAT', 'BATTLE.DAT', otherScenario, 'scenario'],
    ['a file of no known name', 'notes.txt', otherScenario, 'scenario'],
    ['a *.map in small letters', 'battle.map', otherMap, 'map'],
    ['8000 bytes of any name', 'terrain.bin', otherMap, 'map'],
    ['a *.MAP of another length', 'SHORT.MAP', () => otherMap().subarray(0, 7000), 'map'],
    ['a PNG named as a scenario', 'painted.dat', () => readFileSync(picture()), 'picture'],
  ];
  for (const [what, name, bytesOf, kind] of cases) {
    test(`${what} (${name}) opens as the ${kind === 'picture' ? 'map picture' : kind}`, async () => {
      const { page, context, errors, dialogs } = await pages.demo();
      const bytes = bytesOf();
      await drop(page, [{ name, bytes }]);
      if (kind === 'scenario') {
        await expectText(messageOf(page), `Opened ${name}, ${bytes.length} bytes.`);
        assert.equal(await headerFiles(page), `File: ${name} · Map: DEMO.MAP`);
        const saved = await download(page, 'Save as');
        assert.equal(saved.name, name);
        sameBytes(saved.bytes, bytes, 'the scenario saved');
      } else if (kind === 'map') {
        await expectText(messageOf(page), `Opened the map ${name}, ${bytes.length} bytes.`);
        assert.equal(await headerFiles(page), `File: DEMO.DAT · Map: ${name}`);
        await showTab(page, 'Map');
        const saved = await saveMapAs(page);
        assert.equal(saved.name, name);
        sameBytes(saved.bytes, bytes, 'the map saved');
      } else {
        await expectText(messageOf(page), `Read ${name} into the map.`);
        assert.equal(await headerFiles(page), 'File: DEMO.DAT · Map: DEMO.MAP — unsaved changes');
        const png = path.join(dir, 'dropped.png');
        writeFileSync(png, bytes);
        const cli = cliPictureImport(demoMap, png, dir);
        assert.equal(cli.status, 0, cli.lines.join('\n'));
        await showTab(page, 'Map');
        sameBytes((await saveMapAs(page)).bytes, cli.bytes, 'the map as morlit import reads the picture into it');
      }
      assert.deepEqual(dialogs, [], 'nothing unsaved: no question');
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test('a picture with no map open is refused with an alert, and opens nothing', async () => {
    const { page, context } = await pages.open();
    await drop(page, [{ name: 'painted.png', bytes: readFileSync(picture()) }]);
    await expectAlert(page, 'Open a map first: a picture is read into the open map.');
    assert.equal(await headerFiles(page), 'File: No scenario open');
    await context.close();
  });

  test('a scenario and a map dropped together both open; a second scenario is left, and said so', async () => {
    const { page, context } = await pages.open();
    const scenario = otherScenario();
    const map = otherMap();
    await drop(page, [
      { name: 'BOTH.MAP', bytes: map },
      { name: 'BOTH.DAT', bytes: scenario },
      { name: 'EXTRA.DAT', bytes: readFileSync(demo) },
    ]);
    await until(
      () => headerFiles(page),
      (t) => t === 'File: BOTH.DAT · Map: BOTH.MAP',
      'both files named in the header',
    );
    await expectText(
      messageOf(page),
      'Left EXTRA.DAT: one scenario, one map and one map picture are opened from a drop.',
    );
    sameBytes((await download(page, 'Save as')).bytes, scenario, 'the scenario');
    await showTab(page, 'Map');
    sameBytes((await saveMapAs(page)).bytes, map, 'the map');
    await context.close();
  });

  test("each asks before losing its own file's unsaved changes, and only those", async () => {
    const { page, context, dialogs } = await pages.demo();
    // The map painted, with the keyboard: a drop of a scenario loses nothing.
    await showTab(page, 'Map');
    await setTerrain(page, 20);
    await canvasOf(page).focus();
    await page.keyboard.press(' ');
    await expectCell(page, '0,0: terrain 20');
    await drop(page, [{ name: 'BATTLE.DAT', bytes: otherScenario() }]);
    await until(
      () => headerFiles(page),
      (t) => t === 'File: BATTLE.DAT · Map: DEMO.MAP — unsaved changes',
      'the scenario opened beside the painted map',
    );
    assert.deepEqual(dialogs, []);

    // A map dropped over it asks; "no" (the page's handler dismisses) keeps it.
    await drop(page, [{ name: 'OTHER.MAP', bytes: otherMap() }]);
    await until(
      async () => dialogs.length,
      (n) => n === 1,
      'a question before the map is replaced',
    );
    assert.deepEqual(dialogs[0], {
      type: 'confirm',
      message: 'the map has unsaved changes. Open the other file and lose them?',
    });
    assert.equal(await headerFiles(page), 'File: BATTLE.DAT · Map: DEMO.MAP — unsaved changes');
    await showTab(page, 'Map');
    await expectCell(page, '0,0: terrain 20');

    // A picture read in is one more edit, taken back by Undo: nothing to lose.
    await drop(page, [{ name: 'painted.png', bytes: readFileSync(picture()) }]);
    await expectText(messageOf(page), 'Read painted.png into the map.');
    assert.equal(dialogs.length, 1);

    // The scenario edited, a scenario dropped over it asks too.
    const grid = await showGrid(page, 'ships');
    await typeInto(page, await cellOf(grid, 'ships', 2, 'damage'), '10', 'Enter');
    await drop(page, [{ name: 'AGAIN.DAT', bytes: readFileSync(demo) }]);
    await until(
      async () => dialogs.length,
      (n) => n === 2,
      'a question before the scenario is replaced',
    );
    assert.equal(dialogs[1].message, 'BATTLE.DAT has unsaved changes. Open the other file and lose them?');
    assert.match(await headerFiles(page), /^File: BATTLE\.DAT — unsaved changes · /);
    await context.close();
  });
});

describe('the header and the title name each file with unsaved changes', () => {
  for (const [width, height] of WIDTHS) {
    test(`at ${width} px, on one line of its own height`, async () => {
      const { page, context } = await pages.demo({ viewport: { width, height } });
      const line = page.locator('.title-line');
      const height0 = (await line.boundingBox()).height;
      const expect = async (files, title) => {
        await until(
          () => headerFiles(page),
          (t) => t === files,
          `the header to read ${files}`,
        );
        assert.equal(await page.title(), title);
        const fit = await page
          .locator('.title-line .file')
          .evaluate((e) => ({ fits: e.scrollWidth <= e.clientWidth, shown: e.checkVisibility() }));
        assert.deepEqual(fit, { fits: true, shown: true }, `${files}: whole, not cut`);
        assert.equal((await line.boundingBox()).height, height0, `${files}: the line keeps its height`);
      };
      await expect('File: DEMO.DAT · Map: DEMO.MAP', 'DEMO.DAT, DEMO.MAP — MORLIT');

      // A map cell painted with the pointer: the map alone unsaved.
      await showTab(page, 'Map');
      await setTerrain(page, 20);
      await page.locator('.map-scroll').scrollIntoViewIfNeeded();
      const p = await cellPoint(page, 3, 2);
      await page.mouse.click(p.x, p.y);
      await expect('File: DEMO.DAT · Map: DEMO.MAP — unsaved changes', '* DEMO.DAT, DEMO.MAP — MORLIT');
      assert.equal(
        await page.locator('.map-file').evaluate((e) => e.textContent),
        'Map: DEMO.MAP — unsaved changes',
        'the Map tab says so too',
      );

      const grid = await showGrid(page, 'ships');
      await typeInto(page, await cellOf(grid, 'ships', 1, 'damage'), '30', 'Enter');
      await expect(
        'File: DEMO.DAT — unsaved changes · Map: DEMO.MAP — unsaved changes',
        '* DEMO.DAT, DEMO.MAP — MORLIT',
      );

      await showTab(page, 'Map');
      await saveMapAs(page);
      await expect('File: DEMO.DAT — unsaved changes · Map: DEMO.MAP', '* DEMO.DAT, DEMO.MAP — MORLIT');

      // Undo takes the scenario back to the file as opened: nothing unsaved.
      await page.keyboard.press('Control+z');
      await expect('File: DEMO.DAT · Map: DEMO.MAP', 'DEMO.DAT, DEMO.MAP — MORLIT');
      await context.close();
    });
  }
});

describe('a marker given up goes back, and nothing is written', () => {
  const base = () => csvRows(demo, 'bases').find((r) => r.number === '1');

  // The cell the cell cursor is drawn on.
  async function cursorCell(page) {
    const z = await zoomOf(page);
    const c = await canvasOf(page).boundingBox();
    const k = await page.locator('.map-cursor').boundingBox();
    return `${Math.round((k.x - c.x) / z)},${Math.round((k.y - c.y) / z)}`;
  }

  async function expectNothingMoved(page) {
    const b = base();
    await expectText(messageOf(page), 'The marker was not moved.');
    assert.equal(await cursorCell(page), `${b.x},${b.y}`, 'the cursor back on the marker');
    assert.equal(await page.getByRole('button', { name: 'Undo', exact: true }).isDisabled(), true, 'no edit');
    assert.deepEqual(await changeLines(page), []);
    const grid = await showGrid(page, 'bases');
    await expectText(await cellOf(grid, 'bases', 1, 'x'), b.x);
    await expectText(await cellOf(grid, 'bases', 1, 'y'), b.y);
    sameBytes((await download(page, 'Save as')).bytes, readFileSync(demo), 'the scenario as opened');
    await showTab(page, 'Map');
    sameBytes((await saveMapAs(page)).bytes, demoMapBytes, 'the map as opened');
  }

  // Base 1's marker pressed on and dragged by (dx, dy) cells, not let go.
  async function grabBase(page, dx, dy) {
    await showTab(page, 'Map');
    const b = base();
    const from = await cellPoint(page, Number(b.x), Number(b.y));
    const z = await zoomOf(page);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x + z * dx, from.y + z * dy);
    return { b, from, z };
  }

  for (const [width, height] of WIDTHS) {
    test(`dragged off the map, at ${width} px`, async () => {
      const { page, context, errors } = await pages.demo({ viewport: { width, height } });
      const { b } = await grabBase(page, 3, 0);
      const ghost = page.locator('.map-ghost');
      assert.equal(await ghost.isVisible(), true, 'the ghost follows the pointer on the map');
      // Above the map's box: the "Cell" line.
      const box = await page.locator('.map-scroll').boundingBox();
      await page.mouse.move(box.x + 20, box.y - 10);
      assert.equal(await ghost.isVisible(), false, 'off the map, no ghost: it would go back');
      await page.mouse.up();
      // The pointer over no cell: "Cell" names the cursor's, the marker's.
      assert.match((await cellStatus(page).innerText()).trim(), new RegExp(`^${b.x},${b.y}: terrain \\d+; bases 1 `));
      await expectNothingMoved(page);
      assert.deepEqual(errors, []);
      await context.close();
    });

    test(`a drag ended with Esc, at ${width} px, writes nothing where the pointer is let go`, async () => {
      const { page, context, errors } = await pages.demo({ viewport: { width, height } });
      const { from, z } = await grabBase(page, 2, 1);
      await page.keyboard.press('Escape');
      assert.equal(await page.locator('.map-ghost').isVisible(), false);
      await page.mouse.move(from.x + z * 4, from.y + z);
      await page.mouse.up();
      await expectNothingMoved(page);
      assert.deepEqual(await alertTexts(page), []);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

describe('"Download PNG" at the chosen scale', () => {
  const scale = (page) => page.getByLabel('Scale', { exact: true });

  test("the scale is the zoom's until one is chosen, and its options are 1 to 16", async () => {
    const { page, context } = await pages.demo();
    await openDemoMapShown(page);
    assert.equal(await scale(page).inputValue(), '8');
    const options = await scale(page)
      .locator('option')
      .evaluateAll((os) => os.map((o) => [o.value, o.textContent]));
    assert.deepEqual(options, [
      ['1', '1, for painting'],
      ...Array.from({ length: 15 }, (_, i) => [String(i + 2), String(i + 2)]),
    ]);
    await setZoom(page, 12);
    assert.equal(await scale(page).inputValue(), '12', 'it follows the zoom');
    await scale(page).selectOption('3');
    await setZoom(page, 4);
    assert.equal(await scale(page).inputValue(), '3', 'chosen, it stays');
    await context.close();
  });

  // Each picture's pixels against `morlit map --scale S`'s; the scale picked
  // with the keyboard or the mouse, at a desk's width or a phone's.
  const cases = [
    [1, 'keyboard', 1280],
    [5, 'mouse', 1280],
    [16, 'mouse', 390],
    [2, 'keyboard', 390],
  ];
  for (const [s, how, width] of cases) {
    test(`scale ${s}, picked with the ${how} at ${width} px, is morlit map --scale ${s}, pixel for pixel`, async () => {
      const { page, context, errors } = await pages.demo({ viewport: { width, height: 844 } });
      await openDemoMapShown(page);
      let d;
      if (how === 'keyboard') {
        await scale(page).focus();
        // From 8, a closed list steps with the arrow keys.
        for (let i = 8; i > s; i--) await page.keyboard.press('ArrowUp');
        assert.equal(await scale(page).inputValue(), String(s));
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Download PNG', 'the button next');
        [d] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
      } else {
        await scale(page).selectOption(String(s));
        [d] = await Promise.all([
          page.waitForEvent('download'),
          page.getByRole('button', { name: 'Download PNG', exact: true }).click(),
        ]);
      }
      assert.equal(d.suggestedFilename(), 'DEMO.png');
      const got = pngRgba(readFileSync(await d.path()));
      const want = cliPicture(dir, demoMap, s);
      assert.deepEqual([got.width, got.height], [100 * s, 80 * s]);
      sameBytes(got.rgba, want.rgba, `scale ${s}`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

async function openDemoMapShown(page) {
  const panel = await showTab(page, 'Map');
  await expectText(panel.locator('.map-name'), 'DEMO.MAP');
}
