// The page's other pure parts: windows of rows, bounded messages, the
// cells a stroke paints, what a dropped file is.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { kindOf } from '../../src/web/js/files.js';
import { cellAtPoint, lineCells, rectCells } from '../../src/web/js/map/cells.js';
import { bounded } from '../../src/web/js/messages.js';
import { scrollToShow, windowOf } from '../../src/web/js/window.js';

describe('windows of rows', () => {
  test('the rows in view and a few each side, within the table', () => {
    assert.deepEqual(windowOf({ scrollTop: 0, height: 100, rowHeight: 25, count: 499, overscan: 2 }), {
      first: 0,
      last: 6,
    });
    assert.deepEqual(windowOf({ scrollTop: 1000, height: 100, rowHeight: 25, count: 499, overscan: 2 }), {
      first: 38,
      last: 46,
    });
    assert.deepEqual(windowOf({ scrollTop: 99999, height: 100, rowHeight: 25, count: 10, overscan: 2 }), {
      first: 9,
      last: 9,
    });
    assert.deepEqual(windowOf({ scrollTop: 0, height: 100, rowHeight: 25, count: 0 }), { first: 0, last: -1 });
  });

  test('a row is scrolled into view only as far as it must', () => {
    const at = (scrollTop, index) =>
      scrollToShow({ scrollTop, height: 100, rowHeight: 25, index, offset: 25, margin: 25 });
    assert.equal(at(0, 1), 0, 'in view: no scroll');
    assert.equal(at(0, 10), 200, 'below: its bottom at the box bottom');
    assert.equal(at(500, 3), 75, 'above: its top under the sticky header');
  });
});

describe('messages', () => {
  test('at most five lines, then how many more', () => {
    const lines = Array.from({ length: 160 }, (_, i) => `warning ${i}`);
    assert.deepEqual(bounded(lines).shown, [...lines.slice(0, 5), '…and 155 more']);
    assert.deepEqual(bounded(lines.slice(0, 5)).shown, lines.slice(0, 5));
  });
});

describe('the cells a stroke paints', () => {
  test('a line leaves no gaps, a rectangle takes every cell', () => {
    assert.deepEqual(lineCells({ x: 1, y: 1 }, { x: 4, y: 2 }, 100), [101, 102, 203, 204]);
    assert.deepEqual(lineCells({ x: 5, y: 5 }, { x: 5, y: 5 }, 100), [505]);
    assert.deepEqual(rectCells({ x: 2, y: 1 }, { x: 1, y: 2 }, 100), [101, 102, 201, 202]);
  });

  test('a point is on the map, or off it unless brought onto its edge', () => {
    assert.deepEqual(cellAtPoint(17, 9, 8, 100, 80), { x: 2, y: 1 });
    assert.equal(cellAtPoint(-1, 9, 8, 100, 80), null);
    assert.equal(cellAtPoint(800, 9, 8, 100, 80), null);
    assert.deepEqual(cellAtPoint(-40, 9000, 8, 100, 80, true), { x: 0, y: 79 });
  });
});

describe('what a dropped file is', () => {
  const png = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  const cases = [
    ['a PNG named as a scenario', { name: 'BATTLE.DAT', size: 39160, head: png }, 'picture'],
    ['a PNG named as a map', { name: 'BATTLE.MAP', size: 8000, head: png }, 'picture'],
    ['a PNG of the 8 first bytes only', { name: 'x', size: 8, head: png }, 'picture'],
    ['*.MAP', { name: 'BATTLE.MAP', size: 39160, head: [0, 0] }, 'map'],
    ['*.map', { name: 'battle.map', size: 12, head: [1] }, 'map'],
    ['*.Map, empty', { name: 'Battle.Map', size: 0, head: [] }, 'map'],
    ['8000 bytes, any name', { name: 'terrain.bin', size: 8000, head: [3, 3] }, 'map'],
    ['7999 bytes', { name: 'terrain.bin', size: 7999, head: [3, 3] }, 'scenario'],
    ['a name with .map inside it', { name: 'BATTLE.MAP.bak', size: 8000 + 1, head: [0] }, 'scenario'],
    ['a PNG cut before its signature ends', { name: 'x.png', size: 4, head: png.slice(0, 4) }, 'scenario'],
    ['a PNG signature one byte off', { name: 'x.png', size: 9, head: [...png.slice(0, 7), 0x0b] }, 'scenario'],
    ['anything else', { name: 'notes.txt', size: 5, head: [104, 105] }, 'scenario'],
  ];
  test('by its first bytes, then its name, then its length', () => {
    for (const [what, file, kind] of cases) {
      assert.equal(kindOf({ ...file, head: new Uint8Array(file.head) }, 8000), kind, what);
    }
  });
});
