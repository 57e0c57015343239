// Firefox ESR (Gecko), Debian's /usr/bin/firefox-esr, driven by puppeteer-core
// over WebDriver BiDi. Headless, in a fresh profile puppeteer makes and
// removes, with downloads let through to a folder of the test's own.
import { existsSync } from 'node:fs';
import puppeteer from 'puppeteer-core';
import { takeDownload, tempFolder } from './downloads.mjs';
import { inPage } from './query.mjs';
import { watch } from './watch.mjs';

export const firefoxPath = process.env.MORLIT_FIREFOX || '/usr/bin/firefox-esr';

// fn(Q, ...args) in the page, Q the role lookup: the two travel as one
// function's source, which puppeteer sends as it is.
const withQuery = (fn) =>
  new Function('...args', `const Q = (${inPage})();\nreturn (${fn}).apply(null, [Q, ...args]);`);

export async function launch() {
  if (!existsSync(firefoxPath)) throw new Error(`no Firefox at ${firefoxPath}: sh tools/setup.sh installs firefox-esr`);
  const downloads = tempFolder('morlit-firefox-dl-');
  const home = tempFolder('morlit-firefox-home-');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: firefoxPath,
    headless: true,
    defaultViewport: { width: 1280, height: 800 },
    // A home of its own, for the caches Firefox keeps beside its profile;
    // and Firefox's own switch for its test runs: no connection but to this
    // machine, and remote settings (which a release build would otherwise
    // keep looking up) left alone.
    env: {
      ...process.env,
      HOME: home,
      XDG_CACHE_HOME: `${home}/.cache`,
      XDG_CONFIG_HOME: `${home}/.config`,
      XDG_DATA_HOME: `${home}/.local/share`,
      MOZ_DISABLE_NONLOCAL_CONNECTIONS: '1',
    },
    // Through the BiDi session's browser.setDownloadBehavior: no dialog.
    downloadBehavior: { policy: 'allow', downloadPath: downloads },
    extraPrefsFirefox: {
      // Nothing of the browser's own asks the network, which is closed here.
      'network.captive-portal-service.enabled': false,
      'network.connectivity-service.enabled': false,
      'browser.safebrowsing.update.enabled': false,
      'app.update.auto': false,
    },
  });
  const version = await browser.version();
  return {
    version,
    how: {
      launch: `puppeteer-core over WebDriver BiDi, ${firefoxPath} --headless, a fresh profile`,
      downloads: "BiDi browser.setDownloadBehavior into a folder of the test's own",
      console:
        "BiDi log entries (puppeteer's console and pageerror), and listeners put in by a preload script before the page's own",
      requests: "BiDi network events, and the static server's log",
      clipboard: "the headless browser's own clipboard: Ctrl+C and Ctrl+V as keys",
    },
    async open(url) {
      const page = await browser.newPage();
      return wrap(page, url, downloads);
    },
    async close() {
      await browser.close();
    },
  };
}

async function wrap(page, url, downloads) {
  const errors = [];
  const requests = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn') errors.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => errors.push(`page error: ${e.message ?? e}`));
  page.on('request', (r) => requests.push(r.url()));
  page.on('dialog', (d) => {
    errors.push(`dialog ${d.type()}: ${d.message()}`);
    d.dismiss().catch(() => {});
  });
  await page.evaluateOnNewDocument(watch);
  await page.goto(url);

  const self = {
    engine: 'firefox',
    async run(fn, ...args) {
      return page.evaluate(withQuery(fn), ...args);
    },
    async handle(fn, ...args) {
      const h = await page.evaluateHandle(withQuery(fn), ...args);
      const el = h.asElement();
      if (!el) await h.dispose();
      return el;
    },
    async click(el) {
      await el.click();
    },
    async press(chord) {
      const keys = chord.split('+');
      const last = keys.pop();
      for (const k of keys) await page.keyboard.down(k);
      await page.keyboard.press(last);
      for (const k of keys.reverse()) await page.keyboard.up(k);
    },
    async type(text) {
      // One key a character, down and up, as a keyboard gives them.
      for (const ch of text) await page.keyboard.press(ch);
    },
    // Viewport coordinates; each step {move: [x, y]}, {down: true} or {up: true}.
    async pointer(steps) {
      for (const s of steps) {
        if (s.move) await page.mouse.move(s.move[0], s.move[1]);
        else if (s.down) await page.mouse.down();
        else if (s.up) await page.mouse.up();
      }
    },
    async setFile(el, file) {
      await el.uploadFile(file);
    },
    // The file picker a click opens, answered with `file`.
    async chooseFile(click, file) {
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }), click()]);
      await chooser.accept([file]);
      return true;
    },
    download: (action) => takeDownload(downloads, action),
    async errors() {
      const inside = await page.evaluate(() => window.__morlitWatch || ['the watch was not in place']);
      return [...errors, ...inside];
    },
    requests: async () => [...requests],
    async close() {
      await page.close();
    },
  };
  return self;
}
