// A long list of one-line items in a box of its own, drawn where it is in
// view: the check's findings and the changes. Items keep one line each
// (the box scrolls sideways for a long one), so every row is as tall as
// the next and the list never moves under the pointer as it changes.
import { RowPool, scrollToShow, Viewport, windowOf } from './window.js';

const LINE_HEIGHT = 24;

export class ListView {
  // `box` scrolls; `list` holds the items, with `itemRole` each. `draw(e,
  // item, index)` fills an item element.
  constructor({ box, list, itemRole, draw }) {
    this.list = list;
    this.itemRole = itemRole;
    this.draw = draw;
    this.lineHeight = LINE_HEIGHT;
    this.items = [];
    this.pinned = -1; // an item kept drawn wherever it is: the one with the focus
    this.list.style.setProperty('--item-height', `${LINE_HEIGHT}px`);
    this.pool = new RowPool(list, () => {
      const e = document.createElement('li');
      e.setAttribute('role', itemRole);
      return e;
    });
    this.port = new Viewport(box, () => this.render());
  }

  setItems(items) {
    this.items = items;
    this.pool.clear();
    this.render();
  }

  // The one change a delta brings: `removed` items at `start` give way to
  // `inserted`; the items around them are drawn where they now are.
  splice({ start, removed, inserted }) {
    if (!removed && !inserted.length) return;
    this.items.splice(start, removed, ...inserted);
    this.pool.clear();
    this.render();
  }

  // Draws the items in view; a hidden box draws nothing until shown.
  render() {
    const n = this.items.length;
    this.list.style.height = `${n * this.lineHeight}px`;
    // The list is the box's first child: its rows start at the box's top.
    const inView = windowOf({
      scrollTop: this.port.top,
      height: this.port.drawHeight,
      rowHeight: this.lineHeight,
      count: n,
    });
    for (const [i, e, fresh] of this.pool.sync(inView, this.pinned < n ? this.pinned : -1)) {
      if (fresh || e.dataset.index !== String(i)) {
        e.dataset.index = String(i);
        e.style.transform = `translateY(${i * this.lineHeight}px)`;
        e.setAttribute('aria-posinset', String(i + 1));
      }
      e.setAttribute('aria-setsize', String(n));
      this.draw(e, this.items[i], i);
    }
  }

  element(index) {
    return this.pool.get(index);
  }

  // Items a page holds, less one kept in view from the last page.
  get pageRows() {
    return Math.max(1, Math.floor(this.port.height / this.lineHeight) - 1);
  }

  // Scrolls just enough that item `index` is in view.
  show(index) {
    const port = this.port;
    port.measure();
    port.scrollTo(
      port.left,
      scrollToShow({ scrollTop: port.top, height: port.height, rowHeight: this.lineHeight, index }),
    );
    this.render();
  }
}
