// A grid's selection as a spreadsheet keeps it: an anchor where it began
// and a focus where it ends, in rows as shown and columns; the rectangle
// between them is selected and the focus is the active cell.

export class Selection {
  constructor(rows = 0, cols = 0) {
    this.rows = rows;
    this.cols = cols;
    this.anchor = { r: 0, c: 0 };
    this.focus = { r: 0, c: 0 };
  }

  // New bounds, as rows are hidden or shown; the cells stay in them.
  resize(rows, cols) {
    this.rows = rows;
    this.cols = cols;
    this.anchor = this.clamp(this.anchor);
    this.focus = this.clamp(this.focus);
  }

  clamp({ r, c }) {
    return {
      r: Math.max(0, Math.min(this.rows - 1, r)),
      c: Math.max(0, Math.min(this.cols - 1, c)),
    };
  }

  // The anchor moves with the focus unless `extend`.
  moveTo(at, extend = false) {
    this.focus = this.clamp(at);
    if (!extend) this.anchor = { ...this.focus };
  }

  moveBy(dr, dc, extend = false) {
    this.moveTo({ r: this.focus.r + dr, c: this.focus.c + dc }, extend);
  }

  set(anchor, focus) {
    this.anchor = this.clamp(anchor);
    this.focus = this.clamp(focus);
  }

  all() {
    this.set({ r: 0, c: 0 }, { r: this.rows - 1, c: this.cols - 1 });
  }

  collapse() {
    this.anchor = { ...this.focus };
  }

  get single() {
    return this.anchor.r === this.focus.r && this.anchor.c === this.focus.c;
  }

  rect() {
    return {
      r0: Math.min(this.anchor.r, this.focus.r),
      r1: Math.max(this.anchor.r, this.focus.r),
      c0: Math.min(this.anchor.c, this.focus.c),
      c1: Math.max(this.anchor.c, this.focus.c),
    };
  }

  contains(r, c) {
    const { r0, r1, c0, c1 } = this.rect();
    return r >= r0 && r <= r1 && c >= c0 && c <= c1;
  }
}
