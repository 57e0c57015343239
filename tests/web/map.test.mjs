// The "Map" tab against the command line: its pictures against `morlit map`,
// its painted and moved cells against `morlit import` into a copy, its
// pictures read in against `morlit import P.png --map`.

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import AxeBuilder from '@axe-core/playwright';
import { sameBytes } from './lib/bytes.mjs';
import { copy, csvRows, importedCopy, importValues, morlit, morlitRun, repo, scratch, writeDemo } from './lib/cli.mjs';
import {
  canvasOf,
  canvasPixels,
  cellPoint,
  cellStatus,
  chooseTool,
  cliPicture,
  cliPictureImport,
  dragCells,
  encode,
  expectCell,
  HEIGHT,
  importedMap,
  mapCodes,
  openDemoMap,
  pngRgba,
  saveMapAs,
  setTerrain,
  setZoom,
  WIDTH,
  zoomOf,
} from './lib/map.mjs';
import {
  alertTexts,
  browserPerFile,
  cellOf,
  cellText,
  changeLines,
  checkPanel,
  download,
  expectAlertLines,
  expectText,
  messageOf,
  openFile,
  showGrid,
  showTab,
  until,
  WIDTHS,
} from './lib/page.mjs';

const dir = scratch();
const demo = writeDemo(dir);
const demoMap = path.join(dir, 'DEMO.MAP');
const demoMapBytes = readFileSync(demoMap);
const codes = () => mapCodes(demo, demoMap, dir);

const pages = browserPerFile();

const write = (name, bytes) => {
  const f = path.join(dir, name);
  writeFileSync(f, bytes);
  return f;
};

function samePixels(actual, expected, what) {
  assert.equal(actual.length, expected.length, `${what}: size`);
  const at = actual.findIndex((b, i) => b !== expected[i]);
  assert.equal(at, -1, `${what}: first different pixel ${Math.floor(at / 4)}`);
}

