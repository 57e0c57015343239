// The page's tabs, a panel each, moved between with a click or the arrow
// keys as a tab list is. A panel is told when it is shown, so that it can
// draw what changed while it was hidden. A hidden panel keeps its layout
// (content-visibility), so that showing it again only paints it; it is
// inert and hidden from assistive technology meanwhile.

export class Tabs {
  // `list` and `holder` are the page's tab list and the panels' holder;
  // `tabs` [[key, title]] in order.
  constructor(list, holder, tabs) {
    this.list = list;
    this.keys = tabs.map(([key]) => key);
    this.buttons = new Map();
    this.panels = new Map();
    this.listeners = new Map();
    this.current = this.keys[0];
    for (const [key, title] of tabs) {
      const tab = document.createElement('button');
      tab.type = 'button';
      tab.setAttribute('role', 'tab');
      tab.id = `tab-${key}`;
      tab.setAttribute('aria-controls', `panel-${key}`);
      tab.setAttribute('aria-selected', 'false');
      tab.tabIndex = -1;
      tab.textContent = title;
      tab.addEventListener('click', () => this.select(key));
      list.append(tab);
      this.buttons.set(key, tab);
      const panel = document.createElement('section');
      panel.setAttribute('role', 'tabpanel');
      panel.id = `panel-${key}`;
      panel.setAttribute('aria-labelledby', `tab-${key}`);
      panel.className = `panel panel-${key}`;
      this.hide(panel, true);
      holder.append(panel);
      this.panels.set(key, panel);
    }
    list.addEventListener('keydown', (e) => this.onKey(e));
  }

  panel(key) {
    return this.panels.get(key);
  }

  hide(panel, off) {
    panel.classList.toggle('off', off);
    panel.inert = off;
    if (off) panel.setAttribute('aria-hidden', 'true');
    else panel.removeAttribute('aria-hidden');
  }

  // `shown()` runs each time the tab's panel is shown.
  onShown(key, shown) {
    this.listeners.set(key, shown);
  }

  // A hidden panel laid out, unseen, as if shown: what it keeps for when
  // it is.
  layOut(key) {
    const panel = this.panels.get(key);
    if (this.current === key) return;
    panel.classList.add('warming');
    panel.classList.remove('off');
    void panel.offsetHeight;
    panel.classList.add('off');
    panel.classList.remove('warming');
  }

  select(key, focusTab = false) {
    this.current = key;
    for (const [k, tab] of this.buttons) {
      const on = k === key;
      tab.setAttribute('aria-selected', String(on));
      tab.tabIndex = on ? 0 : -1;
      this.hide(this.panels.get(k), !on);
    }
    if (focusTab) this.buttons.get(key).focus();
    this.listeners.get(key)?.();
  }

  onKey(e) {
    const i = this.keys.indexOf(this.current);
    const n = this.keys.length;
    const next = { ArrowRight: (i + 1) % n, ArrowLeft: (i - 1 + n) % n, Home: 0, End: n - 1 }[e.key];
    if (next === undefined) return;
    e.preventDefault();
    this.select(this.keys[next], true);
  }
}
