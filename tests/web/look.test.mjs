// Accessibility of every tab with the demo open, and the page at a desk's
// and a phone's size: every table readable without sideways scrolling.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import AxeBuilder from '@axe-core/playwright';
import * as cli from './lib/cli.mjs';
import { launch, load, newPage, openDemo, showTab, TABS } from './lib/page.mjs';

const shots = path.join(cli.repo, 'build/web/screenshots');
let browser;
before(async () => {
  browser = await launch();
  mkdirSync(shots, { recursive: true });
});
after(async () => {
  await browser?.close();
});

// One page a tab, run side by side: axe takes seconds over a grid of 499 rows.
describe('axe finds nothing serious or critical', { concurrency: true }, () => {
  for (const tab of TABS) {
    test(`on the ${tab} tab, with the demo open`, async () => {
      const { page, context } = await newPage(browser);
      await load(page);
      await openDemo(page);
      await showTab(page, tab);
      const { violations } = await new AxeBuilder({ page }).analyze();
      const found = violations
        .filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map(
          (v) =>
            `${v.impact} ${v.id}: ${v.help} (${v.nodes
              .slice(0, 3)
              .map((n) => n.target.join(' '))
              .join('; ')})`,
        );
      assert.deepEqual(found, []);
      await context.close();
    });
  }
});

describe('screenshots', () => {
  for (const [width, height] of [
    [1280, 800],
    [390, 844],
  ]) {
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
