// The cells a stroke paints, as cell numbers 100 * y + x on a map `width`
// cells wide.

// The cells of a straight line from a to b, so that a quick drag leaves no
// gaps.
export function lineCells(a, b, width) {
  const out = [];
  let { x, y } = a;
  const dx = Math.abs(b.x - x);
  const dy = -Math.abs(b.y - y);
  const sx = x < b.x ? 1 : -1;
  const sy = y < b.y ? 1 : -1;
  let err = dx + dy;
  for (;;) {
    out.push(y * width + x);
    if (x === b.x && y === b.y) return out;
    const e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Every cell of the rectangle with corners a and b.
export function rectCells(a, b, width) {
  const out = [];
  for (let y = Math.min(a.y, b.y); y <= Math.max(a.y, b.y); y++)
    for (let x = Math.min(a.x, b.x); x <= Math.max(a.x, b.x); x++) out.push(y * width + x);
  return out;
}

// The cell under a point `px`, `py` pixels from the map's top left at
// `zoom` pixels a cell, or null off the map; `clamp` brings it onto the
// map's nearest cell instead.
export function cellAtPoint(px, py, zoom, width, height, clamp = false) {
  let x = Math.floor(px / zoom);
  let y = Math.floor(py / zoom);
  if (clamp) {
    x = Math.max(0, Math.min(width - 1, x));
    y = Math.max(0, Math.min(height - 1, y));
  } else if (x < 0 || y < 0 || x >= width || y >= height) {
    return null;
  }
  return { x, y };
}
