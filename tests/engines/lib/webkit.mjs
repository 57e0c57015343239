// WebKitGTK (WebKit), Debian's WebKitWebDriver driving its MiniBrowser on a
// display of xvfb-run's, through selenium-webdriver. The driver is started
// from its own path with the service builder and reached with usingServer,
// so that selenium's manager, which would look for a driver to download,
// never runs.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Builder, Key } from 'selenium-webdriver';
import remote from 'selenium-webdriver/remote/index.js';
import { takeDownload, tempFolder } from './downloads.mjs';
import { inPage } from './query.mjs';
import { watch } from './watch.mjs';

export const driverPath = process.env.MORLIT_WEBKITWEBDRIVER || '/usr/bin/WebKitWebDriver';
export const miniBrowserPath = process.env.MORLIT_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const xvfbRunPath = '/usr/bin/xvfb-run';

// Should anything in selenium still ask for its manager, it finds none.
process.env.SE_MANAGER_PATH = '/nonexistent/selenium-manager';

const KEYS = {
  Enter: Key.ENTER,
  Tab: Key.TAB,
  Escape: Key.ESCAPE,
  F2: Key.F2,
  Backspace: Key.BACK_SPACE,
  ArrowUp: Key.ARROW_UP,
  ArrowDown: Key.ARROW_DOWN,
  ArrowLeft: Key.ARROW_LEFT,
  ArrowRight: Key.ARROW_RIGHT,
  Home: Key.HOME,
  End: Key.END,
  Control: Key.CONTROL,
  Shift: Key.SHIFT,
  Alt: Key.ALT,
  ' ': ' ',
};
const key = (k) => KEYS[k] ?? k;

// A display for the run: xvfb-run keeps it while its command, a cat reading
// this process's pipe, runs; the pipe closes when this process ends, however
// it ends, and xvfb-run then stops the X server. Two xvfb-run -a started at
// once may pick the same free number, and one of them then ends at once:
// that one tries again.
async function display(tries = 3) {
  const x = spawn(
    xvfbRunPath,
    ['-a', '-s', '-screen 0 1280x1024x24', 'sh', '-c', 'echo "$DISPLAY $XAUTHORITY"; exec cat >/dev/null'],
    { stdio: ['pipe', 'pipe', 'inherit'] },
  );
  let line;
  try {
    line = await new Promise((resolve, reject) => {
      x.once('error', reject);
      x.once('exit', (code) => reject(new Error(`xvfb-run ended with ${code}`)));
      x.stdout.once('data', (d) => resolve(String(d).trim()));
    });
  } catch (e) {
    if (tries > 1) return display(tries - 1);
    throw e;
  }
  x.removeAllListeners('exit');
  const [DISPLAY, XAUTHORITY] = line.split(' ');
  return { env: { DISPLAY, XAUTHORITY }, stop: () => x.stdin.end() };
}

export async function launch() {
  for (const p of [driverPath, miniBrowserPath, xvfbRunPath]) {
    if (!existsSync(p)) throw new Error(`no ${p}: sh tools/setup.sh installs webkit2gtk-driver and xvfb`);
  }
  // A home of its own: MiniBrowser's data, and its downloads, which land in
  // the XDG download folder that user-dirs.dirs names.
  const home = tempFolder('morlit-webkit-');
  const downloadsDir = path.join(home, 'Downloads');
  mkdirSync(downloadsDir);
  mkdirSync(path.join(home, '.config'));
  writeFileSync(path.join(home, '.config', 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');

  const x = await display();
  const env = {
    ...process.env,
    ...x.env,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_DATA_HOME: path.join(home, '.local/share'),
  };
  const service = new remote.DriverService.Builder(driverPath).setLoopback(true).setEnvironment(env).build();
  let driver;
  try {
    const url = await service.start();
    driver = await new Builder()
      .usingServer(url)
      .disableEnvironmentOverrides()
      .withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: miniBrowserPath, args: ['--automation'] },
      })
      .build();
  } catch (e) {
    await service.kill();
    x.stop();
    throw e;
  }
  const version = (await driver.getCapabilities()).get('browserVersion');
  return {
    version,
    how: {
      launch: `selenium-webdriver, ${driverPath} started by its service builder, MiniBrowser --automation on xvfb-run's display`,
      downloads: "MiniBrowser's own, into the XDG download folder that a fresh HOME's .config/user-dirs.dirs names",
      console:
        "listeners put in by a script once the page has loaded: WebKitWebDriver gives no console log and runs nothing before the page's script",
      requests: "the static server's log and the page's Resource Timing: WebKitWebDriver reports no requests",
      clipboard: 'the X clipboard of the Xvfb display: Ctrl+C and Ctrl+V as keys',
    },
    async open(pageUrl) {
      // A new window for each page, the old one closed after: a page left
      // with unsaved changes would ask before a navigation away.
      const old = await driver.getWindowHandle();
      await driver.switchTo().newWindow('window');
      const fresh = await driver.getWindowHandle();
      await driver.switchTo().window(old);
      await driver.close();
      await driver.switchTo().window(fresh);
      await driver.manage().window().setRect({ x: 0, y: 0, width: 1280, height: 800 });
      await driver.get(pageUrl);
      await driver.executeScript(`(${watch})();`);
      return wrap(driver, downloadsDir);
    },
    async close() {
      try {
        await driver.quit();
      } finally {
        await service.kill();
        x.stop();
      }
    },
  };
}

function wrap(driver, downloadsDir) {
  const script = (fn) => `const Q = (${inPage})();\nreturn (${fn}).apply(null, [Q, ...arguments]);`;
  const actions = () => driver.actions({ async: true });
  return {
    engine: 'webkit',
    run: (fn, ...args) => driver.executeScript(script(fn), ...args),
    handle: (fn, ...args) => driver.executeScript(script(fn), ...args),
    // As a person waits for the page to settle before clicking: a click
    // that lands on something else for a moment (an element on its way out)
    // is tried again, as Playwright does, for up to two seconds.
    async click(el) {
      for (let tries = 0; ; tries++) {
        try {
          await el.click();
          return;
        } catch (e) {
          if (e.name !== 'ElementClickInterceptedError' || tries >= 40) {
            const what = await driver
              .executeScript((t) => {
                const r = t.getBoundingClientRect();
                const at = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
                return `${t.outerHTML.slice(0, 120)} at ${JSON.stringify(r)} under ${at?.outerHTML.slice(0, 200)}`;
              }, el)
              .catch(() => '');
            e.message = `${e.message} ${what}`;
            throw e;
          }
          await new Promise((r) => setTimeout(r, 50));
        }
      }
    },
    async press(chord) {
      const keys = chord.split('+').map(key);
      const last = keys.pop();
      let a = actions();
      for (const k of keys) a = a.keyDown(k);
      a = a.keyDown(last).keyUp(last);
      for (const k of [...keys].reverse()) a = a.keyUp(k);
      await a.perform();
    },
    async type(text) {
      for (const ch of text) await actions().keyDown(ch).keyUp(ch).perform();
    },
    async pointer(steps) {
      let a = actions();
      for (const s of steps) {
        if (s.move) a = a.move({ origin: 'viewport', x: Math.round(s.move[0]), y: Math.round(s.move[1]) });
        else if (s.down) a = a.press();
        else if (s.up) a = a.release();
      }
      await a.perform();
    },
    async setFile(el, file) {
      await el.sendKeys(file);
    },
    chooseFile: null,
    download: (action) => takeDownload(downloadsDir, action),
    errors: () => driver.executeScript('return window.__morlitWatch || ["the watch was not in place"]'),
    requests: async () => null,
    async close() {},
  };
}