describe("the picture is morlit map's", () => {
  for (const z of [2, 8, 16]) {
    test(`"Download PNG" at zoom ${z} is morlit map --scale ${z}, pixel for pixel`, async () => {
      const { page, context, errors } = await pages.open();
      await openDemoMap(page);
      await setZoom(page, z);
      const d = await download(page, 'Download PNG');
      const got = pngRgba(d.bytes);
      const want = cliPicture(dir, demoMap, z);
      assert.deepEqual([got.width, got.height], [WIDTH * z, HEIGHT * z]);
      samePixels(got.rgba, want.rgba, `zoom ${z}`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test("the canvas at zoom 4 without markers, and at 8 with them, is morlit map's picture", async () => {
    const { page, context } = await pages.open();
    await openDemoMap(page);
    assert.equal(await page.getByLabel('Show markers', { exact: true }).isChecked(), true, 'markers show at first');
    await setZoom(page, 8);
    samePixels(await canvasPixels(page), cliPicture(dir, demoMap, 8, demo).rgba, 'zoom 8 with markers');
    await page.getByLabel('Show markers', { exact: true }).uncheck();
    await setZoom(page, 4);
    samePixels(await canvasPixels(page), cliPicture(dir, demoMap, 4).rgba, 'zoom 4 without markers');
    await context.close();
  });

  test('"Download SVG" is morlit map --scenario\'s, and "Download palette" morlit palette\'s', async () => {
    const { page, context } = await pages.open();
    await openDemoMap(page);
    const svg = await download(page, 'Download SVG');
    // The title is the map's name as given: run where the files are.
    assert.equal(morlitRun(['map', 'DEMO.MAP', '--scenario', 'DEMO.DAT', '-o', 'DEMO.svg'], { cwd: dir }).status, 0);
    assert.ok(
      svg.bytes.toString('utf8') === readFileSync(path.join(dir, 'DEMO.svg'), 'utf8'),
      "the SVG is morlit map's",
    );
    const gpl = await download(page, 'Download palette');
    assert.equal(gpl.name, 'morlit-terrain.gpl');
    const gplPath = path.join(dir, 'p.gpl');
    const r = morlitRun(['palette', '-o', gplPath]);
    const want = r.status === 0 && r.stdout === '' ? readFileSync(gplPath, 'utf8') : morlit(['palette']);
    assert.equal(gpl.bytes.toString('utf8'), want);
    await context.close();
  });
});

describe('the Cell status', () => {
  test('names the terrain and what stands on the cell, as the text export heads it', async () => {
    const { page, context } = await pages.open();
    await openDemoMap(page);
    await expectCell(page, `0,0: terrain ${codes()[0][0]}`);
    const bases = csvRows(demo, 'bases');
    const tfs = csvRows(demo, 'task_forces');
    const heading = (region, n) =>
      morlit(['export', '--format', 'text', '--region', region, demo])
        .split('\n')
        .find((l) => l.startsWith(`${region} ${n} `) || l === `${region} ${n}`);
    const taken = new Set([...bases, ...tfs].map((r) => `${r.x},${r.y}`));
    const alone = (rows) =>
      rows.find(
        (r) =>
          [...bases, ...tfs].filter((o) => o.x === r.x && o.y === r.y).length === 1 &&
          Number(r.x) < WIDTH &&
          Number(r.y) < HEIGHT,
      );
    const map = codes();
    for (const [region, rows] of [
      ['bases', bases],
      ['task_forces', tfs],
    ]) {
      const r = alone(rows);
      assert.ok(r && taken.has(`${r.x},${r.y}`), `a ${region} record alone on its cell`);
      const p = await cellPoint(page, Number(r.x), Number(r.y));
      await page.mouse.move(p.x, p.y);
      await expectCell(page, `${r.x},${r.y}: terrain ${map[r.y][r.x]}; ${heading(region, r.number)}`);
    }
    await context.close();
  });
});

describe('painting', () => {
  for (const [width, height] of WIDTHS) {
    test(`at ${width} px, the arrow keys move among the terrain colours as they are laid out`, async () => {
      const { page, context } = await pages.open({ viewport: { width, height } });
      await openDemoMap(page);
      const swatches = page.getByRole('group', { name: 'Terrain colours', exact: true }).getByRole('button');
      const place = () =>
        page.evaluate(() => {
          const r = document.activeElement.getBoundingClientRect();
          return [Math.round(r.x), Math.round(r.y)];
        });
      await swatches.first().focus();
      const [x0, y0] = await place();
      await page.keyboard.press('ArrowDown');
      const [x1, y1] = await place();
      assert.equal(x1, x0, 'down stays in the column');
      assert.ok(y1 > y0 && y1 - y0 < 30, `down goes to the next row: ${y0} to ${y1}`);
      await page.keyboard.press('ArrowUp');
      assert.deepEqual(await place(), [x0, y0], 'up comes back');
      await context.close();
    });
  }

  // Each case: what to do on the page, and the cells it must give.
  const cases = [
    {
      name: 'a pencil stroke',
      tool: 'Pencil',
      code: 7,
      act: (page) => dragCells(page, { x: 3, y: 5 }, { x: 9, y: 5 }),
      cells: () => Array.from({ length: 7 }, (_, i) => [3 + i, 5]),
    },
    {
      name: 'a rectangle',
      tool: 'Rectangle',
      code: 12,
      act: async (page) => {
        const a = await cellPoint(page, 30, 2);
        await page.mouse.move(a.x, a.y);
        await page.mouse.down();
        const z = 8;
        await page.mouse.move(a.x + 6 * z, a.y + 6 * z, { steps: 6 }); // past the corner, then back
        await page.mouse.move(a.x + 4 * z, a.y + 4 * z, { steps: 2 });
        await page.mouse.up();
      },
      cells: () => {
        const out = [];
        for (let y = 2; y <= 6; y++) for (let x = 30; x <= 34; x++) out.push([x, y]);
        return out;
      },
    },
    {
      name: 'a fill',
      tool: 'Fill',
      code: 3,
      act: async (page) => {
        const p = await cellPoint(page, 1, 1);
        await page.mouse.click(p.x, p.y);
      },
      // The 4-connected cells of the clicked cell's code, found here afresh.
      cells: () => {
        const map = codes();
        const want = map[1][1];
        const seen = new Set(['1,1']);
        const todo = [[1, 1]];
        const out = [];
        while (todo.length) {
          const [x, y] = todo.pop();
          out.push([x, y]);
          for (const [nx, ny] of [
            [x + 1, y],
            [x - 1, y],
            [x, y + 1],
            [x, y - 1],
          ]) {
            if (nx < 0 || ny < 0 || nx >= WIDTH || ny >= HEIGHT || seen.has(`${nx},${ny}`) || map[ny][nx] !== want)
              continue;
            seen.add(`${nx},${ny}`);
            todo.push([nx, ny]);
          }
        }
        return out;
      },
    },
  ];

  for (const c of cases) {
    test(`${c.name} saves what morlit import writes for its cells, shows in Changes, and undoes as one step`, async () => {
      const { page, context, errors } = await pages.open();
      await openDemoMap(page);
      const cells = c.cells();
      const map = codes();
      for (const [x, y] of cells) map[y][x] = c.code;
      const expected = importedMap(demoMap, map, dir);
      assert.notDeepEqual(expected, demoMapBytes, 'the case changes the map');

      await chooseTool(page, c.tool);
      await setTerrain(page, c.code);
      await c.act(page);
      const saved = await saveMapAs(page);
      assert.equal(saved.name, 'DEMO.MAP');
      sameBytes(saved.bytes, expected, c.name);

      // Saved now: Changes is empty of it. Undo is one step back to the demo's map.
      await showTab(page, 'Map');
      await page.getByRole('button', { name: 'Undo', exact: true }).click();
      const expectedPath = write('painted.MAP', expected);
      const diff = morlit(['diff', '--map', expectedPath, demoMap], [0, 1]).split('\n').filter(Boolean);
      await until(
        () => changeLines(page),
        (ls) => JSON.stringify(ls) === JSON.stringify(diff),
        'Changes to list the undone cells',
      );
      await showTab(page, 'Map');
      sameBytes((await saveMapAs(page)).bytes, demoMapBytes, `${c.name} undone`);
      assert.equal(await page.getByRole('button', { name: 'Undo', exact: true }).isDisabled(), true, 'one undo step');
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test("Space paints the cursor's cell, a code above 55 with the import's warning as a status", async () => {
    const { page, context } = await pages.open();
    await openDemoMap(page);
    await page.getByLabel('Terrain', { exact: true }).fill('77');
    await canvasOf(page).focus();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    await expectCell(page, `1,1: terrain ${codes()[1][1]}`);
    await page.keyboard.press(' ');
    await expectCell(page, '1,1: terrain 77');

    const map = codes();
    map[1][1] = 77;
    const copyPath = copy(demoMap, path.join(dir, 'warn.MAP'));
    const csv = write('map.csv', `${map.map((r) => r.join(',')).join('\n')}\n`);
    const r = morlitRun(['import', csv, '--map', copyPath, '--no-backup']);
    const warning = r.stderr.trim().replace(/^warning: [^:]*: line \d+: /, '');
    await expectText(messageOf(page), warning, 'the warning');
    assert.deepEqual(await alertTexts(page), []);
    sameBytes((await saveMapAs(page)).bytes, readFileSync(copyPath), 'the painted cell');
    await context.close();
  });
});

describe('moving a base', () => {
  const base = () => csvRows(demo, 'bases').find((r) => r.number === '1');

  async function expectMoved(page, number, x, y, from = demo) {
    const grid = await showGrid(page, 'bases');
    await expectText(await cellOf(grid, 'bases', number, 'x'), String(x), 'x in the table');
    await expectText(await cellOf(grid, 'bases', number, 'y'), String(y), 'y in the table');
    const saved = await download(page, 'Save as');
    sameBytes(
      saved.bytes,
      importedCopy(from, { bases: [{ number, x: String(x), y: String(y) }] }, dir),
      'the saved scenario',
    );
  }

  test('by dragging its marker with the mouse, whatever the tool; it paints nothing', async () => {
    const { page, context } = await pages.open();
    await openDemoMap(page);
    const b = base();
    await chooseTool(page, 'Fill');
    await dragCells(page, { x: Number(b.x), y: Number(b.y) }, { x: Number(b.x) + 3, y: Number(b.y) });
    await expectMoved(page, 1, Number(b.x) + 3, Number(b.y));
    await showTab(page, 'Map');
    sameBytes((await saveMapAs(page)).bytes, demoMapBytes, 'the map untouched');
    await context.close();
  });

  test('with the keyboard: Enter picks it up, arrows move it, Enter puts it down; Esc cancels', async () => {
    const { page, context } = await pages.open();
    await openDemoMap(page);
    const b = base();
    await canvasOf(page).focus();
    for (let i = 0; i < Number(b.x); i++) await page.keyboard.press('ArrowRight');
    for (let i = 0; i < Number(b.y); i++) await page.keyboard.press('ArrowDown');
    assert.match((await cellStatus(page).innerText()).trim(), new RegExp(`^${b.x},${b.y}: terrain \\d+; bases 1 `));
    // Esc first: nothing moves.
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Escape');
    assert.match((await cellStatus(page).innerText()).trim(), new RegExp(`^${b.x},${b.y}: `), 'back where it was');
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Enter');
    await expectMoved(page, 1, Number(b.x) + 2, Number(b.y) - 1);
    await context.close();
  });

  test('a marker standing for two bases asks which to move', async () => {
    const b = base();
    const two = copy(demo, path.join(dir, 'TWO.DAT'));
    assert.equal(importValues(two, 'bases', [{ number: 2, x: b.x, y: b.y }], dir).status, 0);
    const { page, context } = await pages.open();
    await openFile(page, two);
    await page.getByText('TWO.DAT', { exact: true }).first().waitFor();
    await showTab(page, 'Map');
    await page.getByLabel('Map file', { exact: true }).setInputFiles(demoMap);
    await expectText(page.locator('.map-name'), 'DEMO.MAP', 'the map open');
    await dragCells(page, { x: Number(b.x), y: Number(b.y) }, { x: 40, y: 60 });
    const dialog = page.getByRole('dialog');
    const heading = (n) =>
      morlit(['export', '--format', 'text', '--region', 'bases', two])
        .split('\n')
        .find((l) => l.startsWith(`bases ${n} `));
    assert.deepEqual(
      (await dialog.getByRole('button').allInnerTexts()).map((t) => t.trim()),
      [heading(1), heading(2), 'Cancel'],
    );
    await dialog.getByRole('button', { name: heading(2), exact: true }).click();
    await expectMoved(page, 2, 40, 60, two);
    const grid = await showGrid(page, 'bases');
    assert.equal(await cellText(await cellOf(grid, 'bases', 1, 'x')), b.x, 'the other base stays');
    await context.close();
  });
});

describe('pictures in', () => {
  const painted = () => {
    const map = codes();
    for (let x = 10; x < 30; x++) map[70][x] = 14;
    return map;
  };

  test('a painted PNG goes out and comes back in as one undo step, as morlit import reads it', async () => {
    const { page, context } = await pages.open();
    await openDemoMap(page);
    await setTerrain(page, 14);
    await setZoom(page, 4);
    await dragCells(page, { x: 10, y: 70 }, { x: 29, y: 70 });
    const expected = importedMap(demoMap, painted(), dir);
    const png = await download(page, 'Download PNG');
    const pngPath = write('painted.png', png.bytes);
    const cli = cliPictureImport(demoMap, pngPath, dir);
    assert.equal(cli.status, 0, cli.lines.join('\n'));
    sameBytes(cli.bytes, expected, 'the command line reads the download back');

    await page.getByRole('button', { name: 'Undo', exact: true }).click();
    await page.getByLabel('Map picture', { exact: true }).setInputFiles(pngPath);
    await expectText(messageOf(page), 'Read painted.png into the map.', 'the picture read');
    sameBytes((await saveMapAs(page)).bytes, expected, 'the picture read in');
    await page.getByRole('button', { name: 'Undo', exact: true }).click();
    sameBytes((await saveMapAs(page)).bytes, demoMapBytes, 'one undo step');
    await context.close();
  });

  // Pictures made here from a painted map, each read by the page and by the
  // command line.
  const cliPng = (scale, scenario) => {
    const src = write('strip.MAP', importedMap(demoMap, painted(), dir));
    const f = path.join(dir, `src-${scale}-${scenario ? 'm' : 'n'}.png`);
    morlit(['map', src, '-o', f, '--scale', String(scale), ...(scenario ? ['--scenario', demo] : [])]);
    return readFileSync(f);
  };
  const rgbOf = (scale) => {
    const p = pngRgba(cliPng(scale));
    return {
      ...p,
      rgb: Uint8Array.from({ length: p.width * p.height * 3 }, (_, i) => p.rgba[Math.floor(i / 3) * 4 + (i % 3)]),
    };
  };
  const pictures = [
    ['wrong size', () => encode({ width: 101, height: 80, data: new Uint8Array(101 * 80 * 3), channels: 3, depth: 8 })],
    ['cut short', () => cliPng(2).subarray(0, 200)],
    [
      'a cell of two colours',
      () => {
        const p = rgbOf(2);
        p.rgb.set([1, 2, 3], 0);
        return encode({ width: p.width, height: p.height, data: p.rgb, channels: 3, depth: 8 });
      },
    ],
    [
      'no terrain colour',
      () => {
        const p = rgbOf(1);
        p.rgb.set([1, 2, 3], (3 * 100 + 5) * 3);
        return encode({ width: p.width, height: p.height, data: p.rgb, channels: 3, depth: 8 });
      },
    ],
    [
      'a pixel not opaque',
      () => {
        const p = pngRgba(cliPng(2));
        p.rgba[(4 * 200 + 6) * 4 + 3] = 128;
        return encode({ width: p.width, height: p.height, data: p.rgba, channels: 4, depth: 8 });
      },
    ],
    ['drawn with markers', () => cliPng(2, true)],
    // 16 bits a sample: the high byte alone is not the 8-bit value.
    [
      '16 bits, high bytes',
      () => {
        const p = rgbOf(1);
        return encode({
          width: p.width,
          height: p.height,
          data: Uint16Array.from(p.rgb, (v) => v * 256),
          channels: 3,
          depth: 16,
        });
      },
    ],
    [
      '16 bits, scaled',
      () => {
        const p = rgbOf(1);
        return encode({
          width: p.width,
          height: p.height,
          data: Uint16Array.from(p.rgb, (v) => v * 257),
          channels: 3,
          depth: 16,
        });
      },
    ],
    [
      'a palette picture',
      () => {
        const p = rgbOf(1);
        const colours = [];
        const index = new Map();
        const data = new Uint8Array(p.width * p.height);
        for (let i = 0; i < data.length; i++) {
          const key = p.rgb.subarray(i * 3, i * 3 + 3).join(',');
          if (!index.has(key)) {
            index.set(key, colours.length);
            colours.push([...p.rgb.subarray(i * 3, i * 3 + 3)]);
          }
          data[i] = index.get(key);
        }
        return encode({ width: p.width, height: p.height, data, channels: 1, depth: 8, palette: colours });
      },
    ],
  ];

  test('each picture is taken or refused as morlit import takes it, with its messages', async () => {
    const { page, context, errors } = await pages.open();
    await openDemoMap(page);
    for (const [name, make] of pictures) {
      const f = write(`${name.replace(/\W+/g, '-')}.png`, make());
      const cli = cliPictureImport(demoMap, f, dir);
      await page.getByLabel('Map picture', { exact: true }).setInputFiles(f);
      if (cli.status === 0) {
        await expectText(messageOf(page), `Read ${path.basename(f)} into the map.`, name);
        assert.deepEqual(await alertTexts(page), [], `${name}: no alert`);
        sameBytes((await saveMapAs(page)).bytes, cli.bytes, `${name}: the map read`);
        await page.getByRole('button', { name: 'Undo', exact: true }).click();
      } else {
        await expectAlertLines(page, cli.lines);
        // The list lies over the page: dismissed, as a person would.
        await page.getByRole('button', { name: 'Dismiss', exact: true }).click();
      }
      sameBytes((await saveMapAs(page)).bytes, demoMapBytes, `${name}: the map after`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });
});

test("a map of the wrong length gets the check's finding and keeps its length", async () => {
  const short = write('SHORT.MAP', demoMapBytes.subarray(0, demoMapBytes.length - 10));
  const out = morlitRun(['check', demo, '--map', short]).stdout.split('\n').filter(Boolean);
  const findings = out
    .filter((l) => l.startsWith(`${short}: `) || l.startsWith(`${demo}: `))
    .map((l) => l.replace(/^[^:]*: /, ''));
  assert.ok(
    findings.some((l) => /length \d+ is below/.test(l)),
    out.join('\n'),
  );
  const { page, context } = await pages.open();
  await openDemoMap(page);
  await page.getByLabel('Map file', { exact: true }).setInputFiles(short);
  const got = await until(
    () => checkPanel(page),
    (c) => JSON.stringify(c.findings) === JSON.stringify(findings),
    'the Check panel to list the length finding',
  );
  assert.deepEqual(got.count, [out[out.length - 1]]);
  await showTab(page, 'Map');
  await setTerrain(page, 5);
  const p = await cellPoint(page, 2, 2);
  await page.mouse.click(p.x, p.y);
  const saved = await saveMapAs(page);
  assert.equal(saved.name, 'SHORT.MAP');
  assert.equal(saved.bytes.length, demoMapBytes.length - 10, 'the length kept');
  await context.close();
});

describe('looking at it', () => {
  for (const [label, viewport] of [
    ['1280x800', { width: 1280, height: 800 }],
    ['390x844', { width: 390, height: 844 }],
  ]) {
    test(`the Map tab at ${label}: no serious or critical axe finding, and a screenshot`, async () => {
      const { page, context } = await pages.open({ viewport });
      await openDemoMap(page);
      const p = await cellPoint(page, 20, 23);
      await page.mouse.move(p.x, p.y);
      const r = await new AxeBuilder({ page }).analyze();
      const bad = r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
      assert.deepEqual(
        bad.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`),
        [],
      );
      const shots = path.join(repo, 'build/web/screenshots');
      mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: path.join(shots, `map-${label}.png`) });
      const sideways = await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth);
      assert.equal(sideways, false, 'the page does not scroll sideways');
      await context.close();
    });
  }
});

test('done: paint a strip of land, drag a base onto it, save both; the diffs show just that', async () => {
  const { page, context, errors } = await pages.open();
  await openDemoMap(page);
  const b = csvRows(demo, 'bases').find((r) => r.number === '1');
  const bx = Number(b.x),
    by = Number(b.y);
  // A strip of mountains beside the base, then the base onto its far end.
  const strip = Array.from({ length: 5 }, (_, i) => [bx + 2 + i, by]);
  await chooseTool(page, 'Pencil');
  await setTerrain(page, 24);
  await dragCells(page, { x: bx + 2, y: by }, { x: bx + 6, y: by });
  await dragCells(page, { x: bx, y: by }, { x: bx + 6, y: by });

  const map = await saveMapAs(page);
  const scenario = await download(page, 'Save as');
  const mapFile = write('done.MAP', map.bytes);
  const scenarioFile = write('done.DAT', scenario.bytes);
  const old = codes();
  const cellLines = strip.filter(([x, y]) => old[y][x] !== 24).map(([x, y]) => `map ${x},${y}: ${old[y][x]} -> 24`);
  assert.ok(cellLines.length > 0, 'the strip changes some cells');
  assert.deepEqual(morlit(['diff', '--map', demoMap, mapFile], [1]).split('\n').filter(Boolean), cellLines);
  assert.deepEqual(morlit(['diff', demo, scenarioFile], [1]).split('\n').filter(Boolean), [
    `bases 1 "${b.name}": x ${bx} -> ${bx + 6}`,
  ]);
  assert.deepEqual(errors, []);
  await context.close();
});

test('Ctrl with the wheel zooms, from 2 to 16 and no further; the wheel alone does not', async () => {
  const { page, context } = await pages.open();
  await openDemoMap(page);
  const p = await cellPoint(page, 10, 10);
  await page.mouse.move(p.x, p.y);
  const wheel = async (dy, ctrl) => {
    if (ctrl) await page.keyboard.down('Control');
    await page.mouse.wheel(0, dy);
    if (ctrl) await page.keyboard.up('Control');
  };
  const seen = [await zoomOf(page)];
  for (let i = 0; i < 8; i++) {
    await wheel(-100, true);
    await until(
      () => zoomOf(page),
      (z) => z >= seen[seen.length - 1],
      'a zoom no smaller',
    );
    seen.push(await zoomOf(page));
  }
  assert.equal(seen[seen.length - 1], 16, `zoomed in to 16: ${seen}`);
  for (let i = 0; i < 10; i++) await wheel(100, true);
  await until(
    () => zoomOf(page),
    (z) => z === 2,
    'zoomed out to 2',
  );
  await wheel(100, false);
  assert.equal(await zoomOf(page), 2, 'the wheel alone does not zoom');
  const box = await canvasOf(page).boundingBox();
  assert.deepEqual([box.width, box.height], [WIDTH * 2, HEIGHT * 2]);
  await context.close();
});
