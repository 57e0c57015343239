// The command line as the oracle: every expectation about the page's texts
// and bytes comes from build/morlit run on the same file.
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const fromRepo = (p) => path.resolve(repo, p);

export const morlitPath = fromRepo(process.env.MORLIT || 'build/morlit');
export const pagePath = fromRepo(process.env.MORLIT_PAGE || 'build/web/morlit.html');

function makeDemoPath() {
  if (process.env.MORLIT_MAKE_DEMO) return fromRepo(process.env.MORLIT_MAKE_DEMO);
  for (const p of ['build/tools/make_demo', 'build/make_demo']) if (existsSync(fromRepo(p))) return fromRepo(p);
  return fromRepo('build/tools/make_demo');
}

// A folder of its own for each test file, removed when the process ends.
export function scratch() {
  const dir = mkdtempSync(path.join(tmpdir(), 'morlit-web-'));
  process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// Runs morlit; returns { status, stdout, stderr } without throwing.
export function morlitRun(args, opts = {}) {
  const r = spawnSync(morlitPath, args, { encoding: 'utf8', ...opts });
  if (r.error) throw r.error;
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

// Runs morlit and expects a status from `ok` (0 by default); returns stdout.
export function morlit(args, ok = [0]) {
  const r = morlitRun(args);
  if (!ok.includes(r.status)) {
    throw new Error(`morlit ${args.join(' ')} exited ${r.status}\n${r.stderr}`);
  }
  return r.stdout;
}

const lines = (text) => text.split('\n').filter((l) => l !== '');

// DIR/DEMO.DAT as make_demo writes it; returns its path.
export function writeDemo(dir) {
  execFileSync(makeDemoPath(), [dir]);
  return path.join(dir, 'DEMO.DAT');
}

export function copy(from, to) {
  copyFileSync(from, to);
  return to;
}

// The CSV header of `morlit export --format csv --region KEY`.
export function csvHeader(file, region) {
  return parseCsv(morlit(['export', '--format', 'csv', '--region', region, file]))[0];
}

// Record numbers that the CSV export keeps (it leaves blank records out).
export function csvNumbers(file, region) {
  return parseCsv(morlit(['export', '--format', 'csv', '--region', region, file]))
    .slice(1)
    .map((r) => Number(r[0]));
}

export function csvRows(file, region) {
  const [header, ...rows] = parseCsv(morlit(['export', '--format', 'csv', '--region', region, file]));
  return rows.map((r) => Object.fromEntries(header.map((h, i) => [h, r[i]])));
}

// RFC 4180 CSV, enough for what export writes (quoted names may hold commas).
export function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        i++;
      } else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') {
      row.push(field);
      field = '';
    } else if (c === '\n' || c === '\r') {
      if (c === '\r' && text[i + 1] === '\n') i++;
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
    } else field += c;
  }
  if (field !== '' || row.length) {
    row.push(field);
    rows.push(row);
  }
  return rows;
}

const csvField = (v) => (/[",\r\n]/.test(String(v)) ? `"${String(v).replace(/"/g, '""')}"` : String(v));

// The cell texts of one record as the text export writes them: { field: text }.
// A name is quoted there; the page shows its glyphs, so names come back
// unquoted (taken from the CSV export, which is exact about them).
export function recordTexts(file, region, number) {
  const out = morlit(['export', '--format', 'text', '--region', region, file]);
  const blocks = out.split('\n\n');
  const head = region === 'date' ? /^date$/ : new RegExp(`^${region} ${number}( |$)`);
  const block = blocks.map((b) => b.replace(/^\n+/, '')).find((b) => head.test(b.split('\n')[0]));
  if (!block) throw new Error(`no ${region} ${number} in the text export of ${file}`);
  const texts = {};
  for (const l of block.split('\n').slice(1)) {
    const m = /^ {2}([a-z0-9_]+): (.*)$/.exec(l);
    if (m) texts[m[1]] = m[2];
  }
  const csv = csvRows(file, region).find((r) => region === 'date' || Number(r.number) === number);
  for (const [k, v] of Object.entries(texts)) if (v.startsWith('"') && csv) texts[k] = csv[k];
  return texts;
}

// Writes `records` ([{ number, field: value, ... }]) into `file` through the
// CSV import of `region`, as a designer would with a spreadsheet. Returns
// morlit's result without throwing.
export function importValues(file, region, records, dir) {
  const keys = [...new Set(records.flatMap((r) => Object.keys(r)))];
  if (region !== 'date') keys.sort((a, b) => (a === 'number' ? -1 : b === 'number' ? 1 : 0));
  const csv = `${[keys.join(','), ...records.map((r) => keys.map((k) => csvField(r[k] ?? '')).join(','))].join('\n')}\n`;
  const csvPath = path.join(dir, `${region}.csv`);
  writeFileSync(csvPath, csv);
  return morlitRun(['import', csvPath, file, '--region', region, '--no-backup']);
}

// A copy of `from` with `edits` ({ region: [records] }) imported: the bytes a
// page given the same values must save.
export function importedCopy(from, edits, dir, name = 'expected.DAT') {
  const to = copy(from, path.join(dir, name));
  for (const [region, records] of Object.entries(edits)) {
    // One record a table: a CSV's empty field is a value, not a field left out.
    for (const record of records) {
      const r = importValues(to, region, [record], dir);
      if (r.status !== 0) throw new Error(`import into ${to} failed: ${r.stderr}`);
    }
  }
  return readFileSync(to);
}

// The message import gives for a value, without the CSV's name and line:
// what the page shows for a cell ("ships 1: damage: 300 does not fit...").
export function importMessages(from, region, records, dir) {
  const to = copy(from, path.join(dir, 'probe.DAT'));
  const r = importValues(to, region, records, dir);
  const strip = (l) => l.replace(/^(morlit: |warning: )[^:]*: line \d+: /, '');
  const err = lines(r.stderr);
  return {
    status: r.status,
    errors: err.filter((l) => l.startsWith('morlit: ')).map(strip),
    warnings: err.filter((l) => l.startsWith('warning: ')).map(strip),
  };
}

// `morlit diff A B`: its lines.
export function diffLines(a, b) {
  return lines(morlit(['diff', a, b], [0, 1]));
}

// `morlit check FILE`: findings without the leading "FILE: ", and the count line.
export function checkOf(file) {
  const out = lines(morlitRun(['check', file]).stdout);
  const prefix = `${file}: `;
  return {
    findings: out.filter((l) => l.startsWith(prefix)).map((l) => l.slice(prefix.length)),
    count: out[out.length - 1],
  };
}

// Field keys of a region, from the export's CSV header, and each one's
// description from `morlit schema`.
let schemaCache;
export function schemaDocs(region) {
  schemaCache ??= JSON.parse(morlit(['schema']));
  const r = schemaCache.properties[region];
  const props = r.items ? r.items.properties : r.properties;
  return Object.fromEntries(Object.entries(props).map(([k, v]) => [k, v.description]));
}

export function recordRange(region) {
  schemaCache ??= JSON.parse(morlit(['schema']));
  const r = schemaCache.properties[region];
  if (!r.items) return { first: 1, last: 1 };
  return { first: r.items.properties.number.minimum, last: r.items.properties.number.maximum };
}
