// The grid's pure parts, without a browser: the clipboard's TSV, the
// selection, the keys, and the table kept up to date from deltas.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { gridCommand } from '../../src/web/js/grid/keys.js';
import { Selection } from '../../src/web/js/grid/selection.js';
import { storedValue, TableModel } from '../../src/web/js/grid/table.js';
import { formatTsv, parseTsv } from '../../src/web/js/grid/tsv.js';
import { findAll, nextMatch, parseFilter, viewRows } from '../../src/web/js/grid/view_rows.js';

describe('TSV as spreadsheets write it', () => {
  const cases = [
    ['one cell', '5', [['5']]],
    ['a line break at the very end adds no row', '5\t6\n', [['5', '6']]],
    [
      'CR LF lines',
      '1\t2\r\n3\t4\r\n',
      [
        ['1', '2'],
        ['3', '4'],
      ],
    ],
    ['LF lines', '1\n2\n3', [['1'], ['2'], ['3']]],
    [
      'an empty cell at the end of a row',
      '1\t\r\n2\t3',
      [
        ['1', ''],
        ['2', '3'],
      ],
    ],
    ['an empty line inside', '1\n\n2', [['1'], [''], ['2']]],
    ['doubled quotes in a quoted cell', '"Foo ""Bar"""\t7', [['Foo "Bar"', '7']]],
    ['a tab and a line break in a quoted cell', '"a\tb"\t"c\r\nd"\n', [['a\tb', 'c\r\nd']]],
    ['a quote inside a cell that does not begin with one', 'a"b\tc', [['a"b', 'c']]],
    ['an opening quote never closed is taken as written', '"abc\tdef', [['"abc', 'def']]],
    ['nothing is no rows', '', []],
  ];
  for (const [what, text, rows] of cases) test(what, () => assert.deepEqual(parseTsv(text), rows));

  test('what is copied pastes back unchanged', () => {
    const rows = [
      ['Foo "Bar"', 'plain', ''],
      ['tab\there', 'line\nbreak', 'CR\r\nLF'],
    ];
    assert.equal(formatTsv(rows), '"Foo ""Bar"""\tplain\t\n"tab\there"\t"line\nbreak"\t"CR\r\nLF"');
    assert.deepEqual(parseTsv(formatTsv(rows)), rows);
  });
});

describe('the selection', () => {
  test('the anchor stays while the focus extends; moves clamp to the grid', () => {
    const s = new Selection(10, 5);
    s.moveTo({ r: 2, c: 1 });
    s.moveBy(3, 2, true);
    assert.deepEqual(s.rect(), { r0: 2, r1: 5, c0: 1, c1: 3 });
    assert.equal(s.contains(4, 2), true);
    assert.equal(s.contains(6, 2), false);
    s.moveBy(100, 100);
    assert.deepEqual(
      [s.anchor, s.focus],
      [
        { r: 9, c: 4 },
        { r: 9, c: 4 },
      ],
    );
    assert.equal(s.single, true);
    s.resize(4, 5);
    assert.deepEqual(s.focus, { r: 3, c: 4 });
    s.all();
    assert.deepEqual(s.rect(), { r0: 0, r1: 3, c0: 0, c1: 4 });
  });
});

describe('keys', () => {
  const cases = [
    [{ key: 'ArrowDown' }, { type: 'move', dr: 1, dc: 0, extend: false, far: false }],
    [
      { key: 'ArrowLeft', shiftKey: true },
      { type: 'move', dr: 0, dc: -1, extend: true, far: false },
    ],
    [
      { key: 'ArrowUp', ctrlKey: true },
      { type: 'move', dr: -1, dc: 0, extend: false, far: true },
    ],
    [{ key: 'Enter' }, { type: 'enter' }],
    [
      { key: 'Enter', shiftKey: true },
      { type: 'move', dr: -1, dc: 0, extend: false },
    ],
    [{ key: 'Enter', ctrlKey: true }, null],
    [{ key: 'F2' }, { type: 'edit' }],
    [{ key: 'Delete' }, { type: 'clear' }],
    [{ key: 'Backspace' }, { type: 'clear' }],
    [
      { key: 'Home', ctrlKey: true },
      { type: 'home', toFirstRow: true, extend: false },
    ],
    [{ key: 'a', metaKey: true }, { type: 'selectAll' }],
    [{ key: 'd', ctrlKey: true }, { type: 'fillDown' }],
    [{ key: 'r', ctrlKey: true }, { type: 'fillRight' }],
    [{ key: 'z', ctrlKey: true }, null],
    [{ key: '7' }, { type: 'type', text: '7' }],
    [{ key: 'é' }, { type: 'type', text: 'é' }],
    [{ key: 'x', altKey: true }, null],
    [{ key: 'Tab' }, null],
    [{ key: 'Shift' }, null],
  ];
  for (const [event, command] of cases) {
    test(JSON.stringify(event), () => assert.deepEqual(gridCommand(event), command));
  }
});

