// "Open scenario" through showOpenFilePicker and "Save" back to that file,
// with a stand-in handle that records what is written; and a file that
// another program changed under the page; and the same for "Save map".
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import * as cli from './lib/cli.mjs';
import { cellPoint, chooseTool, importedMap, mapCodes, setTerrain } from './lib/map.mjs';
import {
  alertTexts,
  browserPerFile,
  cellOf,
  expectAlert,
  expectChanges,
  expectText,
  load,
  messageOf,
  newPage,
  showGrid,
  showTab,
  typeInto,
  until,
  WIDTHS,
} from './lib/page.mjs';

const dir = cli.scratch();
const demo = cli.writeDemo(dir);
const pages = browserPerFile();

// Runs in the page before its own script: a file system of one file.
function standIn({ name, bytes }) {
  const disk = { bytes: new Uint8Array(bytes), lastModified: 1700000000000 };
  const log = { picks: 0, permissions: [], writables: 0, writes: [], closed: 0, aborted: 0 };
  window.__disk = disk;
  window.__log = log;
  window.__changeOnDisk = (offset, value) => {
    disk.bytes = disk.bytes.slice();
    disk.bytes[offset] = value;
    disk.lastModified += 1000;
  };
  const toBytes = async (data) => {
    if (data instanceof Blob) return new Uint8Array(await data.arrayBuffer());
    if (data instanceof ArrayBuffer) return new Uint8Array(data.slice(0));
    if (ArrayBuffer.isView(data))
      return new Uint8Array(data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength));
    if (typeof data === 'string') return new TextEncoder().encode(data);
    throw new TypeError('write() of an unknown kind');
  };
  const handle = {
    kind: 'file',
    name,
    async getFile() {
      return new File([disk.bytes], name, { lastModified: disk.lastModified });
    },
    async queryPermission(d) {
      log.permissions.push(['query', d?.mode ?? null]);
      return 'granted';
    },
    async requestPermission(d) {
      log.permissions.push(['request', d?.mode ?? null]);
      return 'granted';
    },
    async isSameEntry(other) {
      return other === handle;
    },
    async createWritable(opts) {
      log.writables++;
      // As the browser does: a swap file, on disk at close().
      let swap = opts?.keepExistingData ? disk.bytes.slice() : new Uint8Array(0);
      let at = 0;
      const put = (chunk, pos) => {
        const end = pos + chunk.length;
        if (end > swap.length) {
          const grown = new Uint8Array(end);
          grown.set(swap);
          swap = grown;
        }
        swap.set(chunk, pos);
        at = end;
      };
      return {
        async write(data) {
          if (data && typeof data === 'object' && 'type' in data && !(data instanceof Blob)) {
            if (data.type === 'seek') {
              at = data.position;
              return;
            }
            if (data.type === 'truncate') {
              swap = swap.slice(0, data.size);
              if (swap.length < data.size) {
                const g = new Uint8Array(data.size);
                g.set(swap);
                swap = g;
              }
              return;
            }
            const chunk = await toBytes(data.data);
            log.writes.push(chunk.length);
            put(chunk, data.position ?? at);
            return;
          }
          const chunk = await toBytes(data);
          log.writes.push(chunk.length);
          put(chunk, at);
        },
        async seek(p) {
          at = p;
        },
        async truncate(size) {
          const g = new Uint8Array(size);
          g.set(swap.subarray(0, size));
          swap = g;
        },
        async close() {
          disk.bytes = swap;
          disk.lastModified += 1000;
          log.closed++;
        },
        async abort() {
          log.aborted++;
        },
      };
    },
  };
  window.showOpenFilePicker = async () => {
    log.picks++;
    return [handle];
  };
}

async function pickedPage(viewport) {
  const init = { script: standIn, arg: { name: 'BATTLE.DAT', bytes: [...readFileSync(demo)] } };
  const p = await newPage(pages.browser, { init, viewport });
  const downloads = [];
  p.page.on('download', (d) => downloads.push(d));
  p.downloads = downloads;
  await load(p.page);
  await p.page.getByRole('button', { name: 'Open scenario', exact: true }).click();
  await p.page.getByText('BATTLE.DAT', { exact: true }).first().waitFor();
  p.log = () => p.page.evaluate(() => JSON.parse(JSON.stringify(window.__log)));
  p.disk = async () => Buffer.from(await p.page.evaluate(() => [...window.__disk.bytes]));
  return p;
}

