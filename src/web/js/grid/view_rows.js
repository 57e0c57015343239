// Which records a table shows, and in what order: "Hide blank records", the
// filter's terms and the sort, each over the table's model, and the cells a
// find matches. Only the view changes; the file never does.

// The terms of a filter text, separated by spaces: FIELD=VALUE, FIELD>N and
// FIELD<N on the field as the CSV header names it, else a word any cell's
// text holds. A term whose field the table lacks is named in `unknown` and
// filters nothing; so does a comparison with no number after it.
export function parseFilter(text, columns) {
  const terms = [];
  const unknown = [];
  for (const term of text.split(/\s+/).filter(Boolean)) {
    const m = /^([A-Za-z_][A-Za-z0-9_]*)([=<>])(.*)$/.exec(term);
    if (!m) {
      terms.push({ kind: 'word', word: term.toLowerCase() });
      continue;
    }
    const [, field, op, value] = m;
    const column = columns.findIndex((c) => c.key === field);
    if (column < 0) {
      unknown.push(field);
      continue;
    }
    if (op === '=') {
      terms.push({ kind: 'is', column, value });
      continue;
    }
    if (!/^-?\d+$/.test(value)) continue; // not yet a number: nothing to compare
    terms.push({ kind: op === '>' ? 'above' : 'below', column, value: Number(value) });
  }
  return { terms, unknown };
}

function matches(model, r, term) {
  switch (term.kind) {
    case 'word':
      for (let c = 0; c < model.columns.length; c++)
        if (model.text(r, c).toLowerCase().includes(term.word)) return true;
      return false;
    case 'is':
      return model.value(r, term.column) === term.value;
    case 'above':
    case 'below': {
      const v = Number(model.value(r, term.column));
      if (!Number.isFinite(v) || model.columns[term.column].kind === 'name') return false;
      return term.kind === 'above' ? v > term.value : v < term.value;
    }
    default:
      return true;
  }
}

// The rows shown, in order: those in use when `hideBlank`, those every term
// matches, sorted by `sort` ({column, dir: 1 or -1}) with ties in record
// order, or in record order.
export function viewRows(model, { hideBlank = false, terms = [], sort = null } = {}) {
  const out = [];
  for (let r = 0; r < model.rows; r++) {
    if (hideBlank && model.numbered && model.blank[r]) continue;
    if (terms.every((t) => matches(model, r, t))) out.push(r);
  }
  if (sort) {
    const column = model.columns[sort.column];
    const key =
      column.kind === 'name'
        ? (r) => model.value(r, sort.column).toLowerCase()
        : (r) => Number(model.value(r, sort.column));
    const keys = new Map(out.map((r) => [r, key(r)]));
    out.sort((a, b) => {
      const x = keys.get(a);
      const y = keys.get(b);
      const order = x < y ? -1 : x > y ? 1 : 0;
      return order * sort.dir || a - b;
    });
  }
  return out;
}

// Every cell of the rows shown whose text holds `text`, ignoring case, row
// by row: [{i, c}] in view rows and columns.
export function findAll(model, order, text) {
  const needle = text.toLowerCase();
  const out = [];
  if (!needle) return out;
  for (let i = 0; i < order.length; i++) {
    for (let c = 0; c < model.columns.length; c++) {
      if (model.text(order[i], c).toLowerCase().includes(needle)) out.push({ i, c });
    }
  }
  return out;
}

// The match after the cell `from` (before it when `back`), wrapping at the
// ends: its index in `found`, or -1 when there is none.
export function nextMatch(found, from, back = false) {
  if (!found.length) return -1;
  const after = (m) => m.i > from.i || (m.i === from.i && m.c > from.c);
  const before = (m) => m.i < from.i || (m.i === from.i && m.c < from.c);
  if (back) {
    for (let k = found.length - 1; k >= 0; k--) if (before(found[k])) return k;
    return found.length - 1;
  }
  const k = found.findIndex(after);
  return Math.max(k, 0);
}
