// The page's figures, by hand: `node bench/web/page_bench.mjs [RUNS]`, in the
// Chromium the tests use, at 1280 x 800 on the demo:
//   - the size of morlit.html (aim: 1.5 MB at most);
//   - navigation to "Open the demo" enabled (aim: 300 ms), timed inside the
//     page from its time origin, the median of RUNS loads;
//   - every interaction of a scripted run to the next frame, as the browser's
//     Event Timing entries give it (input to the next paint), against a bare
//     page of the same browser that changes one element's text on a click
//     and a key: the median and the 98th percentile of each kind, and the
//     ratio of the page's 98th percentile to the bare page's (aim: 1.5 at
//     most, and no interaction over 50 ms).
// The browser reports no entry under 16 ms: an interaction without one counts
// as 16 ms. A dispatched paste has no entry either: it is timed in the page
// from its dispatch to the frame after it.
// Not a test: nothing here fails on a slow machine.
import { statSync } from 'node:fs';
import { launch, pagePath, pageUrl } from '../../tests/web/lib/page.mjs';

const runs = Number(process.argv[2] || process.env.RUNS || 9);
const FLOOR = 16;

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => {
  const s = sorted(xs);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
// The nearest-rank percentile.
const percentile = (xs, p) => {
  const s = sorted(xs);
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil((p / 100) * s.length) - 1))];
};

// In the page, before its script: every Event Timing entry, and the time
// "Open the demo" is first enabled.
function probe() {
  window.__events = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) {
      if (e.interactionId) window.__events.push({ id: e.interactionId, start: e.startTime, duration: e.duration });
    }
  }).observe({ type: 'event', buffered: true, durationThreshold: 16 });
  const look = () => {
    const b = [...document.querySelectorAll('button')].find((x) => x.textContent.trim() === 'Open the demo');
    if (b && !b.disabled && window.__readyAt === undefined) window.__readyAt = performance.now();
  };
  new MutationObserver(look).observe(document, { subtree: true, childList: true, attributes: true });
}

const BARE = `<!doctype html><meta charset="utf-8"><button id="b">0</button><p id="t">0</p>
<script>let n = 0; const b = document.getElementById('b'), t = document.getElementById('t');
b.addEventListener('click', () => { t.textContent = String(++n); });
document.addEventListener('keydown', () => { t.textContent = String(++n); });</script>`;

const browser = await launch();

// Runs `act` as one interaction of `kind`; its duration is the longest
// Event Timing entry of the interactions that began during it.
async function timed(page, log, kind, act) {
  const t0 = await page.evaluate(() => performance.now());
  await act();
  // Entries come after the frame they were painted in.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50))));
  const t1 = await page.evaluate(() => performance.now());
  const entries = await page.evaluate(
    ([a, b]) => window.__events.filter((e) => e.start >= a && e.start <= b),
    [t0, t1],
  );
  const byId = new Map();
  for (const e of entries) byId.set(e.id, Math.max(byId.get(e.id) ?? 0, e.duration));
  const durations = [...byId.values()];
  if (!durations.length) durations.push(FLOOR);
  for (const d of durations) log.push({ kind, duration: Math.max(FLOOR, d) });
}

async function barePage(log) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(probe);
  const page = await context.newPage();
  await page.setContent(BARE);
  for (let i = 0; i < 40; i++) {
    await timed(page, log, 'bare click', () => page.click('#b'));
    await timed(page, log, 'bare key', () => page.keyboard.press('x'));
  }
  await context.close();
}