test('"Save" writes back to the picked file, with readwrite permission, the bytes import writes', async () => {
  const { page, context, log, disk, downloads, errors } = await pickedPage();
  assert.equal((await log()).picks, 1);
  const grid = await showGrid(page, 'ships');
  await typeInto(page, await cellOf(grid, 'ships', 1, 'damage'), '30', 'Enter');
  await expectText(await cellOf(grid, 'ships', 1, 'damage'), '30');
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await until(log, (l) => l.closed === 1, 'the writable closed');
  const l = await log();
  assert.ok(
    l.permissions.some(([kind, mode]) => kind === 'request' && mode === 'readwrite') ||
      l.permissions.some(([kind, mode]) => kind === 'query' && mode === 'readwrite'),
    JSON.stringify(l.permissions),
  );
  const expected = cli.importedCopy(demo, { ships: [{ number: 1, damage: 30 }] }, dir, 'wb-1.DAT');
  assert.ok((await disk()).equals(expected), "the written bytes are import's");
  await expectChanges(page, []);

  // A second save goes to the same file, read again and found as saved.
  await showGrid(page, 'ships');
  await typeInto(page, await cellOf(grid, 'ships', 2, 'fuel'), '7', 'Enter');
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await until(log, (x) => x.closed === 2, 'the second writable closed');
  const expected2 = cli.importedCopy(
    demo,
    {
      ships: [
        { number: 1, damage: 30 },
        { number: 2, fuel: 7 },
      ],
    },
    dir,
    'wb-2.DAT',
  );
  assert.ok((await disk()).equals(expected2));
  assert.equal(downloads.length, 0, 'no download');
  assert.deepEqual(await alertTexts(page), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a file changed on disk since it was opened is not written over; a download is offered instead', async () => {
  const { page, context, log, disk, downloads } = await pickedPage();
  const grid = await showGrid(page, 'ships');
  await typeInto(page, await cellOf(grid, 'ships', 1, 'damage'), '30', 'Enter');
  await expectText(await cellOf(grid, 'ships', 1, 'damage'), '30');
  // Another program sets ships 2's fuel byte.
  const theirs = cli.importedCopy(demo, { ships: [{ number: 2, fuel: 1 }] }, dir, 'theirs.DAT');
  const at = theirs.findIndex((b, i) => b !== readFileSync(demo)[i]);
  await page.evaluate(([o, v]) => window.__changeOnDisk(o, v), [at, theirs[at]]);
  assert.ok((await disk()).equals(theirs));

  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await until(
    () => alertTexts(page),
    (ts) => ts.length === 1,
    'an alert that the file changed',
  );
  const l = await log();
  assert.equal(l.closed, 0, 'nothing written');
  assert.deepEqual(l.writes, []);
  assert.ok((await disk()).equals(theirs), 'their change kept');
  assert.equal(downloads.length, 0, 'no download before it is asked for');

  const [d] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: 'Download instead', exact: true }).click(),
  ]);
  const mine = cli.importedCopy(demo, { ships: [{ number: 1, damage: 30 }] }, dir, 'mine.DAT');
  assert.ok(readFileSync(await d.path()).equals(mine), 'the download holds the edit, over the file as opened');
  assert.equal((await log()).closed, 0);
  await context.close();
});

// The choices a refused write-back gives, as the buttons of its message.
const choices = async (page) =>
  (await page.locator('#messages .note-actions button:visible').allInnerTexts()).map((t) => t.trim());

const CHANGED =
  'BATTLE.DAT changed on disk since it was opened or last saved. Nothing was written, so that change is kept.';

