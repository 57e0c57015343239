// Driving the "Map" tab, and the command line's map files to hold it to.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { decode, encode } from 'fast-png';
import { morlit, morlitRun, parseCsv } from './cli.mjs';
import { download, expectText, openDemo, showTab, until } from './page.mjs';

export { decode, encode };

export const WIDTH = 100;
export const HEIGHT = 80;

export const canvasOf = (page) => page.getByRole('application', { name: 'Map', exact: true });
// The "Cell" readout: its whole text is its name.
export const cellStatus = (page) => page.getByRole('status', { name: /^(Cell$|\d+,\d+: terrain )/ });

// The demo, both files, with the Map tab shown.
export async function openDemoMap(page) {
  await openDemo(page);
  const panel = await showTab(page, 'Map');
  await expectText(panel.getByText('DEMO.MAP', { exact: true }), 'DEMO.MAP', 'the map file name');
  return panel;
}

export async function zoomOf(page) {
  const t = await page.locator('.map-zoom').innerText();
  return Number(/^(\d+) px a cell$/.exec(t.trim())[1]);
}

// Clicks "Zoom in" or "Zoom out" until the canvas is `z` pixels a cell.
export async function setZoom(page, z) {
  for (let i = 0; i < 20; i++) {
    const now = await zoomOf(page);
    if (now === z) break;
    await page.getByRole('button', { name: now < z ? 'Zoom in' : 'Zoom out', exact: true }).click();
  }
  assert.equal(await zoomOf(page), z, `zoom ${z} reachable`);
  const box = await canvasOf(page).boundingBox();
  assert.deepEqual([box.width, box.height], [WIDTH * z, HEIGHT * z], 'the canvas is 100·s × 80·s CSS pixels');
}

// The page position of cell (x, y)'s middle, scrolled into view first.
export async function cellPoint(page, x, y) {
  const z = await zoomOf(page);
  await canvasOf(page).evaluate(
    (c, [px, py]) => {
      const box = c.parentElement.parentElement;
      box.scrollLeft = Math.max(0, px - box.clientWidth / 2);
      box.scrollTop = Math.max(0, py - box.clientHeight / 2);
    },
    [(x + 0.5) * z, (y + 0.5) * z],
  );
  const box = await canvasOf(page).boundingBox();
  return { x: box.x + (x + 0.5) * z, y: box.y + (y + 0.5) * z };
}

// A drag from cell a to cell b through each cell between (one row or column).
export async function dragCells(page, a, b) {
  const p = await cellPoint(page, a.x, a.y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  const steps = Math.max(Math.abs(b.x - a.x), Math.abs(b.y - a.y));
  const z = await zoomOf(page);
  for (let i = 1; i <= steps; i++) {
    await page.mouse.move(p.x + ((b.x - a.x) * z * i) / steps, p.y + ((b.y - a.y) * z * i) / steps);
  }
  await page.mouse.up();
}

export async function chooseTool(page, name) {
  await page.getByRole('radiogroup', { name: 'Tool', exact: true }).getByRole('radio', { name, exact: true }).check();
}

export async function setTerrain(page, code) {
  await page.getByRole('button', { name: String(code), exact: true }).click();
  assert.equal(await page.getByLabel('Terrain', { exact: true }).inputValue(), String(code));
}

// The canvas's own pixels, RGBA.
export async function canvasPixels(page) {
  const b64 = await canvasOf(page).evaluate((c) => {
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return new Uint8Array(Buffer.from(b64, 'base64'));
}

// A PNG's pixels as RGBA, for the 8-bit RGB and RGBA pictures compared here.
export function pngRgba(bytes) {
  const img = decode(bytes);
  assert.equal(img.depth, 8);
  const n = img.width * img.height;
  const out = new Uint8Array(n * 4);
  for (let i = 0; i < n; i++) {
    for (let c = 0; c < 3; c++) out[i * 4 + c] = img.data[i * img.channels + c];
    out[i * 4 + 3] = img.channels === 4 ? img.data[i * 4 + 3] : 255;
  }
  return { width: img.width, height: img.height, rgba: out };
}

// `morlit map MAP -o P.png --scale S` (with --scenario when given): RGBA.
export function cliPicture(dir, map, scale, scenario) {
  const out = path.join(dir, `cli-${scale}-${scenario ? 'm' : 'n'}.png`);
  morlit(['map', map, '-o', out, '--scale', String(scale), ...(scenario ? ['--scenario', scenario] : [])]);
  return pngRgba(readFileSync(out));
}

// The map's terrain codes, rows of cells, as the CSV export writes them.
export function mapCodes(scenario, map, dir) {
  const out = path.join(dir, 'csv-out');
  morlit(['export', '--format', 'csv', scenario, '--map', map, '-o', out]);
  return parseCsv(readFileSync(path.join(out, 'map.csv'), 'utf8'))
    .filter((r) => r.length > 1)
    .map((r) => r.map(Number));
}

// The bytes `morlit import map.csv --map COPY` writes for these codes.
export function importedMap(map, codes, dir) {
  const copyPath = path.join(dir, 'expected.MAP');
  writeFileSync(copyPath, readFileSync(map));
  const csv = path.join(dir, 'map.csv');
  writeFileSync(csv, `${codes.map((r) => r.join(',')).join('\n')}\n`);
  const r = morlitRun(['import', csv, '--map', copyPath, '--no-backup']);
  assert.equal(r.status, 0, r.stderr);
  return readFileSync(copyPath);
}

// What `morlit import P.png --map COPY` says of a picture: its messages
// without "morlit: FILE: ", and the bytes it leaves.
export function cliPictureImport(map, png, dir) {
  const copyPath = path.join(dir, 'probe.MAP');
  writeFileSync(copyPath, readFileSync(map));
  const r = morlitRun(['import', png, '--map', copyPath, '--no-backup']);
  const prefix = `morlit: ${png}: `;
  const lines = r.stderr
    .split('\n')
    .filter((l) => l !== '')
    .map((l) => (l.startsWith(prefix) ? l.slice(prefix.length) : l));
  return { status: r.status, lines, bytes: readFileSync(copyPath) };
}

export async function saveMapAs(page) {
  return download(page, 'Save map as');
}

export async function expectCell(page, text) {
  return until(
    async () => (await cellStatus(page).innerText()).trim(),
    (t) => t === text,
    `the Cell status to read ${text}`,
  );
}
