// Accessibility of every tab with the demo open, in the light theme and the
// dark; the dark theme's ground and the map's own colours in it; and the
// page at a desk's and a phone's size: every table readable without
// sideways scrolling.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import AxeBuilder from '@axe-core/playwright';
import * as cli from './lib/cli.mjs';
import { canvasPixels, cliPicture, openDemoMap, setZoom } from './lib/map.mjs';
import { launch, load, newPage, openDemo, showTab, TABS, WIDTHS } from './lib/page.mjs';

const shots = path.join(cli.repo, 'build/web/screenshots');
let browser;
before(async () => {
  browser = await launch();
  mkdirSync(shots, { recursive: true });
});
after(async () => {
  await browser?.close();
});

// What axe finds serious or critical on the page as it is now.
async function seriousFaults(page) {
  const { violations } = await new AxeBuilder({ page }).analyze();
  return violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map(
      (v) =>
        `${v.impact} ${v.id}: ${v.help} (${v.nodes
          .slice(0, 3)
          .map((n) => n.target.join(' '))
          .join('; ')})`,
    );
}

// One page a tab, run side by side: axe takes seconds over a grid of 499
// rows. In the light theme and in the dark one a system may ask for.
for (const colorScheme of ['light', 'dark']) {
  describe(`axe finds nothing serious or critical, ${colorScheme}`, { concurrency: true }, () => {
    for (const tab of TABS) {
      test(`on the ${tab} tab, with the demo open`, async () => {
        const { page, context } = await newPage(browser, { colorScheme });
        await load(page);
        await openDemo(page);
        await showTab(page, tab);
        assert.deepEqual(await seriousFaults(page), []);
        await context.close();
      });
    }

    test('with nothing open but a refusal, and with the list of keys open over the Map tab', async () => {
      const { page, context } = await newPage(browser, { colorScheme });
      await load(page);
      // A picture dropped with no map open: an alert, in its colours.
      await page.evaluate(() => {
        const dt = new DataTransfer();
        dt.items.add(new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])], 'p.png'));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
      });
      await page.getByRole('alert').filter({ hasText: 'Open a map first' }).waitFor();
      assert.deepEqual(await seriousFaults(page), [], 'nothing open, an alert shown');
      await openDemo(page);
      await showTab(page, 'Map');
      await page.getByRole('button', { name: 'Keyboard shortcuts', exact: true }).click();
      await page.getByRole('dialog', { name: 'Keyboard shortcuts', exact: true }).waitFor();
      assert.deepEqual(await seriousFaults(page), [], 'the list of keys');
      await context.close();
    });
  });
}

// The relative luminance of a computed "rgb(r, g, b)" colour.
function luminance(css) {
  const [r, g, b] = css
    .match(/\d+(\.\d+)?/g)
    .slice(0, 3)
    .map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

describe('the dark theme', () => {
  test('draws the page, its header and its grids on a dark ground, in light ink', async () => {
    const { page, context } = await newPage(browser, { colorScheme: 'dark' });
    await load(page);
    await openDemo(page);
    await showTab(page, 'Ships');
    const colours = await page.evaluate(() => {
      const of = (sel) => {
        const s = getComputedStyle(document.querySelector(sel));
        return { bg: s.backgroundColor, ink: s.color };
      };
      return {
        page: of('html'),
        header: of('header'),
        cell: of('[role="gridcell"]'),
        button: of('#save-button'),
      };
    });
    for (const [part, { bg, ink }] of Object.entries(colours)) {
      assert.ok(luminance(bg) < 0.05, `${part}: ${bg} is dark`);
      assert.ok(luminance(ink) > 0.6, `${part}: ${ink} is light`);
    }
    await context.close();
  });

  test("keeps the map's colours: the canvas is morlit map's picture, markers and all", async () => {
    const dir = cli.scratch();
    const demo = cli.writeDemo(dir);
    const { page, context } = await newPage(browser, { colorScheme: 'dark' });
    await load(page);
    await openDemoMap(page);
    await setZoom(page, 8);
    const got = await canvasPixels(page);
    const want = cliPicture(dir, path.join(dir, 'DEMO.MAP'), 8, demo).rgba;
    assert.equal(got.length, want.length);
    assert.equal(
      got.findIndex((b, i) => b !== want[i]),
      -1,
      'the first different byte',
    );
    await context.close();
  });
});

describe('screenshots', () => {
  for (const [width, height] of WIDTHS) {
    test(`${width}x${height}: no tab scrolls the page sideways`, async () => {
      const { page, context } = await newPage(browser, { viewport: { width, height } });
      await load(page);
      await page.screenshot({ path: path.join(shots, `${width}x${height}-start.png`) });
      await openDemo(page);
      const wide = [];
      for (const tab of TABS) {
        await showTab(page, tab);
        await page.screenshot({
          path: path.join(shots, `${width}x${height}-${tab.toLowerCase().replace(/ /g, '-')}.png`),
        });
        const m = await page.evaluate(() => ({
          scroll: document.documentElement.scrollWidth,
          inner: window.innerWidth,
        }));
        if (m.scroll > m.inner) wide.push(`${tab}: ${m.scroll} > ${m.inner}`);
      }
      assert.deepEqual(wide, []);
      await context.close();
    });
  }
});