describe('the table', () => {
  const region = {
    key: 'ships',
    numbered: true,
    columns: [
      { key: 'number', kind: 'number' },
      { key: 'name', kind: 'name' },
      { key: 'task_force', kind: 'byte' },
    ],
  };
  const table = () => ({
    numbers: [1, 2, 3],
    blank: [false, true, false],
    cells: ['Seiryu', '51 (Axis TF 1)', '', '0 (Unassigned)', '53 (TF 3)', '-4'],
  });

  test('texts and the values they stand for', () => {
    const m = new TableModel(region, table());
    assert.equal(m.text(0, 0), '1');
    assert.equal(m.text(0, 2), '51 (Axis TF 1)');
    assert.equal(m.value(0, 2), '51');
    assert.equal(m.value(0, 1), 'Seiryu');
    assert.equal(storedValue({ kind: 'word' }, '-4 (x)'), '-4');
    assert.equal(storedValue({ kind: 'name' }, '12 (not a number)'), '12 (not a number)');
  });

  test("a delta changes its own region's cells and rows, and says which", () => {
    const m = new TableModel(region, table());
    const changed = m.apply({
      cells: [
        { region: 'ships', number: 2, field: 'name', text: 'Kinkaku' },
        { region: 'bases', number: 1, field: 'name', text: 'elsewhere' },
        { region: 'ships', number: 3, field: 'task_force', text: '0 (Unassigned)' },
      ],
      rows: [
        { region: 'ships', number: 2, blank: false },
        { region: 'ships', number: 3, blank: false },
      ],
    });
    assert.deepEqual(changed, {
      cells: [
        [1, 1],
        [2, 2],
      ],
      rows: [1],
    });
    assert.equal(m.text(1, 1), 'Kinkaku');
    assert.equal(m.inUse(), 3);
  });

  test('"Hide blank records" shows the records in use, in order', () => {
    const m = new TableModel(region, table());
    assert.deepEqual(viewRows(m, { hideBlank: false }), [0, 1, 2]);
    assert.deepEqual(viewRows(m, { hideBlank: true }), [0, 2]);
  });
});

describe('the view: filter, sort, find', () => {
  const region = {
    key: 'ships',
    numbered: true,
    columns: [
      { key: 'number', kind: 'number' },
      { key: 'name', kind: 'name' },
      { key: 'damage', kind: 'byte' },
      { key: 'task_force', kind: 'byte' },
    ],
  };
  // Five ships: two of task force 51, one blank.
  const model = () =>
    new TableModel(region, {
      numbers: [1, 2, 3, 4, 5],
      blank: [false, false, true, false, false],
      cells: [
        'kumotori',
        '30',
        '51 (Axis TF 1)',
        'Seiryu',
        '5',
        '53 (Axis TF 3)',
        '',
        '0',
        '0 (Unassigned)',
        'Kinkaku',
        '200',
        '51 (Axis TF 1)',
        'Akebono',
        '5',
        '101 (Allied TF 51)',
      ],
    });
  const rows = (text, opts = {}) => {
    const m = model();
    const { terms, unknown } = parseFilter(text, region.columns);
    return { numbers: viewRows(m, { terms, ...opts }).map((r) => m.numbers[r]), unknown };
  };

  const filters = [
    ['a word any cell holds, ignoring case', 'KUMO', [1]],
    ['a word in a meaning', 'allied', [5]],
    ["a field's stored value, exactly", 'task_force=51', [1, 4]],
    ['not a part of it', 'task_force=5', []],
    ['a name exactly', 'name=Seiryu', [2]],
    ['a number above', 'damage>5', [1, 4]],
    ['a number below', 'damage<30', [2, 3, 5]],
    ['every term', 'task_force=51 damage>100', [4]],
    ['the record number', 'number>3', [4, 5]],
    ['a comparison not yet a number filters nothing', 'damage>', [1, 2, 3, 4, 5]],
  ];
  for (const [what, text, want] of filters) {
    test(what, () => assert.deepEqual(rows(text).numbers, want));
  }

  test('a term whose field the table lacks is named, and filters nothing', () => {
    assert.deepEqual(rows('hull=3 task_force=51'), { numbers: [1, 4], unknown: ['hull'] });
  });

  test('sorts by stored value, names ignoring case, ties in record order, with the filter and blanks', () => {
    const m = model();
    const by = (column, dir, opts = {}) => viewRows(m, { sort: { column, dir }, ...opts }).map((r) => m.numbers[r]);
    assert.deepEqual(by(2, 1), [3, 2, 5, 1, 4], 'damage ascending: 0, 5, 5, 30, 200');
    assert.deepEqual(by(2, -1), [4, 1, 2, 5, 3], 'descending, ties still in record order');
    assert.deepEqual(by(1, 1, { hideBlank: true }), [5, 4, 1, 2], 'names: Akebono, Kinkaku, kumotori, Seiryu');
    assert.deepEqual(by(3, 1, { terms: parseFilter('damage>4', region.columns).terms }), [1, 4, 2, 5]);
  });

  test('find goes row by row from the selected cell and wraps', () => {
    const m = model();
    const order = viewRows(m);
    const found = findAll(m, order, 'axis tf');
    assert.deepEqual(found, [
      { i: 0, c: 3 },
      { i: 1, c: 3 },
      { i: 3, c: 3 },
    ]);
    assert.equal(nextMatch(found, { i: 0, c: 3 }), 1);
    assert.equal(nextMatch(found, { i: 3, c: 3 }), 0, 'wraps at the end');
    assert.equal(nextMatch(found, { i: 0, c: 3 }, true), 2, 'back, wrapping at the start');
    assert.equal(nextMatch(found, { i: 2, c: 0 }, true), 1);
    assert.equal(nextMatch(findAll(m, order, 'nothing like it'), { i: 0, c: 0 }), -1);
  });
});
