// Driving the page as a person would: by role and accessible name.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { after, before } from 'node:test';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { pagePath } from './cli.mjs';
import { until } from './wait.mjs';

export { pagePath, until };
export const pageUrl = pathToFileURL(pagePath).href;

export function chromiumPath() {
  if (process.env.MORLIT_CHROMIUM) return process.env.MORLIT_CHROMIUM;
  try {
    const found = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
    if (found) return found;
  } catch {
    /* not on PATH */
  }
  return '/usr/bin/chromium';
}

// The page's own tab order, with each region's key.
export const TABLES = [
  ['Date', 'date'],
  ['Ship classes', 'ship_classes'],
  ['Ships', 'ships'],
  ['Weapons', 'weapons'],
  ['Task forces', 'task_forces'],
  ['Aircraft', 'aircraft'],
  ['Air units', 'air_units'],
  ['Bases', 'bases'],
];
// The map's tab comes right after the tables', then the forces'.
export const TABS = [...TABLES.map(([t]) => t), 'Map', 'Forces', 'Check', 'Changes'];

// A desk's window and a phone's, as [width, height].
export const WIDTHS = [
  [1280, 800],
  [390, 844],
];

// The line the page says its messages in.
export const messageOf = (page) => page.getByRole('status', { name: 'Message', exact: true });

// One browser for a test file: launched before its first test, closed after
// its last. `open(opts)` gives a fresh context with the page loaded,
// `demo(opts)` the same with the demo open, `table(region, opts)` with a
// table of it shown.
export function browserPerFile() {
  let browser;
  before(async () => {
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
  });
  return {
    get browser() {
      return browser;
    },
    async open(opts) {
      const p = await newPage(browser, opts);
      await load(p.page);
      return p;
    },
    // The same, with the demo open.
    async demo(opts) {
      const p = await this.open(opts);
      await openDemo(p.page);
      return p;
    },
    // The demo open at `region`'s table: its grid, and its cells by
    // `cell(number, field)`.
    async table(region, opts) {
      const p = await this.demo(opts);
      p.grid = await showGrid(p.page, region);
      p.cell = (number, field) => cellOf(p.grid, region, number, field);
      return p;
    },
  };
}

