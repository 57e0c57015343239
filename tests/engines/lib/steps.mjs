// The page's main paths, written once over an engine's adapter and run from
// file:// and from a static server on 127.0.0.1. Every expectation comes
// from the command line run on the same files (tests/web/lib/cli.mjs).

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { sameBytes } from '../../web/lib/bytes.mjs';
import * as cli from '../../web/lib/cli.mjs';
import { servePage } from '../../web/lib/server.mjs';
import {
  alerts,
  by,
  cellOf,
  cellText,
  click,
  count,
  dispatchPaste,
  download,
  expectAlert,
  expectCell,
  expectChanges,
  expectCheck,
  expectCount,
  expectMessage,
  expectSelected,
  find,
  headers,
  openDemo,
  openFile,
  ready,
  rowTexts,
  showGrid,
  showTab,
  typeInto,
  until,
} from './page.mjs';

const MAP_WIDTH = 100;

// Faults of the page that an engine shows, each a step skipped by name, with
// its reason, until the page is fixed; `error` picks out what it logs, so
// that the other steps still see every other error.
export const KNOWN = [];

// Steps an engine's driver cannot take, each skipped by name with its reason.
const CANNOT = {
  webkit: {
    picker:
      'WebDriver has no command to answer a file picker that the page opens, and WebKitWebDriver closes it ' +
      'unanswered: the click is seen to reach the "Scenario file" input, and files are given to that input ' +
      'instead (Element Send Keys)',
    loadConsole:
      "WebKitWebDriver gives no console log and runs no script before the page's own: what the page or " +
      'the browser logs before the page has loaded cannot be seen here, only what comes after',
  },
};

// A scenario of our own: `morlit new`, with ships 1 to 3 imported.
function smallScenario(dir) {
  const file = path.join(dir, 'SMALL.DAT');
  cli.morlit(['new', file]);
  const r = cli.importValues(
    file,
    'ships',
    [
      { number: 1, name: 'Akagi', class: 1, damage: 0, fuel: 200 },
      { number: 2, name: 'Kaga', class: 1, damage: 5, fuel: 180 },
      { number: 3, name: '<img src=x>', class: 2, damage: 0, fuel: 150 },
    ],
    dir,
  );
  assert.equal(r.status, 0, r.stderr);
  return file;
}

// The map's terrain codes, rows of cells, as the CSV export writes them.
function mapCodes(scenario, map, dir) {
  const out = path.join(dir, 'csv-out');
  cli.morlit(['export', '--format', 'csv', scenario, '--map', map, '-o', out]);
  return cli
    .parseCsv(readFileSync(path.join(out, 'map.csv'), 'utf8'))
    .filter((r) => r.length > 1)
    .map((r) => r.map(Number));
}

// The bytes `morlit import map.csv --map COPY` writes for these codes.
function importedMap(map, codes, dir) {
  const copy = cli.copy(map, path.join(dir, 'expected.MAP'));
  const csv = path.join(dir, 'map.csv');
  writeFileSync(csv, `${codes.map((r) => r.join(',')).join('\n')}\n`);
  const r = cli.morlitRun(['import', csv, '--map', copy, '--no-backup']);
  assert.equal(r.status, 0, r.stderr);
  return readFileSync(copy);
}

