// Opening: the demo, a blank scenario, a file of another length and a name
// full of HTML, each against what the command line reads in the same file.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import * as cli from './lib/cli.mjs';
import {
  browserPerFile,
  cellOf,
  cellText,
  checkPanel,
  download,
  expectCount,
  expectText,
  headers,
  load,
  newPage,
  openDemo,
  openFile,
  pageUrl,
  rowTexts,
  showGrid,
  shownNumbers,
  showTab,
  TABLES,
  TABS,
  typeInto,
  until,
} from './lib/page.mjs';

const dir = cli.scratch();
const demo = cli.writeDemo(dir);
const pages = browserPerFile();

describe('the demo', () => {
  test('opens as DEMO.DAT with every tab in order, each with its panel', async () => {
    const { page, context, errors } = await pages.demo();
    assert.deepEqual(
      (await page.getByRole('tablist').getByRole('tab').allInnerTexts()).map((t) => t.trim()),
      TABS,
    );
    for (const name of TABS) {
      const panel = await showTab(page, name);
      await panel.waitFor();
    }
    await expectCount(page, cli.checkOf(demo).count);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("each table's column headers are the CSV export's header, each with its description as tooltip", async () => {
    const { page, context } = await pages.demo();
    for (const [, region] of TABLES) {
      const grid = await showGrid(page, region);
      const expected = cli.csvHeader(demo, region);
      assert.deepEqual(await headers(grid), expected, `${region} headers`);
      const docs = cli.schemaDocs(region);
      const hs = grid.getByRole('columnheader');
      for (let i = 0; i < expected.length; i++) {
        const tip = await hs
          .nth(i)
          .evaluate((h) => h.getAttribute('title') ?? h.querySelector('[title]')?.getAttribute('title'));
        assert.equal(tip, docs[expected[i]], `${region} ${expected[i]} tooltip`);
      }
    }
    await context.close();
  });

  test('cells read as the text export writes the record: names as glyphs, meanings after the value', async () => {
    const { page, context } = await pages.demo();
    const cases = [
      ['ships', 1],
      ['ships', 4],
      ['task_forces', 1],
      ['ship_classes', 1],
      ['date', 1],
      ['bases', 7],
    ];
    for (const [region, number] of cases) {
      const grid = await showGrid(page, region);
      const cols = cli.csvHeader(demo, region);
      const texts = cli.recordTexts(demo, region, number);
      const expected = cols.map((c) => (c === 'number' ? String(number) : texts[c]));
      const got = await rowTexts(grid, region === 'date' ? 1 : number, region);
      assert.deepEqual(got, expected, `${region} ${number}`);
    }
    const grid = await showGrid(page, 'ships');
    assert.equal(await cellText(await cellOf(grid, 'ships', 1, 'task_force')), '51 (Axis TF 1)');
    assert.equal(await cellText(await cellOf(grid, 'ships', 1, 'class')), '1 "Seiryu"');
    await context.close();
  });

  test('every record is a row, blank ones too, and "Hide blank records" leaves those export leaves out', async () => {
    const { page, context } = await pages.demo();
    const grid = await showGrid(page, 'ships');
    const { first, last } = cli.recordRange('ships');
    const all = Array.from({ length: last - first + 1 }, (_, i) => first + i);
    // The grid says how many rows it has, and scrolling shows each of them.
    const rowCount = () => grid.getAttribute('aria-rowcount').then(Number);
    assert.equal(await rowCount(), all.length + 1);
    assert.deepEqual(await shownNumbers(grid), all);
    const hide = page.getByRole('checkbox', { name: 'Hide blank records', exact: true });
    assert.equal(await hide.isChecked(), false);
    await hide.check();
    const kept = cli.csvNumbers(demo, 'ships');
    await until(rowCount, (n) => n === kept.length + 1, 'a row for each record export keeps');
    assert.deepEqual(await shownNumbers(grid), kept);
    await hide.uncheck();
    await until(rowCount, (n) => n === all.length + 1, 'every row back');
    assert.deepEqual(await shownNumbers(grid), all);
    await context.close();
  });

  test('"Save as" downloads DEMO.DAT, the bytes make_demo writes', async () => {
    const { page, context } = await pages.demo();
    const { name, bytes } = await download(page, 'Save as');
    assert.equal(name, 'DEMO.DAT');
    assert.ok(bytes.equals(readFileSync(demo)), 'the demo bytes');
    await context.close();
  });
});

test('"New scenario" opens UNTITLED.DAT, the 39160 zero bytes morlit new writes', async () => {
  const { page, context } = await newPage(pages.browser);
  await load(page);
  await page.getByRole('button', { name: 'New scenario', exact: true }).click();
  await page.getByText('UNTITLED.DAT', { exact: true }).first().waitFor();
  const blank = path.join(dir, 'BLANK.DAT');
  cli.morlit(['new', blank]);
  await expectCount(page, cli.checkOf(blank).count);
  const grid = await showGrid(page, 'ships');
  assert.equal(await cellText(await cellOf(grid, 'ships', 1, 'damage')), '0');
  const { name, bytes } = await download(page, 'Save as');
  assert.equal(name, 'UNTITLED.DAT');
  assert.ok(bytes.equals(readFileSync(blank)));
  await context.close();
});

describe('a file of another length', () => {
  const whole = readFileSync(demo);
  const cases = [
    ['shorter', 'SHORT.DAT', whole.subarray(0, 39000)],
    ['longer', 'LONG.DAT', Buffer.concat([whole, Buffer.from([1, 2, 3, 250, 0, 7])])],
  ];
  for (const [what, name, bytes] of cases) {
    test(`${what}: opens with the check's length finding and saves with its length unchanged`, async () => {
      const file = path.join(dir, name);
      writeFileSync(file, bytes);
      const check = cli.checkOf(file);
      assert.match(check.findings[0], /^warning: file: length \d+ is not 39160$/);
      const { page, context, errors } = await newPage(pages.browser);
      await load(page);
      await openFile(page, file);
      await page.getByText(name, { exact: true }).first().waitFor();
      await expectCount(page, check.count);
      await until(
        async () => (await checkPanel(page)).findings,
        (f) => JSON.stringify(f) === JSON.stringify(check.findings),
        'the length finding',
      );
      assert.deepEqual((await checkPanel(page)).count, [check.count]);

      const grid = await showGrid(page, 'ships');
      await typeInto(page, await cellOf(grid, 'ships', 1, 'damage'), '30');
      await expectText(await cellOf(grid, 'ships', 1, 'damage'), '30');
      const saved = await download(page, 'Save');
      assert.equal(saved.name, name);
      assert.equal(saved.bytes.length, bytes.length);
      const expected = cli.importedCopy(file, { ships: [{ number: 1, damage: 30 }] }, dir, `expected-${name}`);
      assert.ok(saved.bytes.equals(expected), 'the bytes import writes');
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test('bytes that are no scenario at all open without a crash, as the command line reads them', async () => {
    const file = path.join(dir, 'NOISE.DAT');
    const noise = Buffer.alloc(777);
    for (let i = 0; i < noise.length; i++) noise[i] = (i * 131 + 17) & 0xff;
    writeFileSync(file, noise);
    const { page, context, errors } = await newPage(pages.browser);
    await load(page);
    await openFile(page, file);
    await page.getByText('NOISE.DAT', { exact: true }).first().waitFor();
    await expectCount(page, cli.checkOf(file).count);
    const grid = await showGrid(page, 'date');
    const texts = cli.recordTexts(file, 'date', 1);
    assert.deepEqual(
      await rowTexts(grid, 1, 'date'),
      cli.csvHeader(file, 'date').map((c) => texts[c]),
    );
    assert.deepEqual(errors, []);
    await context.close();
  });
});

test('a name full of HTML shows as its characters and nothing of it runs', async () => {
  // Slots hold 15 characters at most, so each name is markup that fits one.
  const names = [
    ['ships', 1, '<img src=x>'],
    ['ships', 2, '<b>&amp;</b>'],
    ['ship_classes', 1, '<i>a</i>&lt;'],
  ];
  const file = path.join(dir, 'HTML.DAT');
  cli.copy(demo, file);
  for (const [region, number, name] of names) {
    const r = cli.importValues(file, region, [{ number, name }], dir);
    assert.equal(r.status, 0, r.stderr);
  }
  const { page, context, errors, dialogs } = await newPage(pages.browser);
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  await load(page);
  await openFile(page, file);
  await page.getByText('HTML.DAT', { exact: true }).first().waitFor();
  for (const [region, number, name] of names) {
    const grid = await showGrid(page, region);
    const cell = await cellOf(grid, region, number, 'name');
    assert.equal(await cellText(cell), name);
    assert.equal(await cell.evaluate((c) => c.querySelectorAll('img, b, i, svg, script').length), 0);
    assert.equal(await grid.locator('img').count(), 0);
  }
  const ships = await showGrid(page, 'ships');
  const classText = cli.recordTexts(file, 'ships', 1).class;
  assert.equal(classText, '1 "<i>a</i>&lt;"');
  assert.equal(await cellText(await cellOf(ships, 'ships', 1, 'class')), classText);
  await showTab(page, 'Changes');
  await showTab(page, 'Check');
  assert.deepEqual(dialogs, []);
  assert.deepEqual(errors, []);
  assert.deepEqual(
    requests.filter((u) => u !== pageUrl),
    [],
  );
  await context.close();
});

test('another file opened over unsaved changes asks first; no keeps them, yes opens it', async () => {
  const { page, context, dialogs } = await pages.open();
  await openDemo(page);
  const grid = await showGrid(page, 'ships');
  await typeInto(page, await cellOf(grid, 'ships', 1, 'damage'), '30', 'Enter');
  // The page's own handler dismisses the first question: the edit stays.
  await page.getByRole('button', { name: 'New scenario', exact: true }).click();
  await until(
    async () => dialogs.length,
    (n) => n === 1,
    'a question before the demo is replaced',
  );
  assert.deepEqual(dialogs[0], {
    type: 'confirm',
    message: 'DEMO.DAT has unsaved changes. Open the other file and lose them?',
  });
  await expectText(page.getByText('DEMO.DAT', { exact: true }).first(), 'DEMO.DAT', 'still DEMO.DAT');
  await expectText(await cellOf(grid, 'ships', 1, 'damage'), '30');
  // Answered yes, the new file replaces it.
  await page.evaluate(() => {
    window.confirm = () => true;
  });
  await page.getByRole('button', { name: 'New scenario', exact: true }).click();
  await expectText(page.getByText('UNTITLED.DAT', { exact: true }).first(), 'UNTITLED.DAT', 'the new file');
  await context.close();
});

test('a file dropped on the page opens as the input opens it', async () => {
  const { page, context, errors } = await pages.open();
  const bytes = [...readFileSync(demo)];
  await page.evaluate((b) => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(b)], 'DROPPED.DAT'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, bytes);
  await page.getByText('DROPPED.DAT', { exact: true }).first().waitFor();
  const grid = await showGrid(page, 'ships');
  assert.equal(await cellText(await cellOf(grid, 'ships', 1, 'name')), 'Seiryu');
  assert.deepEqual(errors, []);
  await context.close();
});
