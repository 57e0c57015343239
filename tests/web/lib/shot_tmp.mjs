import { cellOf, launch, load, newPage, openDemo, paste, showGrid, showTab } from './page.mjs';

const browser = await launch();
for (const [w, h] of [
  [390, 844],
  [1280, 800],
]) {
  const { page } = await newPage(browser, { viewport: { width: w, height: h } });
  await load(page);
  await openDemo(page);
  const grid = await showGrid(page, 'ships');
  await (await cellOf(grid, 'ships', 1, 'fuel')).click();
  await paste(page, Array.from({ length: 100 }, () => '251\t251').join('\n'));
  await page.waitForTimeout(200);
  await page.screenshot({ path: `/tmp/shots/warn-${w}.png` });
  await showTab(page, 'Map');
  await page.waitForTimeout(200);
  await page.screenshot({ path: `/tmp/shots/map-${w}.png`, fullPage: true });
}
await browser.close();