export async function launch() {
  assert.ok(existsSync(pagePath), `no page at ${pagePath}: run make web`);
  return chromium.launch({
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
}

// A fresh context and page; page errors and dialogs are gathered so that a
// test can assert there were none. `colorScheme` 'dark' is a system set to
// a dark theme.
export async function newPage(browser, { viewport = { width: 1280, height: 800 }, init, colorScheme = 'light' } = {}) {
  const context = await browser.newContext({ acceptDownloads: true, viewport, colorScheme });
  if (init) await context.addInitScript(init.script, init.arg);
  const page = await context.newPage();
  const errors = [];
  const dialogs = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('dialog', (d) => {
    dialogs.push({ type: d.type(), message: d.message() });
    if (d.type() !== 'beforeunload') d.dismiss().catch(() => {});
  });
  return { context, page, errors, dialogs };
}

// Opens the page and waits until the WebAssembly is ready.
export async function load(page, url = pageUrl) {
  await page.goto(url);
  await enabled(page.getByRole('button', { name: 'Open the demo', exact: true }));
}

export async function openDemo(page) {
  await page.getByRole('button', { name: 'Open the demo', exact: true }).click();
  await page.getByText('DEMO.DAT', { exact: true }).first().waitFor();
}

// Opens a file through the "Scenario file" input.
export async function openFile(page, file) {
  await page.getByLabel('Scenario file', { exact: true }).setInputFiles(file);
}

const norm = (s) => s.replace(/\u00a0/g, ' ').trim();

export async function expectText(locator, expected, what = String(locator)) {
  return until(
    async () => norm(await locator.innerText({ timeout: 1000 })),
    (t) => (expected instanceof RegExp ? expected.test(t) : t === expected),
    `${what} to read ${JSON.stringify(String(expected))}`,
  );
}

export async function enabled(locator, timeout = 15000) {
  await locator.waitFor({ timeout });
  await until(
    () => locator.isEnabled({ timeout: 1000 }),
    (v) => v === true,
    `${locator} enabled`,
    timeout,
  );
}

export async function showTab(page, name) {
  const tab = page.getByRole('tab', { name, exact: true });
  await tab.click();
  await until(
    () => tab.getAttribute('aria-selected'),
    (v) => v === 'true',
    `tab ${name} selected`,
  );
  return page.getByRole('tabpanel', { name, exact: true });
}

// The grid of a region, its tab shown first.
export async function showGrid(page, region) {
  const tab = TABLES.find(([, k]) => k === region)[0];
  await showTab(page, tab);
  const grid = page.getByRole('grid', { name: region, exact: true });
  await grid.waitFor();
  return grid;
}

// A row's cells, the number column included (a row header or a grid cell).
export const cellsOf = (row) => row.getByRole('gridcell').or(row.getByRole('rowheader'));

export async function headers(grid) {
  return (await grid.getByRole('columnheader').allInnerTexts()).map(norm);
}

// The row of record `number`, with every record shown: the header row is
// row 1, record n row n + 1 (the date has one row). Rows are drawn only
// where they are in view, so the grid's box is scrolled to it first, as a
// person would scroll it.
export async function rowOf(grid, number, region) {
  const index = number + 1;
  await scrollToRow(grid, index);
  const row = grid.locator(`[role="row"][aria-rowindex="${index}"]`);
  if (region !== 'date') await expectText(cellsOf(row).first(), String(number), `${region} row ${number}'s number`);
  return row;
}

// Scrolls the grid's box so that row `index` (aria-rowindex) is in view,
// unless it is already.
export async function scrollToRow(grid, index) {
  await grid.evaluate((g, i) => {
    const box = g.parentElement;
    const h = g.querySelector('[role="row"]').getBoundingClientRect().height;
    const top = (i - 1) * h;
    if (top < box.scrollTop + h || top + h > box.scrollTop + box.clientHeight) {
      box.scrollTop = Math.max(0, top - box.clientHeight / 2);
    }
  }, index);
  await grid.locator(`[role="row"][aria-rowindex="${index}"]`).waitFor();
}

// The record numbers of every row the grid shows, read by scrolling its box
// from top to bottom.
export async function shownNumbers(grid) {
  return grid.evaluate(async (g) => {
    const box = g.parentElement;
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    const seen = new Map();
    const was = box.scrollTop;
    box.scrollTop = 0;
    for (;;) {
      await frame();
      for (const row of g.querySelectorAll('[role="row"]:not([hidden])')) {
        const i = Number(row.getAttribute('aria-rowindex'));
        if (i > 1) seen.set(i, Number(row.firstElementChild.textContent));
      }
      if (box.scrollTop + box.clientHeight >= box.scrollHeight - 1) break;
      box.scrollTop += Math.max(1, box.clientHeight - 30);
    }
    // Back where it was, as a person scrolls back.
    box.scrollTop = was;
    await frame();
    return [...seen.entries()].sort((a, b) => a[0] - b[0]).map(([, n]) => n);
  });
}

export async function cellOf(grid, region, number, field) {
  const cols = await headers(grid);
  const i = cols.indexOf(field);
  assert.ok(i >= 0, `no column ${field} in ${region}: ${cols.join(',')}`);
  const row = await rowOf(grid, number, region);
  return cellsOf(row).nth(i);
}

export async function cellText(cell) {
  return norm(await cell.innerText());
}

export async function rowTexts(grid, number, region) {
  const row = await rowOf(grid, number, region);
  return (await cellsOf(row).allInnerTexts()).map(norm);
}

// A key that gives `ch`, as a keyboard that has it sends it: keydown with
// the character, then keyup. (keyboard.type() sends a character off the US
// layout as input alone, with no keydown, which no keyboard does.)
async function pressChar(page, ch) {
  if (/^[\x20-\x7e]$/.test(ch)) return page.keyboard.press(ch);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
  await cdp.detach();
}

// Selects a cell by a click and types a value, committed with `key`.
export async function typeInto(page, cell, text, key = 'Enter') {
  await cell.click();
  const chars = [...text];
  await pressChar(page, chars[0]);
  await page.keyboard.type(chars.slice(1).join(''));
  if (key) await page.keyboard.press(key);
}

// The status that always shows the check's count line.
export const countStatus = (page) => page.getByRole('status').filter({ hasText: /\d+ errors?, \d+ warnings?/ });

export async function expectCount(page, count) {
  return until(
    async () => (await countStatus(page).allInnerTexts()).map(norm),
    (ts) => ts.length === 1 && ts[0].includes(count),
    `the count status to show ${count}`,
  );
}

export async function alertTexts(page) {
  return (await page.getByRole('alert').allInnerTexts()).map(norm).filter((t) => t !== '');
}

export async function expectAlert(page, message) {
  return until(
    () => alertTexts(page),
    (ts) => ts.length === 1 && ts[0] === message,
    `one alert reading ${JSON.stringify(message)}`,
  );
}

// A list of messages as the page shows it: at most five lines, then how
// many more.
export function boundedLines(lines) {
  return lines.length <= 5 ? lines : [...lines.slice(0, 5), `…and ${lines.length - 5} more`];
}

// One alert that lists `lines`, bounded; with more than five, "Show all"
// shows each of them.
export async function expectAlertLines(page, lines) {
  await expectAlert(page, boundedLines(lines).join('\n'));
  if (lines.length <= 5) return;
  await page.getByRole('button', { name: 'Show all', exact: true }).click();
  const all = page.locator('.note-all li');
  await until(
    async () => (await all.allInnerTexts()).map(norm),
    (ts) => JSON.stringify(ts) === JSON.stringify(lines),
    'every line under "Show all"',
  );
}

// Lines of the "Changes" panel that are diff lines (each has " -> "), all
// of them: the list draws only the lines in view, so its box is scrolled
// from top to bottom to read them.
export async function changeLines(page) {
  const panel = await showTab(page, 'Changes');
  return (await listLines(panel.getByRole('list', { name: 'Changes', exact: true }))).filter((l) => l.includes(' -> '));
}

// Every item of `list`, in order, its box scrolled to draw each; none when
// the list is not shown.
export async function listLines(list) {
  if (!(await list.isVisible())) return [];
  return list.evaluate(async (l) => {
    const b = l.parentElement;
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    const seen = new Map();
    b.scrollTop = 0;
    for (;;) {
      await frame();
      for (const li of b.querySelectorAll('li:not([hidden])')) {
        seen.set(Number(li.getAttribute('aria-posinset')), li.textContent.replace(/\u00a0/g, ' ').trim());
      }
      if (b.scrollTop + b.clientHeight >= b.scrollHeight - 1) break;
      b.scrollTop += Math.max(1, b.clientHeight - 30);
    }
    return [...seen.entries()].sort((x, y) => x[0] - y[0]).map(([, t]) => t);
  });
}

export async function expectChanges(page, expected) {
  return until(
    () => changeLines(page),
    (ls) => JSON.stringify(ls) === JSON.stringify(expected),
    `the Changes panel to list ${JSON.stringify(expected)}`,
  );
}

// The "Check" panel: its finding lines and its count line.
export async function checkPanel(page) {
  const panel = await showTab(page, 'Check');
  const count = (await panel.getByText(/^\d+ errors?, \d+ warnings?$/).allInnerTexts()).map(norm);
  const findings = (await listLines(panel.getByRole('listbox', { name: 'Findings', exact: true }))).filter((l) =>
    /^(error|warning): /.test(l),
  );
  return { panel, findings, count };
}

// Clicks `button` and returns the download's name and bytes.
export async function download(page, button = 'Save as') {
  const [d] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: button, exact: true }).click(),
  ]);
  return { name: d.suggestedFilename(), bytes: readFileSync(await d.path()), download: d };
}

// Dispatches a paste of `text` at the focused element, as a browser does.
export async function paste(page, text) {
  await page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    const target = document.activeElement || document.body;
    target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

export async function selectedCell(grid) {
  return grid.getByRole('gridcell', { selected: true });
}

// Asserts that `cell` is the one selected cell of its grid.
export async function expectSelected(grid, cell, what) {
  await until(
    async () => ({
      count: await grid.getByRole('gridcell', { selected: true }).count(),
      mine: await cell.getAttribute('aria-selected'),
    }),
    (v) => v.count === 1 && v.mine === 'true',
    `${what} to be the one selected cell`,
  );
}