for (const [width, height] of WIDTHS) {
  test(`at ${width} px, a refusal offers Overwrite, Download instead and Cancel; after Overwrite, saves write back again`, async () => {
    const { page, context, log, disk, downloads, errors } = await pickedPage({ width, height });
    const grid = await showGrid(page, 'ships');
    const damage = await cellOf(grid, 'ships', 1, 'damage');
    await typeInto(page, damage, '30', 'Enter');
    const theirs = async (value) => {
      await page.evaluate((v) => window.__changeOnDisk(100, v), value);
      return disk();
    };
    let onDisk = await theirs(0x41);

    // With the mouse: "Cancel" writes nothing and leaves no message.
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await expectAlert(page, CHANGED);
    assert.deepEqual(await choices(page), ['Overwrite', 'Download instead', 'Cancel']);
    await page.getByRole('button', { name: 'Cancel', exact: true }).click();
    assert.deepEqual(await alertTexts(page), []);
    assert.equal((await log()).closed, 0);
    assert.ok((await disk()).equals(onDisk), 'their change kept');

    // With the keyboard: Ctrl+S from the cell; the focus on "Cancel", so
    // that Enter alone would write nothing; "Overwrite" two steps back.
    const cell = await cellOf(grid, 'ships', 2, 'damage');
    await cell.click();
    await page.keyboard.press('Control+s');
    await expectAlert(page, CHANGED);
    const focused = () => page.evaluate(() => document.activeElement.textContent);
    assert.equal(await focused(), 'Cancel');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'Overwrite');
    await page.keyboard.press('Enter');
    await until(log, (l) => l.closed === 1, 'the file overwritten');
    const mine = cli.importedCopy(demo, { ships: [{ number: 1, damage: 30 }] }, dir, 'ow-1.DAT');
    assert.ok((await disk()).equals(mine), "what is written is the page's, import's bytes");
    await expectText(messageOf(page), 'Saved BATTLE.DAT, over the file on disk.');
    assert.equal(await cell.getAttribute('aria-selected'), 'true');
    assert.equal(
      await page.evaluate(() => document.activeElement.getAttribute('role')),
      'gridcell',
      'the focus back on the cell',
    );
    await expectChanges(page, []);
    await showGrid(page, 'ships');

    // The next save writes back to the same file, found as last written.
    await typeInto(page, cell, '7', 'Enter');
    await page.keyboard.press('Control+s');
    await until(log, (l) => l.closed === 2, 'the second save written back');
    const both = cli.importedCopy(
      demo,
      {
        ships: [
          { number: 1, damage: 30 },
          { number: 2, damage: 7 },
        ],
      },
      dir,
      'ow-2.DAT',
    );
    assert.ok((await disk()).equals(both));

    // And a change on disk since that write is refused again; Esc is Cancel.
    await typeInto(page, await cellOf(grid, 'ships', 3, 'damage'), '5', 'Enter');
    onDisk = await theirs(0x42);
    await page.keyboard.press('Control+s');
    await expectAlert(page, CHANGED);
    await page.keyboard.press('Escape');
    assert.deepEqual(await alertTexts(page), []);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('role')), 'gridcell');
    assert.equal((await log()).closed, 2);
    assert.ok((await disk()).equals(onDisk));
    assert.equal(downloads.length, 0, 'no download');
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('"Save map" writes back to the picked map, and refuses one changed on disk, as "Save" does', async () => {
  const mapFile = path.join(dir, 'DEMO.MAP');
  const init = { script: standIn, arg: { name: 'BATTLE.MAP', bytes: [...readFileSync(mapFile)] } };
  const { page, context, errors } = await newPage(pages.browser, { init });
  await load(page);
  await page.getByRole('button', { name: 'Open the demo', exact: true }).click();
  await showTab(page, 'Map');
  await page.getByRole('button', { name: 'Open map', exact: true }).click();
  await page.getByText('BATTLE.MAP', { exact: true }).first().waitFor();
  const log = () => page.evaluate(() => JSON.parse(JSON.stringify(window.__log)));
  const disk = async () => Buffer.from(await page.evaluate(() => [...window.__disk.bytes]));

  await chooseTool(page, 'Pencil');
  await setTerrain(page, 7);
  const p = await cellPoint(page, 1, 1);
  await page.mouse.click(p.x, p.y);
  const codes = mapCodes(demo, mapFile, dir);
  codes[1][1] = 7;
  const expected = importedMap(mapFile, codes, dir);
  await page.getByRole('button', { name: 'Save map', exact: true }).click();
  await until(log, (l) => l.closed === 1, 'the map written back');
  assert.ok((await disk()).equals(expected), "the written map is import's");

  // Another program changes the map: the next save writes nothing.
  await page.mouse.click(p.x + 8, p.y);
  await page.evaluate(() => window.__changeOnDisk(5000, 42));
  const theirs = await disk();
  await page.getByRole('button', { name: 'Save map', exact: true }).click();
  await until(
    () => alertTexts(page),
    (ts) => ts.length === 1,
    'an alert that the map changed',
  );
  assert.equal((await log()).closed, 1, 'nothing more written');
  assert.ok((await disk()).equals(theirs), 'their change kept');

  // Overwritten, the map on disk is the page's, both cells painted.
  await page.getByRole('button', { name: 'Overwrite', exact: true }).click();
  await until(log, (l) => l.closed === 2, 'the map overwritten');
  codes[1][2] = 7;
  assert.ok((await disk()).equals(importedMap(mapFile, codes, dir)), "the map overwritten with import's bytes");
  assert.deepEqual(errors, []);
  await context.close();
});
