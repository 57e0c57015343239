// A folder the browser saves downloads into, read as each one lands.
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

// Names a browser gives a download still being written.
const PARTIAL = /\.(part|wkdownload|download|crdownload)$/i;

// Runs `action` (a click) and gives the one file it downloads into `dir`:
// its name and bytes. The folder is emptied first and the file removed
// after, so that the next download of the same name lands under that name.
export async function takeDownload(dir, action, timeout = 10000) {
  for (const f of readdirSync(dir)) rmSync(path.join(dir, f), { recursive: true, force: true });
  await action();
  const deadline = Date.now() + timeout;
  let last = '';
  for (;;) {
    const names = readdirSync(dir);
    const done = names.filter((n) => !PARTIAL.test(n));
    if (done.length === 1 && !names.some((n) => PARTIAL.test(n))) {
      const file = path.join(dir, done[0]);
      const now = `${done[0]}:${statSync(file).size}`;
      // Written whole: the same size twice running.
      if (now === last) {
        const bytes = readFileSync(file);
        rmSync(file, { force: true });
        return { name: done[0], bytes };
      }
      last = now;
    }
    if (Date.now() > deadline)
      throw new Error(`no download in ${timeout} ms; the folder holds ${JSON.stringify(names)}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A fresh folder, removed when the process ends.
export function tempFolder(prefix) {
  const dir = mkdtempSync(path.join(tmpdir(), prefix));
  process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
  return dir;
}
