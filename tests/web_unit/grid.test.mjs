// The grid's pure parts, without a browser: the clipboard's TSV, the
// selection, the keys, and the table kept up to date from deltas.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { gridCommand } from '../../src/web/js/grid/keys.js';
import { Selection } from '../../src/web/js/grid/selection.js';
import { shownRows, storedValue, TableModel } from '../../src/web/js/grid/table.js';
import { formatTsv, parseTsv } from '../../src/web/js/grid/tsv.js';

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
    assert.deepEqual(shownRows(m, { hideBlank: false }), [0, 1, 2]);
    assert.deepEqual(shownRows(m, { hideBlank: true }), [0, 2]);
  });
});