async function scriptedRun(log) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(probe);
  const page = await context.newPage();
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.morlitReady === true);
  await page.getByRole('button', { name: 'Open the demo', exact: true }).click();
  await page.getByText('DEMO.DAT', { exact: true }).first().waitFor();
  const tabs = await page.getByRole('tab').allInnerTexts();
  for (let round = 0; round < 2; round++) {
    for (const name of tabs) {
      await timed(page, log, 'tab', () => page.getByRole('tab', { name, exact: true }).click());
    }
  }
  await page.getByRole('tab', { name: 'Ships', exact: true }).click();
  const grid = page.getByRole('grid', { name: 'ships', exact: true });
  const damage = grid.locator('[role="row"][aria-rowindex="2"] [role="gridcell"]').nth(3);
  await damage.click();
  for (let i = 0; i < 20; i++) {
    await page.keyboard.type(String(10 + i));
    await timed(page, log, 'edit, Enter', () => page.keyboard.press('Enter'));
  }
  for (let i = 0; i < 20; i++) {
    await timed(page, log, 'arrow', () => page.keyboard.press(i % 2 ? 'ArrowRight' : 'ArrowUp'));
  }
  // The whole table pasted from its first field: 499 rows of 9 cells.
  await grid.locator('[role="row"][aria-rowindex="2"] [role="gridcell"]').nth(2).click();
  const block = Array.from({ length: 499 }, (_, r) =>
    Array.from({ length: 9 }, (_, c) => String((r + c) % 7)).join('\t'),
  ).join('\n');
  const paste = await page.evaluate(
    (text) =>
      new Promise((resolve) => {
        const t0 = performance.now();
        const data = new DataTransfer();
        data.setData('text/plain', text);
        document.activeElement.dispatchEvent(
          new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }),
        );
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0)));
      }),
    block,
  );
  log.push({ kind: 'paste 499 x 9', duration: Math.max(FLOOR, paste) });
  await timed(page, log, 'undo the paste', () => page.keyboard.press('Control+z'));

  await page.getByRole('tab', { name: 'Map', exact: true }).click();
  const canvas = page.getByRole('application', { name: 'Map', exact: true });
  const box = await canvas.boundingBox();
  const at = (x, y) => ({ x: box.x + (x + 0.5) * 8, y: box.y + (y + 0.5) * 8 });
  for (let i = 0; i < 20; i++) {
    const p = at(2 + i, 2);
    await timed(page, log, 'map click', () => page.mouse.click(p.x, p.y));
  }
  const from = at(2, 6);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= 10; i++) {
    const p = at(2 + i, 6);
    await timed(page, log, 'stroke step', () => page.mouse.move(p.x, p.y));
  }
  await timed(page, log, 'stroke end', () => page.mouse.up());
  await timed(page, log, 'zoom', () => page.getByRole('button', { name: 'Zoom in', exact: true }).click());
  await timed(page, log, 'zoom', () => page.getByRole('button', { name: 'Zoom out', exact: true }).click());
  // A base's marker dragged two cells right.
  const base = await page.evaluate(() => window.morlit.session.markers().find((m) => m.kind === 'bases'));
  const b0 = at(base.x, base.y);
  const b1 = at(Math.min(99, base.x + 2), base.y);
  await page.mouse.move(b0.x, b0.y);
  await timed(page, log, 'marker drag', async () => {
    await page.mouse.down();
    await page.mouse.move(b1.x, b1.y, { steps: 2 });
    await page.mouse.up();
  });
  const ready = await page.evaluate(() => window.__readyAt);
  await context.close();
  return ready;
}

async function readyTime() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(probe);
  const page = await context.newPage();
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.__readyAt !== undefined, null, { timeout: 30000 });
  const t = await page.evaluate(() => window.__readyAt);
  await context.close();
  return t;
}

try {
  const ready = [];
  for (let i = 0; i < runs; i++) ready.push(await readyTime());
  const bare = [];
  await barePage(bare);
  const log = [];
  await scriptedRun(log);

  const size = statSync(pagePath).size;
  console.log(`size: ${size} bytes (${(size / 1048576).toFixed(2)} MB; aim 1.5 MB)`);
  console.log(`ready: median ${median(ready).toFixed(1)} ms over ${runs} loads (aim 300 ms)`);
  const kinds = [...new Set(log.map((e) => e.kind))];
  console.log('\ninteraction            n   median    p98    max  (ms, input to next paint)');
  const row = (kind, ds) =>
    console.log(
      `${kind.padEnd(20)} ${String(ds.length).padStart(3)} ${median(ds).toFixed(0).padStart(8)} ${percentile(ds, 98)
        .toFixed(0)
        .padStart(6)} ${Math.max(...ds)
        .toFixed(0)
        .padStart(6)}`,
    );
  for (const kind of kinds)
    row(
      kind,
      log.filter((e) => e.kind === kind).map((e) => e.duration),
    );
  const all = log.map((e) => e.duration);
  const bareAll = bare.map((e) => e.duration);
  row('all of the page', all);
  row('the bare page', bareAll);
  const ratio = percentile(all, 98) / percentile(bareAll, 98);
  console.log(
    `\nratio of the 98th percentiles: ${ratio.toFixed(2)} (aim 1.5); slowest interaction ${Math.max(...all).toFixed(0)} ms (aim 50)`,
  );
} finally {
  await browser.close();
}
