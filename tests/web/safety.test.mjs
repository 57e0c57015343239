// The page asks nothing of the network, from file:// or from a server, and
// asks before unsaved changes are left behind.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import * as cli from './lib/cli.mjs';
import {
  cellOf,
  download,
  expectChanges,
  expectText,
  launch,
  load,
  newPage,
  openDemo,
  pagePath,
  pageUrl,
  showGrid,
  showTab,
  TABS,
  typeInto,
  until,
} from './lib/page.mjs';
import { servePage } from './lib/server.mjs';

const dir = cli.scratch();
const demo = cli.writeDemo(dir);
let browser;
let server;
let serverUrl;
before(async () => {
  browser = await launch();
  server = await servePage(pagePath);
  serverUrl = server.url;
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Everything a designer does in one sitting: open, look at every tab, edit,
// paste, save.
async function session(page, url) {
  await load(page, url);
  await openDemo(page);
  for (const tab of TABS) await showTab(page, tab);
  const grid = await showGrid(page, 'ships');
  await typeInto(page, await cellOf(grid, 'ships', 1, 'damage'), '30', 'Enter');
  await expectText(await cellOf(grid, 'ships', 1, 'damage'), '30');
  await showTab(page, 'Check');
  await expectChanges(page, ['ships 1 "Seiryu": damage 0 -> 30']);
  const { bytes } = await download(page, 'Save');
  assert.equal(bytes.length, readFileSync(demo).length);
}

describe('no request beyond the page itself', () => {
  for (const [where, url] of [
    ['from file://', () => pageUrl],
    ['from a static server', () => serverUrl],
  ]) {
    test(where, async () => {
      server.take();
      const { page, context, errors } = await newPage(browser);
      const requests = [];
      page.on('request', (r) => requests.push(r.url()));
      await session(page, url());
      // A download hands the page's own bytes to the browser as a blob: URL,
      // which is no request to anywhere.
      const elsewhere = requests.filter((u) => u !== url() && !u.startsWith('blob:'));
      assert.deepEqual(elsewhere, []);
      assert.deepEqual(requests.filter((u) => u === url()).length, 1);
      // Not even a /favicon.ico of the browser's own accord: the page names
      // its own.
      if (url() === serverUrl) assert.deepEqual(server.take(), ['GET /morlit.html']);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test('the page carries a Content-Security-Policy that allows no connection and no eval', async () => {
    const { page, context } = await newPage(browser);
    await load(page);
    const csp = await page.locator('meta[http-equiv="Content-Security-Policy" i]').getAttribute('content');
    const rules = Object.fromEntries(
      csp
        .split(';')
        .map((r) => r.trim().split(/\s+/))
        .filter((r) => r[0])
        .map(([k, ...v]) => [k, v]),
    );
    assert.deepEqual(rules['connect-src'], ["'none'"]);
    assert.ok(!csp.includes("'unsafe-eval'"), csp);
    assert.deepEqual(rules['object-src'], ["'none'"]);
    assert.ok(rules['default-src'], 'a default-src');
    // A connection attempted in the page is refused by the policy.
    const refused = await page.evaluate(() =>
      fetch('http://127.0.0.1:9/').then(
        () => false,
        () => true,
      ),
    );
    assert.equal(refused, true);
    await context.close();
  });
});

describe('beforeunload', () => {
  // Closes the page as a person leaving it; returns the dialogs it raised.
  async function leave(page, _dialogs, answer = 'accept') {
    const closed = new Promise((r) => page.once('close', r));
    const asked = new Promise((r) => page.once('dialog', (d) => r(d)));
    await page.close({ runBeforeUnload: true });
    const first = await Promise.race([closed.then(() => null), asked]);
    if (first) {
      if (answer === 'accept') await first.accept();
      else await first.dismiss();
      if (answer === 'accept') await closed;
    }
    return first;
  }

  test('no question before an edit, nor after a save', async () => {
    for (const save of [false, true]) {
      const { page, context, dialogs } = await newPage(browser);
      await load(page);
      await openDemo(page);
      const grid = await showGrid(page, 'ships');
      if (save) {
        await typeInto(page, await cellOf(grid, 'ships', 1, 'damage'), '30', 'Enter');
        await expectChanges(page, ['ships 1 "Seiryu": damage 0 -> 30']);
        await download(page, 'Save');
        await expectChanges(page, []);
      } else {
        await (await cellOf(grid, 'ships', 1, 'damage')).click();
      }
      assert.equal(await leave(page, dialogs), null, save ? 'after a save' : 'before an edit');
      assert.deepEqual(
        dialogs.filter((d) => d.type === 'beforeunload'),
        [],
      );
      await context.close();
    }
  });

  test('a question after an edit; staying keeps the page and its edit', async () => {
    const { page, context } = await newPage(browser);
    await load(page);
    await openDemo(page);
    const grid = await showGrid(page, 'ships');
    await typeInto(page, await cellOf(grid, 'ships', 1, 'damage'), '30', 'Enter');
    await expectChanges(page, ['ships 1 "Seiryu": damage 0 -> 30']);
    const stay = await leave(page, [], 'dismiss');
    assert.ok(stay, 'a dialog');
    assert.equal(stay.type(), 'beforeunload');
    await until(
      () => page.isClosed(),
      (v) => v === false,
      'the page still open',
    );
    await expectChanges(page, ['ships 1 "Seiryu": damage 0 -> 30']);
    const go = await leave(page, []);
    assert.equal(go?.type(), 'beforeunload');
    await context.close();
  });
});
