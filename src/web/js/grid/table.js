// A region's records as a table shows them: the texts the module gives for
// each cell, kept up to date from each delta. Columns count the record
// number's first, when the region has numbers.

// The value as the import takes it back: a name whole, a number without
// the meaning that follows it ("53 (Axis TF 3)" is 53).
export function storedValue(column, text) {
  if (column.kind === 'name') return text;
  const m = /^-?\d+/.exec(text);
  return m ? m[0] : text;
}

export class TableModel {
  // `region` as the module's schema gives it; `table` as Session.table().
  constructor(region, table) {
    this.key = region.key;
    this.numbered = region.numbered;
    this.columns = region.columns;
    this.first = this.numbered ? 1 : 0; // the first column that holds a field
    this.width = this.columns.length - this.first; // fields a record
    this.fieldColumn = new Map(this.columns.map((c, i) => [c.key, i]));
    this.numbers = table.numbers;
    this.blank = table.blank;
    this.cells = table.cells;
    this.rowOf = new Map(this.numbers.map((n, r) => [n, r]));
  }

  get rows() {
    return this.numbers.length;
  }

  text(r, c) {
    if (c < this.first) return String(this.numbers[r]);
    return this.cells[r * this.width + c - this.first];
  }

  value(r, c) {
    return c < this.first ? String(this.numbers[r]) : storedValue(this.columns[c], this.text(r, c));
  }

  // The delta's cells and rows of this region into the table; returns the
  // [row, column] of each cell whose text is new, and the rows whose
  // blankness is.
  apply(delta) {
    const cells = [];
    for (const cell of delta.cells) {
      if (cell.region !== this.key) continue;
      const r = this.rowOf.get(cell.number);
      const c = this.fieldColumn.get(cell.field);
      if (r === undefined || c === undefined) continue;
      this.cells[r * this.width + c - this.first] = cell.text;
      cells.push([r, c]);
    }
    const rows = [];
    for (const row of delta.rows) {
      if (row.region !== this.key) continue;
      const r = this.rowOf.get(row.number);
      if (r === undefined || this.blank[r] === row.blank) continue;
      this.blank[r] = row.blank;
      rows.push(r);
    }
    return { cells, rows };
  }

  inUse() {
    let n = 0;
    for (const b of this.blank) if (!b) n++;
    return n;
  }
}
