// The page's figures, by hand: `node bench/web/page_bench.mjs [RUNS]`.
// Medians over RUNS (default 15) in the Chromium the tests use:
//   - the size of morlit.html (aim: 1.5 MB at most);
//   - navigation to "Open the demo" enabled (aim: 300 ms), timed inside the
//     page from its time origin;
//   - a committed edit to the check and the changes brought up to date (aim:
//     one frame, 16 ms), timed inside the page from the keydown of the Enter
//     that commits to the DOM showing both; and to the frame after that.
// Not a test: nothing here fails on a slow machine.
import { statSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { chromiumPath, pagePath, pageUrl } from '../../tests/web/lib/page.mjs';

const runs = Number(process.argv[2] || process.env.RUNS || 15);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (xs) =>
  `median ${median(xs).toFixed(1)} ms (min ${Math.min(...xs).toFixed(1)}, max ${Math.max(...xs).toFixed(1)}, ${xs.length} runs)`;

// In the page, before its script: note when "Open the demo" is first enabled,
// and the time of each Enter keydown, ahead of the page's own handlers.
function probe() {
  const button = () =>
    [...document.querySelectorAll('button')].find(
      (b) => (b.getAttribute('aria-label') || b.textContent).trim() === 'Open the demo',
    );
  const look = () => {
    const b = button();
    if (b && !b.disabled && b.getAttribute('aria-disabled') !== 'true' && window.__readyAt === undefined) {
      window.__readyAt = performance.now();
    }
  };
  new MutationObserver(look).observe(document, { subtree: true, childList: true, attributes: true });
  window.addEventListener(
    'keydown',
    (e) => {
      if (e.key === 'Enter') window.__enterAt = performance.now();
    },
    true,
  );
}

// In the page: resolves with the times at which the count status and the
// Changes panel (hidden behind the grid's tab) first show the wanted texts,
// and the frame after both; a text not shown within 2 s is null.
function awaitUpdate({ count, change }) {
  // The panel of the tab named `name`, as its tab points to it.
  const panelOf = (name) => {
    const tab = [...document.querySelectorAll('[role=tab]')].find((x) => x.textContent.trim() === name);
    if (!tab) return null;
    return (
      document.getElementById(tab.getAttribute('aria-controls')) ||
      document.querySelector(`[role=tabpanel][aria-labelledby~="${tab.id}"]`)
    );
  };
  const counted = () =>
    [...document.querySelectorAll('[role=status], output')].some((s) => s.textContent.includes(count));
  const changed = () => (panelOf('Changes')?.textContent ?? '').includes(change);
  return new Promise((resolve) => {
    const t = { start: null, count: null, changes: null, frame: null };
    const finish = () => {
      obs.disconnect();
      clearTimeout(timer);
      resolve(t);
    };
    const timer = setTimeout(finish, 2000);
    const look = () => {
      if (window.__enterAt === undefined) return;
      t.start = window.__enterAt;
      const now = performance.now();
      if (t.count === null && counted()) t.count = now;
      if (t.changes === null && changed()) t.changes = now;
      if (t.count !== null && t.changes !== null) {
        obs.disconnect();
        requestAnimationFrame(() => {
          t.frame = performance.now();
          finish();
        });
      }
    };
    const obs = new MutationObserver(look);
    obs.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
    window.__armed = true;
  });
}

// In the page: from the press on the "Changes" tab to its panel showing `change`.
function awaitShown({ change }) {
  // The panel of the tab named `name`, as its tab points to it.
  const panelOf = (name) => {
    const tab = [...document.querySelectorAll('[role=tab]')].find((x) => x.textContent.trim() === name);
    if (!tab) return null;
    return (
      document.getElementById(tab.getAttribute('aria-controls')) ||
      document.querySelector(`[role=tabpanel][aria-labelledby~="${tab.id}"]`)
    );
  };
  return new Promise((resolve) => {
    let pressed = null;
    window.addEventListener(
      'pointerdown',
      () => {
        pressed ??= performance.now();
      },
      { capture: true, once: true },
    );
    const timer = setTimeout(() => {
      obs.disconnect();
      resolve(null);
    }, 2000);
    const obs = new MutationObserver(() => {
      const p = panelOf('Changes');
      if (pressed === null || !p || p.hidden || !p.textContent.includes(change)) return;
      obs.disconnect();
      clearTimeout(timer);
      resolve(performance.now() - pressed);
    });
    obs.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
    window.__shownArmed = true;
  });
}

const browser = await chromium.launch({
  executablePath: chromiumPath(),
  args: [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
});
const ready = [];
const toCount = [];
const toChanges = [];
const toFrame = [];
const shown = [];
let hiddenStale = 0;
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addInitScript(probe);
    const page = await context.newPage();
    await page.goto(pageUrl);
    const demo = page.getByRole('button', { name: 'Open the demo', exact: true });
    await page.waitForFunction(() => window.__readyAt !== undefined, null, { timeout: 30000 });
    ready.push(await page.evaluate(() => window.__readyAt));

    await demo.click();
    await page.getByText('DEMO.DAT', { exact: true }).first().waitFor();
    await page.getByRole('tab', { name: 'Ships', exact: true }).click();
    const grid = page.getByRole('grid', { name: 'ships', exact: true });
    const classCol = (await grid.getByRole('columnheader').allInnerTexts()).map((t) => t.trim()).indexOf('class');
    const row = grid.getByRole('row').nth(1);
    await row.getByRole('gridcell').or(row.getByRole('rowheader')).nth(classCol).click();
    await page.keyboard.type('0');
    // Ship 1 given class 0: a new error in the check, and a line in Changes.
    const want = { count: '1 error, 0 warnings', change: 'ships 1 "Seiryu": class 1 -> 0' };
    const update = page.evaluate(awaitUpdate, want);
    await page.waitForFunction(() => window.__armed === true);
    await page.keyboard.press('Enter');
    const t = await update;
    if (t.count !== null) toCount.push(t.count - t.start);
    if (t.changes !== null) toChanges.push(t.changes - t.start);
    else hiddenStale++;
    if (t.frame !== null) toFrame.push(t.frame - t.start);
    const showing = page.evaluate(awaitShown, want);
    await page.waitForFunction(() => window.__shownArmed === true);
    await page.getByRole('tab', { name: 'Changes', exact: true }).click();
    const s = await showing;
    if (s !== null) shown.push(s);
    await context.close();
  }
} finally {
  await browser.close();
}

const size = statSync(pagePath).size;
console.log(`page: ${pagePath}`);
console.log(`size of morlit.html: ${size} bytes (${(size / 1e6).toFixed(2)} MB; aim 1.5 MB at most)`);
console.log(`navigation -> "Open the demo" enabled: ${fmt(ready)} (aim 300 ms)`);
if (toCount.length) console.log(`Enter committing an edit -> the count status up to date: ${fmt(toCount)} (aim 16 ms)`);
if (toChanges.length) {
  console.log(`Enter committing an edit -> the Changes panel up to date: ${fmt(toChanges)} (aim 16 ms)`);
  console.log(`Enter committing an edit -> the frame after both: ${fmt(toFrame)}`);
}
if (hiddenStale)
  console.log(
    `in ${hiddenStale} of ${runs} runs the hidden Changes panel was not brought up to date within 2 s of the edit (it is filled when shown)`,
  );
if (shown.length) console.log(`press on the "Changes" tab -> its panel showing the change: ${fmt(shown)}`);
