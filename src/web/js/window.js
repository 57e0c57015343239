// Lists and tables draw only the rows in view, and a few on each side, so
// that a table of 499 records or a check of thousands of findings costs the
// same to show, scroll and change as one of twenty.

const OVERSCAN = 2;

// The rows [first, last] to draw of `count` rows of `rowHeight` pixels in a
// box `height` pixels tall scrolled `scrollTop` down; last < first when
// there are none.
export function windowOf({ scrollTop, height, rowHeight, count, overscan = OVERSCAN }) {
  if (count <= 0 || rowHeight <= 0) return { first: 0, last: -1 };
  const top = Math.max(0, scrollTop);
  const first = Math.max(0, Math.floor(top / rowHeight) - overscan);
  const last = Math.min(count - 1, Math.ceil((top + Math.max(height, rowHeight)) / rowHeight) + overscan);
  return { first: Math.min(first, count - 1), last };
}

// The scrollTop that brings row `index` (its top `index * rowHeight` below
// `offset`) fully into a box `height` tall, moving as little as it can: the
// same scrollTop when it is in view already.
export function scrollToShow({ scrollTop, height, rowHeight, index, offset = 0, margin = 0 }) {
  const top = offset + index * rowHeight;
  const bottom = top + rowHeight;
  if (top - margin < scrollTop) return Math.max(0, top - margin);
  if (bottom > scrollTop + height) return Math.max(0, bottom - height);
  return scrollTop;
}

// A scrolling box's offsets and size, as its scroll events and its
// ResizeObserver report them: read when they change rather than at each
// drawing, which would force a layout in the middle of a change. `moved()`
// draws again.
export class Viewport {
  constructor(box, moved) {
    this.box = box;
    this.top = 0;
    this.left = 0;
    this.height = 0;
    this.width = 0;
    box.addEventListener(
      'scroll',
      () => {
        this.top = box.scrollTop;
        this.left = box.scrollLeft;
        moved();
      },
      { passive: true },
    );
    new ResizeObserver(([entry]) => {
      this.height = entry.contentRect.height;
      this.width = entry.contentRect.width;
      moved();
    }).observe(box);
  }

  // The height to draw rows for: before the box is first laid out, as tall
  // as the window at most.
  get drawHeight() {
    return this.height || window.innerHeight;
  }

  // The size, read from the box if it has not been reported yet: a row
  // brought into view of a box of no height would land out of it.
  measure() {
    if (!this.height) this.height = this.box.clientHeight;
    if (!this.width) this.width = this.box.clientWidth;
  }

  scrollTo(left, top) {
    if (top === this.top && left === this.left) return;
    this.box.scrollTo(left, top);
    this.top = top;
    this.left = left;
  }
}

// A pool of row elements kept in step with a window of rows: those that
// leave the window are reused for those that enter it. The rows drawn stay
// in the document in their order, as a screen reader reads them, after
// `lead` (a header row), if any.
export class RowPool {
  // `make()` gives a new row element; `holder` takes it in.
  constructor(holder, make, lead = null) {
    this.holder = holder;
    this.make = make;
    this.lead = lead;
    this.byIndex = new Map();
    this.spare = [];
  }

  // The elements of exactly the rows of the window `first`..`last` and row
  // `keep` (-1 for none): kept ones stay, new ones come from the spares;
  // returns [index, element, fresh].
  sync({ first, last }, keep = -1) {
    const wanted = new Set();
    for (let i = first; i <= last; i++) wanted.add(i);
    if (keep >= 0) wanted.add(keep);
    for (const [i, e] of this.byIndex) {
      if (!wanted.has(i)) {
        this.byIndex.delete(i);
        this.spare.push(e);
      }
    }
    const out = [];
    for (const i of wanted) {
      let e = this.byIndex.get(i);
      let fresh = false;
      if (!e) {
        e = this.spare.pop() || this.make();
        if (!e.isConnected) this.holder.append(e);
        this.byIndex.set(i, e);
        fresh = true;
      }
      out.push([i, e, fresh]);
    }
    for (const e of this.spare) e.hidden = true;
    out.sort((a, b) => a[0] - b[0]);
    let prev = this.lead;
    for (const [, e] of out) {
      e.hidden = false;
      const next = prev ? prev.nextElementSibling : this.holder.firstElementChild;
      if (next !== e) this.holder.insertBefore(e, next);
      prev = e;
    }
    return out;
  }

  get(index) {
    return this.byIndex.get(index) || null;
  }

  clear() {
    for (const e of this.byIndex.values()) this.spare.push(e);
    this.byIndex.clear();
    for (const e of this.spare) e.hidden = true;
  }
}
