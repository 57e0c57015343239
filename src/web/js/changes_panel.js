// The "Changes" tab: what `morlit diff` prints of the files as opened or
// last saved against the files now, kept up to date from each delta.
import { el } from './dom.js';
import { ListView } from './list_view.js';

export class ChangesPanel {
  constructor(panel) {
    this.none = el('p', { className: 'empty' });
    this.list = el('ul', { className: 'lines changes', 'aria-label': 'Changes' });
    // A tab stop of its own, so that the keyboard can scroll it.
    this.box = el(
      'div',
      { className: 'lines-box', tabindex: '0', role: 'region', 'aria-label': 'Changed fields' },
      this.list,
    );
    panel.append(this.none, this.box);
    this.view = new ListView({
      box: this.box,
      list: this.list,
      itemRole: 'listitem',
      draw: (e, line) => {
        if (e.textContent !== line) e.textContent = line;
      },
    });
    this.show(null);
  }

  // The whole list, as a file is opened; null before any.
  show(lines) {
    this.open = lines !== null;
    this.view.setItems(lines || []);
    this.shown();
  }

  update(delta) {
    this.view.splice(delta.changes);
    this.shown();
  }

  shown() {
    const n = this.view.items.length;
    this.none.hidden = n > 0;
    this.box.hidden = n === 0;
    this.none.textContent = this.open
      ? 'Nothing has changed since the file was opened or last saved.'
      : 'Open a scenario to see its changes.';
  }
}
