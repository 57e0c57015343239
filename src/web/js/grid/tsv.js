// Cells on the clipboard as spreadsheets write them: tab-separated lines,
// a cell in double quotes when it holds a tab, a line break or a quote
// (a quote inside doubled), lines ending in LF or CR LF.

// The rows of cells in `text`. A line break at the very end adds no row;
// an empty text is no rows at all.
export function parseTsv(text) {
  const rows = [];
  let row = [];
  let cell = '';
  let i = 0;
  const n = text.length;
  let atCellStart = true;
  while (i < n) {
    const ch = text[i];
    if (atCellStart && ch === '"') {
      // A quoted cell runs to the quote not doubled; what follows that
      // quote up to the next tab or line break is taken as it stands.
      let j = i + 1;
      let quoted = '';
      for (;;) {
        const q = text.indexOf('"', j);
        if (q < 0) {
          // No closing quote: the cell is the text as written.
          quoted = null;
          break;
        }
        quoted += text.slice(j, q);
        if (text[q + 1] === '"') {
          quoted += '"';
          j = q + 2;
        } else {
          j = q + 1;
          break;
        }
      }
      if (quoted !== null) {
        cell = quoted;
        i = j;
        atCellStart = false;
        continue;
      }
    }
    atCellStart = false;
    if (ch === '\t') {
      row.push(cell);
      cell = '';
      atCellStart = true;
      i++;
    } else if (ch === '\n' || (ch === '\r' && text[i + 1] === '\n')) {
      row.push(cell);
      rows.push(row);
      row = [];
      cell = '';
      atCellStart = true;
      i += ch === '\r' ? 2 : 1;
    } else {
      cell += ch;
      i++;
    }
  }
  if (!atCellStart || row.length) {
    row.push(cell);
    rows.push(row);
  }
  return rows;
}

const needsQuotes = /[\t\r\n"]/;

function quoteCell(text) {
  return needsQuotes.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

// Rows of cells as the clipboard's text: what parseTsv reads back the same.
export function formatTsv(rows) {
  return rows.map((r) => r.map(quoteCell).join('\t')).join('\n');
}