export function engineSuite({ engine, title, launch }) {
  const dir = cli.scratch();
  const demo = cli.writeDemo(dir);
  const demoMap = path.join(dir, 'DEMO.MAP');
  const small = smallScenario(dir);
  let browser;
  let server;
  let copies = 0;
  // The bytes import writes for `edits` into a copy of `from`, and the copy's path.
  const imported = (from, edits) => {
    const name = `expected-${++copies}.DAT`;
    return { bytes: cli.importedCopy(from, edits, dir, name), file: path.join(dir, name) };
  };
  const textsAfter = (from, edits, region, number) => cli.recordTexts(imported(from, edits).file, region, number);

  before(async () => {
    assert.ok(readFileSync(cli.pagePath).length > 0, `no page at ${cli.pagePath}: run make web`);
    browser = await launch();
    server = await servePage(cli.pagePath);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test(`${title}: the driver and the browser`, (t) => {
    t.diagnostic(`${engine} ${browser.version}`);
    for (const [what, how] of Object.entries(browser.how)) t.diagnostic(`${what}: ${how}`);
  });

  const places = [
    ['opened as file://', 'file', () => pathToFileURL(cli.pagePath).href],
    ['served from 127.0.0.1', 'served', () => server.url],
  ];
  for (const [place, where, url] of places) {
    const known = KNOWN.filter((k) => k.engine === engine && k.where === where);

    // A fresh page, ready; ends with what it asked of the network and logged.
    async function session(t, body) {
      server.take();
      const p = await browser.open(url());
      try {
        await ready(p);
        await body(p);
        await settle(t, p);
      } finally {
        await p.close();
      }
    }

    // No request beyond the page itself, and no error on the console but
    // those a named skip accounts for.
    async function settle(t, p, { expectErrors = [] } = {}) {
      const timing = await p.run(() => performance.getEntriesByType('resource').map((e) => e.name));
      assert.deepEqual(timing, [], 'the page fetched nothing (Resource Timing)');
      const requests = await p.requests();
      if (requests) {
        // A download hands the page's own bytes over as a blob: URL, and a
        // data: URL holds its bytes: neither asks anything of anywhere.
        assert.deepEqual(
          requests.filter((u) => !/^(blob|data):/.test(u) && u !== url()),
          [],
          'the driver saw no request beyond the page',
        );
      }
      if (where === 'served') {
        const served = server.take();
        assert.deepEqual(
          served.filter((s) => s !== 'GET /favicon.ico'),
          ['GET /morlit.html'],
          'the server was asked for the page alone',
        );
      }
      const errors = await p.errors();
      const left = errors.filter((e) => !known.some((k) => k.error.test(e)) && !expectErrors.some((x) => x.test(e)));
      assert.deepEqual(left, [], 'no error on the console');
      for (const x of expectErrors)
        assert.ok(
          errors.some((e) => x.test(e)),
          `the console shows ${x}; it shows ${JSON.stringify(errors)}`,
        );
      for (const k of known)
        if (errors.some((e) => k.error.test(e))) t.diagnostic(`known: ${k.step}: left for its own skip`);
    }

    describe(`${title}, ${place}`, () => {
      test('open: the page is ready, "Open the demo" opens the demo, the "Scenario file" input a file, with the text export\'s cells', async (t) => {
        await session(t, async (p) => {
          await openDemo(p);
          await expectCount(p, cli.checkOf(demo).count);
          let grid = await showGrid(p, 'ships');
          const seiryu = cli.recordTexts(demo, 'ships', 1);
          assert.deepEqual(await rowTexts(p, grid, 1), [
            '1',
            ...cli
              .csvHeader(demo, 'ships')
              .slice(1)
              .map((c) => seiryu[c]),
          ]);

          await openFile(p, small, 'SMALL.DAT');
          await expectCount(p, cli.checkOf(small).count);
          grid = await showGrid(p, 'ships');
          const columns = cli.csvHeader(small, 'ships');
          assert.deepEqual(await headers(p, grid), columns);
          for (const n of [1, 2, 3]) {
            const texts = cli.recordTexts(small, 'ships', n);
            assert.deepEqual(
              await rowTexts(p, grid, n),
              columns.map((c) => (c === 'number' ? String(n) : texts[c])),
              `ships ${n}`,
            );
          }
        });
        if (CANNOT[engine]?.loadConsole)
          await t.test('no error logged while the page loads', { skip: CANNOT[engine].loadConsole }, () => {});
      });

      test('open: no File System Access API, so "Open scenario" opens the browser\'s file picker', async (t) => {
        await session(t, async (p) => {
          assert.equal(await p.run(() => typeof window.showOpenFilePicker), 'undefined');
          const button = await find(p, by.role('button', 'Open scenario'));
          if (!p.chooseFile) {
            // The click still reaches the file input, whose picker the driver closes.
            await p.run((Q) => {
              const input = Q.findAll({ label: { exact: 'Scenario file' } })[0];
              window.__picked = 0;
              input.addEventListener('click', () => window.__picked++);
            });
            await p.click(button);
            await until(
              () => p.run(() => window.__picked),
              (n) => n === 1,
              'the file input clicked',
            );
            await t.test('a file chosen in the picker opens', { skip: CANNOT[engine].picker }, () => {});
            return;
          }
          await p.chooseFile(() => p.click(button), small);
          await find(p, by.text('SMALL.DAT'));
          await expectCount(p, cli.checkOf(small).count);
        });
      });

      test("keys: a value and Enter, Tab, the arrows, F2 and Esc; a refused value's alert; Undo and Redo", async (t) => {
        await session(t, async (p) => {
          await openFile(p, small, 'SMALL.DAT');
          const grid = await showGrid(p, 'ships');
          await typeInto(p, grid, 1, 'damage', '30', 'Enter');
          await expectCell(p, grid, 1, 'damage', '30');
          await expectSelected(p, grid, 2, 'damage');
          await p.type('53');
          await p.press('Tab');
          await expectCell(p, grid, 2, 'damage', '53');
          await expectSelected(p, grid, 2, 'task_force');
          await p.press('ArrowRight');
          await p.press('ArrowDown');
          await expectSelected(p, grid, 3, 'nationality');
          await p.type('4');
          await p.press('Enter');
          const edits = {
            ships: [
              { number: 1, damage: 30 },
              { number: 2, damage: 53 },
              { number: 3, nationality: 4 },
            ],
          };
          const nationality = textsAfter(small, edits, 'ships', 3).nationality;
          assert.match(nationality, /^4 \(/);
          await expectCell(p, grid, 3, 'nationality', nationality);
          await expectSelected(p, grid, 4, 'nationality');

          // F2 and Enter open the value as it stands; Esc leaves it.
          await p.press('ArrowUp');
          await p.press('ArrowUp');
          await p.press('ArrowLeft');
          await expectSelected(p, grid, 2, 'task_force');
          const taskForce = cli.recordTexts(small, 'ships', 2).task_force;
          for (const k of ['F2', 'Enter']) {
            await p.press(k);
            const box = await find(p, by.role('textbox'), await cellOf(p, grid, 2, 'task_force'));
            assert.equal(await p.run((_Q, b) => b.value, box), '0', `${k} opens the value`);
            await p.type('9');
            await p.press('Escape');
            await until(
              () => count(p, by.role('textbox'), grid),
              (n) => n === 0,
              'the text box closed',
            );
            await expectCell(p, grid, 2, 'task_force', taskForce);
          }

          // A refused value: the import's message as an alert, the value kept.
          const oracle = cli.importMessages(small, 'ships', [{ number: 1, fuel: '2.5' }], dir);
          assert.equal(oracle.status, 1);
          await typeInto(p, grid, 1, 'fuel', '2.5', 'Enter');
          await expectAlert(p, oracle.errors[0]);
          await p.press('Escape');
          await expectCell(p, grid, 1, 'fuel', '200');

          // Undo and Redo, by button and by key.
          const before = cli.recordTexts(small, 'ships', 3).nationality;
          const steps = [
            [() => click(p, by.role('button', 'Undo')), before],
            [() => click(p, by.role('button', 'Redo')), nationality],
            [() => p.press('Control+z'), before],
            [() => p.press('Control+Shift+z'), nationality],
            [() => p.press('Control+z'), before],
            [() => p.press('Control+y'), nationality],
          ];
          for (const [act, want] of steps) {
            await act();
            await expectCell(p, grid, 3, 'nationality', want);
          }
          await expectChanges(p, cli.diffLines(small, imported(small, edits).file));
        });
      });

      test("paste and copy: tab-separated lines through the page's clipboard handling", async (t) => {
        await session(t, async (p) => {
          await openFile(p, small, 'SMALL.DAT');
          let grid = await showGrid(p, 'ships');
          // A paste as the browser dispatches it: one step, from the selected cell.
          await p.click(await cellOf(p, grid, 1, 'damage'));
          await dispatchPaste(p, '5\t53\r\n6\t52\r\n');
          const pasted = {
            ships: [
              { number: 1, damage: 5, task_force: 53 },
              { number: 2, damage: 6, task_force: 52 },
            ],
          };
          const once = imported(small, pasted).file;
          for (const n of [1, 2]) {
            const want = cli.recordTexts(once, 'ships', n);
            await expectCell(p, grid, n, 'damage', want.damage);
            await expectCell(p, grid, n, 'task_force', want.task_force);
          }
          await expectMessage(p, 'Pasted 4 cells.');

          // Copy a block with Ctrl+C: what the page hands the clipboard.
          grid = await showGrid(p, 'ships');
          await p.run(() => {
            window.__copied = null;
            window.addEventListener('copy', (e) => {
              window.__copied = e.clipboardData.getData('text/plain');
            });
          });
          await p.click(await cellOf(p, grid, 2, 'name'));
          await p.press('Shift+ArrowRight');
          await p.press('Shift+ArrowDown');
          await p.press('Control+c');
          const copied = await until(
            () => p.run(() => window.__copied),
            (v) => v !== null,
            'a copy',
          );
          assert.equal(copied, 'Kaga\t1\n<img src=x>\t2');

          // And Ctrl+V through the browser's clipboard puts it back elsewhere.
          await p.click(await cellOf(p, grid, 4, 'name'));
          await p.press('Control+v');
          const both = {
            ships: [
              ...pasted.ships,
              { number: 4, name: 'Kaga', class: 1 },
              { number: 5, name: '<img src=x>', class: 2 },
            ],
          };
          const twice = imported(small, both).file;
          for (const n of [4, 5]) {
            const want = cli.recordTexts(twice, 'ships', n);
            await expectCell(p, grid, n, 'name', want.name);
            await expectCell(p, grid, n, 'class', want.class);
          }
          await expectChanges(p, cli.diffLines(small, twice));
          // Each paste is one step back.
          await click(p, by.role('button', 'Undo'));
          await expectChanges(p, cli.diffLines(small, once));
        });
      });

      test('save: "Save" downloads the bytes morlit import writes for the same values', async (t) => {
        await session(t, async (p) => {
          await openFile(p, small, 'SMALL.DAT');
          const grid = await showGrid(p, 'ships');
          await typeInto(p, grid, 1, 'damage', '30');
          await typeInto(p, grid, 2, 'name', 'Öland ½');
          await expectCell(p, grid, 2, 'name', 'Öland ½');
          await typeInto(p, grid, 3, 'fuel', '99');
          const first = {
            ships: [
              { number: 1, damage: 30 },
              { number: 2, name: 'Öland ½' },
              { number: 3, fuel: 99 },
            ],
          };
          const saved = await download(p, 'Save');
          assert.equal(saved.name, 'SMALL.DAT');
          sameBytes(saved.bytes, imported(small, first).bytes, 'the saved scenario');
          await expectMessage(p, 'Saved SMALL.DAT as a download.');
          await expectChanges(p, []);

          // Again, under the same name, from the file as saved.
          const grid2 = await showGrid(p, 'ships');
          await typeInto(p, grid2, 1, 'fuel', '7');
          const again = await download(p, 'Save as');
          assert.equal(again.name, 'SMALL.DAT');
          const second = [...first.ships, { number: 1, fuel: 7 }];
          sameBytes(again.bytes, imported(small, { ships: second }).bytes, 'the second save');

          // Ctrl+S is the page's "Save", not the browser's "Save Page As".
          const grid3 = await showGrid(p, 'ships');
          await typeInto(p, grid3, 2, 'fuel', '8');
          const keyed = await p.download(() => p.press('Control+s'));
          assert.equal(keyed.name, 'SMALL.DAT');
          sameBytes(
            keyed.bytes,
            imported(small, { ships: [...second, { number: 2, fuel: 8 }] }).bytes,
            'the save by Ctrl+S',
          );
        });
      });

      test('check and changes: equal morlit check and morlit diff after the edits', async (t) => {
        await session(t, async (p) => {
          await openFile(p, small, 'SMALL.DAT');
          await expectCheck(p, cli.checkOf(small));
          let grid = await showGrid(p, 'ships');
          await typeInto(p, grid, 1, 'nationality', '2');
          await typeInto(p, grid, 2, 'class', '0');
          grid = await showGrid(p, 'date');
          await typeInto(p, grid, 1, 'minute', '40');
          const { file } = imported(small, {
            ships: [
              { number: 1, nationality: 2 },
              { number: 2, class: 0 },
            ],
            date: [{ minute: 40 }],
          });
          const want = cli.checkOf(file);
          assert.notDeepEqual(want.findings, cli.checkOf(small).findings);
          await expectCount(p, want.count);
          await expectCheck(p, want);
          await expectChanges(p, cli.diffLines(small, file));
        });
      });

      test('map: a pencil stroke paints the cells import gives, a marker drag moves its base, "Download SVG" is morlit map\'s', async (t) => {
        await session(t, async (p) => {
          await openDemo(p);
          await showTab(p, 'Map');
          const canvas = await find(p, by.role('application', 'Map'));
          const width = () => p.run((_Q, c) => c.getBoundingClientRect().width, canvas);
          const before = await width();
          await click(p, by.role('button', 'Zoom in'));
          await until(width, (w) => w > before, 'the map drawn larger');
          await click(p, by.role('radio', 'Pencil'));
          await click(p, by.role('button', '7'));
          assert.equal(await p.run((_Q, el) => el.value, await find(p, by.role('spinbutton', 'Terrain'))), '7');

          // The middle of cell (x, y) in the viewport, the map's top left in view.
          const box = await p.run((_Q, c) => {
            c.scrollIntoView({ block: 'start', inline: 'start' });
            const r = c.getBoundingClientRect();
            return { x: r.left, y: r.top, width: r.width };
          }, canvas);
          const z = box.width / MAP_WIDTH;
          const at = (x, y) => [box.x + (x + 0.5) * z, box.y + (y + 0.5) * z];
          const stroke = (from, to) => {
            const steps = [{ move: at(...from) }, { down: true }];
            const n = Math.max(Math.abs(to[0] - from[0]), Math.abs(to[1] - from[1]));
            for (let i = 1; i <= n; i++)
              steps.push({ move: at(from[0] + ((to[0] - from[0]) * i) / n, from[1] + ((to[1] - from[1]) * i) / n) });
            steps.push({ up: true });
            return p.pointer(steps);
          };

          await stroke([3, 5], [9, 5]);
          const codes = mapCodes(demo, demoMap, dir);
          for (let x = 3; x <= 9; x++) codes[5][x] = 7;
          const map = await download(p, 'Save map');
          assert.equal(map.name, 'DEMO.MAP');
          sameBytes(map.bytes, importedMap(demoMap, codes, dir), 'the painted map');

          // A base alone on its cell, near the top left, dragged three cells right.
          const forces = [...cli.csvRows(demo, 'bases'), ...cli.csvRows(demo, 'task_forces')];
          const base = cli
            .csvRows(demo, 'bases')
            .find(
              (b) =>
                Number(b.y) < 40 && Number(b.x) < 60 && forces.filter((o) => o.x === b.x && o.y === b.y).length === 1,
            );
          const [bx, by_] = [Number(base.x), Number(base.y)];
          await stroke([bx, by_], [bx + 3, by_]);
          const scenario = await download(p, 'Save');
          assert.equal(scenario.name, 'DEMO.DAT');
          sameBytes(
            scenario.bytes,
            imported(demo, { bases: [{ number: Number(base.number), x: bx + 3, y: by_ }] }).bytes,
            'the moved base',
          );
          await showTab(p, 'Map');
          sameBytes((await download(p, 'Save map')).bytes, map.bytes, 'the map unchanged by the drag');

          // The picture, against morlit map of the files as saved, by the same names.
          const svg = await download(p, 'Download SVG');
          assert.equal(svg.name, 'DEMO.svg');
          const saved = path.join(dir, `saved-${where}`);
          mkdirSync(saved, { recursive: true });
          writeFileSync(path.join(saved, 'DEMO.MAP'), map.bytes);
          writeFileSync(path.join(saved, 'DEMO.DAT'), scenario.bytes);
          assert.equal(
            cli.morlitRun(['map', 'DEMO.MAP', '--scenario', 'DEMO.DAT', '-o', 'DEMO.svg'], { cwd: saved }).status,
            0,
          );
          assert.equal(svg.bytes.toString('utf8'), readFileSync(path.join(saved, 'DEMO.svg'), 'utf8'));
        });
      });

      test('safety: a name with markup shows as text, nothing is asked of the network, and the policy refuses a connection', async (t) => {
        server.take();
        const p = await browser.open(url());
        try {
          await ready(p);
          await openFile(p, small, 'SMALL.DAT');
          const grid = await showGrid(p, 'ships');
          assert.equal(await cellText(p, grid, 3, 'name'), '<img src=x>');
          assert.equal(await p.run((_Q, g) => g.querySelectorAll('img, script, b, i, svg').length, grid), 0);
          const finding = 'error: ships 3 "<img src=x>": class 2 names a ship class with no name';
          assert.ok(cli.checkOf(small).findings.includes(finding));
          await showTab(p, 'Check');
          await find(p, by.role('option', finding));
          assert.deepEqual(await alerts(p), []);
          // A connection from the page is refused by its policy, and the refusal
          // is seen where this engine's console errors are gathered.
          const refused = await p.run(() =>
            fetch('http://127.0.0.1:9/').then(
              () => false,
              () => true,
            ),
          );
          assert.equal(refused, true);
          await settle(t, p, { expectErrors: [/connect-src|127\.0\.0\.1:9/] });
        } finally {
          await p.close();
        }
      });

      if (where === 'served') {
        const skip = known.find((k) => k.step === "the browser's own requests raise no policy error")?.reason;
        test("served: the browser's own requests raise no policy error", { skip }, async (t) => {
          await session(t, async (p) => {
            await openDemo(p);
          });
        });
      }
    });
  }
}
