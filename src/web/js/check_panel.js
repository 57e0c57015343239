// The "Check" tab: what `morlit check` finds, one line a finding, kept up to
// date from each change's delta. The list is one tab stop: the arrow keys
// move within it, and Enter or a click goes to the finding's cell.
import { el } from './dom.js';
import { ListView } from './list_view.js';

export class CheckPanel {
  // `goTo(finding)` shows the finding's cell.
  constructor(panel, { goTo }) {
    this.goTo = goTo;
    this.count = el('p', { className: 'count' });
    this.empty = el('p', { className: 'empty', text: 'Open a scenario to check it.' });
    this.list = el('ul', { role: 'listbox', 'aria-label': 'Findings', className: 'lines findings' });
    this.box = el('div', { className: 'lines-box' }, this.list);
    panel.append(this.empty, this.count, this.box);
    this.view = new ListView({
      box: this.box,
      list: this.list,
      itemRole: 'option',
      draw: (e, f, i) => {
        if (e.textContent !== f.line) e.textContent = f.line;
        e.className = f.error ? 'finding error' : 'finding';
        const on = i === this.active;
        e.setAttribute('aria-selected', String(on));
        e.tabIndex = on ? 0 : -1;
      },
    });
    this.list.addEventListener('click', (e) => {
      const item = e.target.closest('[role="option"]');
      if (!item) return;
      this.select(Number(item.dataset.index));
      this.open();
    });
    this.list.addEventListener('keydown', (e) => this.onKey(e));
    this.show(null);
  }

  // The findings shown, and the one with the list's tab stop: the item the
  // list keeps drawn.
  get findings() {
    return this.view.items;
  }

  get active() {
    return this.view.pinned;
  }

  // The whole check, as a file is opened; null before any.
  show(check) {
    const open = check !== null;
    this.empty.hidden = open;
    this.count.hidden = !open;
    this.count.textContent = open ? check.count : '';
    const findings = open ? check.findings : [];
    this.box.hidden = !findings.length;
    this.view.pinned = 0;
    this.view.setItems(findings);
  }

  // What an edit changed of the check.
  update(delta) {
    this.count.textContent = delta.count;
    const { start, removed, inserted } = delta.findings;
    const length = this.findings.length - removed + inserted.length;
    // The focus stays on the line it was on, or the nearest still there.
    let active = this.active;
    if (active >= start + removed) active += inserted.length - removed;
    else if (active >= start) active = Math.min(active, start + inserted.length - 1);
    this.view.pinned = Math.max(0, Math.min(active, length - 1));
    this.box.hidden = length === 0;
    this.view.splice(delta.findings);
  }

  // Gives item i the tab stop and the focus.
  select(i) {
    if (!this.findings.length) return;
    this.view.pinned = Math.max(0, Math.min(i, this.findings.length - 1));
    this.view.show(this.active);
    this.view.element(this.active)?.focus({ preventScroll: true });
  }

  open() {
    const f = this.findings[this.active];
    if (f) this.goTo(f);
  }

  onKey(e) {
    const page = this.view.pageRows;
    const moves = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page };
    if (e.key in moves) this.select(this.active + moves[e.key]);
    else if (e.key === 'Home') this.select(0);
    else if (e.key === 'End') this.select(this.findings.length - 1);
    else if (e.key === 'Enter' || e.key === ' ') this.open();
    else return;
    e.preventDefault();
  }
}
