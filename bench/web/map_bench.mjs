// The Map tab's figures, by hand: `node bench/web/map_bench.mjs [RUNS]`.
// Medians over RUNS (default 15) in the Chromium the tests use, the demo open:
//   - a full redraw of the map at 2 and at 16 pixels a cell (aim: one frame,
//     16 ms), timed inside the page: with the markers' cells as last drawn
//     (after an undo of many cells, a picture), and with them drawn afresh by
//     the module (after a marker moves, or a new zoom);
//   - a pointer move while painting to its cell drawn: from the event's time
//     stamp to the end of the page's handling of it, the cell's pixels checked.
// Not a test: nothing here fails on a slow machine.
import { launch, pagePath, pageUrl } from '../../tests/web/lib/page.mjs';

const runs = Number(process.argv[2] || process.env.RUNS || 15);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (xs) =>
  `median ${median(xs).toFixed(2)} ms (min ${Math.min(...xs).toFixed(2)}, max ${Math.max(...xs).toFixed(2)}, ${xs.length} runs)`;

const browser = await launch();
const page = await (await browser.newContext({ viewport: { width: 1280, height: 800 } })).newPage();
await page.goto(pageUrl);
const demo = page.getByRole('button', { name: 'Open the demo', exact: true });
await page.waitForFunction(() => window.morlitReady === true);
await demo.click();
await page.getByRole('tab', { name: 'Map', exact: true }).click();
const canvas = page.getByRole('application', { name: 'Map', exact: true });
await canvas.waitFor();

async function zoomTo(z) {
  for (let i = 0; i < 20; i++) {
    const now = Number((await page.locator('.map-zoom').innerText()).split(' ')[0]);
    if (now === z) return;
    await page.getByRole('button', { name: now < z ? 'Zoom in' : 'Zoom out', exact: true }).click();
  }
}

console.log(`page: ${pagePath}`);
for (const z of [2, 16]) {
  await zoomTo(z);
  const times = await page.evaluate(
    ({ n }) => {
      const warm = [],
        cold = [];
      for (let i = 0; i < n; i++) {
        const map = window.morlit.map;
        let t = performance.now();
        map.view.draw();
        warm.push(performance.now() - t);
        t = performance.now();
        map.redraw();
        cold.push(performance.now() - t);
      }
      return { warm, cold };
    },
    { n: runs },
  );
  console.log(`full redraw at ${z} px a cell, markers' cells as drawn: ${fmt(times.warm)} (aim 16 ms)`);
  console.log(`full redraw at ${z} px a cell, markers drawn afresh by the module: ${fmt(times.cold)} (aim 16 ms)`);
}

// Painting: a stroke along a row of sea at 8 px a cell.
await zoomTo(8);
await page.evaluate(() => {
  window.__moves = [];
  const c = document.querySelector('canvas[aria-label="Map"]');
  window.addEventListener('pointermove', (e) => {
    if (e.buttons !== 1) return;
    const end = performance.now();
    const r = c.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) / 8),
      y = Math.floor((e.clientY - r.top) / 8);
    const px = c.getContext('2d').getImageData(x * 8 + 4, y * 8 + 4, 1, 1).data;
    window.__moves.push({ ms: end - e.timeStamp, rgb: [px[0], px[1], px[2]] });
  });
});
await page.getByRole('button', { name: '9', exact: true }).click();
// The swatch's title is its code and colour.
const want = (await page.getByRole('button', { name: '9', exact: true }).getAttribute('title')).split(' ')[1];
const box = await canvas.boundingBox();
const strokes = Math.max(1, Math.ceil(runs / 10));
for (let s = 0; s < strokes; s++) {
  const y = box.y + (2 + s) * 8 + 4;
  await page.mouse.move(box.x + 2 * 8 + 4, y);
  await page.mouse.down();
  for (let x = 3; x < 3 + Math.min(runs, 60); x++) await page.mouse.move(box.x + x * 8 + 4, y);
  await page.mouse.up();
  await page.getByRole('button', { name: 'Undo', exact: true }).click();
}
const moves = await page.evaluate(() => window.__moves);
const hex = (rgb) => `#${rgb.map((v) => v.toString(16).padStart(2, '0')).join('')}`;
const drawn = moves.filter((m) => hex(m.rgb) === want).length;
console.log(
  `pointer move while painting -> its cell drawn: ${fmt(moves.map((m) => m.ms))} (${drawn} of ${moves.length} cells read back in the code's colour)`,
);
await browser.close();
