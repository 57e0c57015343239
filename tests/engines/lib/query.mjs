// Finding the page's parts by role and accessible name, in the page itself.
// Neither WebDriver BiDi as puppeteer-core speaks it to Firefox nor
// WebKitWebDriver offers an ARIA lookup, so both engines take this one:
// `inPage` is sent whole with each script, and its source is all that
// crosses, so it may use nothing from this module.

// A name or text to match: a string is matched exactly, a RegExp by search.
export function matcher(m) {
  if (m === undefined) return undefined;
  if (m instanceof RegExp) return { re: m.source, flags: m.flags };
  return { exact: String(m) };
}

// by.role('button', 'Save'), by.role('status', /\d+ errors?/, { text: true }),
// by.role('row', undefined, { attr: { 'aria-rowindex': '3' } }), by.label('Scenario file').
export const by = {
  role: (role, name, { text = false, attr } = {}) => ({ role, [text ? 'text' : 'name']: matcher(name), attr }),
  label: (label) => ({ label: matcher(label) }),
  // The element whose own text is `text`, as a person reads it off the page.
  text: (text) => ({ ownText: matcher(text) }),
  css: (css) => ({ css }),
};

export function inPage() {
  const norm = (s) =>
    String(s ?? '')
      .replace(/\u00a0/g, ' ')
      .replace(/\s+/g, ' ')
      .trim();
  const test = (m, s) => {
    if (!m) return true;
    if (m.exact !== undefined) return s === m.exact;
    return new RegExp(m.re, m.flags).test(s);
  };

  // The role an element has, written or implied by its tag.
  function roleOf(el) {
    const written = el.getAttribute('role');
    if (written) return written.trim().split(/\s+/)[0];
    const tag = el.tagName.toLowerCase();
    if (tag === 'button') return 'button';
    if (tag === 'a' && el.hasAttribute('href')) return 'link';
    if (/^h[1-6]$/.test(tag)) return 'heading';
    if (tag === 'dialog') return 'dialog';
    if (tag === 'textarea') return 'textbox';
    if (tag === 'select') return 'combobox';
    if (tag === 'input') {
      const type = (el.getAttribute('type') || 'text').toLowerCase();
      if (['button', 'submit', 'reset', 'image'].includes(type)) return 'button';
      if (type === 'checkbox') return 'checkbox';
      if (type === 'radio') return 'radio';
      if (type === 'number') return 'spinbutton';
      if (type === 'range') return 'slider';
      if (['text', 'search', 'email', 'tel', 'url', 'password'].includes(type)) return 'textbox';
    }
    return null;
  }

  // Roles whose name is their text when nothing names them otherwise.
  const FROM_CONTENT = new Set([
    'button',
    'link',
    'tab',
    'gridcell',
    'columnheader',
    'rowheader',
    'cell',
    'heading',
    'radio',
    'checkbox',
    'option',
    'menuitem',
    'treeitem',
    'row',
    'switch',
  ]);

  // A label's text without the control it holds.
  function labelText(label, control) {
    let s = '';
    for (const n of label.childNodes) {
      if (n === control) continue;
      s += n.nodeType === 1 ? (n.matches('input, select, textarea') ? '' : n.textContent) : n.textContent;
    }
    return norm(s);
  }

  function labelsOf(el) {
    const out = [];
    if (el.id) for (const l of document.querySelectorAll('label[for]')) if (l.htmlFor === el.id) out.push(l);
    const around = el.closest('label');
    if (around && !out.includes(around)) out.push(around);
    return out;
  }

  // The accessible name, as far as this page needs it: aria-labelledby,
  // aria-label, a label, the text for roles named by content, the title.
  function nameOf(el) {
    const ids = el.getAttribute('aria-labelledby');
    if (ids) {
      const s = ids
        .split(/\s+/)
        .map((id) => document.getElementById(id))
        .filter(Boolean)
        .map((r) => norm(r.textContent))
        .join(' ');
      if (norm(s)) return norm(s);
    }
    const aria = el.getAttribute('aria-label');
    if (aria && norm(aria)) return norm(aria);
    if (el.matches('input, select, textarea')) {
      const s = labelsOf(el)
        .map((l) => labelText(l, el))
        .join(' ');
      if (norm(s)) return norm(s);
      if (['button', 'submit', 'reset'].includes(el.type) && el.value) return norm(el.value);
    } else if (FROM_CONTENT.has(roleOf(el))) {
      const s = norm(el.innerText ?? el.textContent);
      if (s) return s;
    }
    return norm(el.getAttribute('title'));
  }

  // Left out of the accessibility tree: hidden, aria-hidden, not rendered.
  function hidden(el) {
    if (el.closest('[hidden], [aria-hidden="true"]')) return true;
    if (typeof el.checkVisibility === 'function') return !el.checkVisibility({ visibilityProperty: true });
    return el.getClientRects().length === 0;
  }

  function findAll(q, within) {
    const root = within || document;
    let els;
    if (q.css) {
      els = [...root.querySelectorAll(q.css)];
    } else if (q.ownText) {
      const walk = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
      els = [];
      for (let n = walk.nextNode(); n; n = walk.nextNode()) {
        if (test(q.ownText, norm(n.data)) && !els.includes(n.parentElement)) els.push(n.parentElement);
      }
    } else if (q.label) {
      els = [...root.querySelectorAll('input, select, textarea')].filter((el) =>
        test(
          q.label,
          labelsOf(el)
            .map((l) => labelText(l, el))
            .join(' '),
        ),
      );
    } else {
      els = [...root.querySelectorAll('*')].filter((el) => roleOf(el) === q.role);
      if (q.name) els = els.filter((el) => test(q.name, nameOf(el)));
      if (q.text) els = els.filter((el) => test(q.text, norm(el.innerText)));
    }
    if (q.attr) els = els.filter((el) => Object.entries(q.attr).every(([k, v]) => el.getAttribute(k) === v));
    return els.filter((el) => !hidden(el));
  }

  const text = (el) => norm(el.innerText);

  // The cell of record `number`'s `field` in a grid: the column by its
  // header's text, the row by its aria-rowindex (the header row is 1).
  function cell(grid, number, field) {
    const heads = findAll({ role: 'columnheader' }, grid).map(text);
    const i = heads.indexOf(field);
    if (i < 0) throw new Error(`no column ${field} in ${nameOf(grid)}: ${heads.join(',')}`);
    const row = findAll({ role: 'row', attr: { 'aria-rowindex': String(number + 1) } }, grid)[0];
    if (!row) return null;
    const cells = [...row.querySelectorAll('[role="gridcell"], [role="rowheader"]')];
    return cells[i] || null;
  }

  function describe(el) {
    if (!el) return 'nothing';
    const role = roleOf(el);
    return `${el.tagName.toLowerCase()}${role ? `[role=${role}]` : ''} "${nameOf(el)}"`;
  }

  return { roleOf, nameOf, hidden, findAll, text, cell, describe, norm };
}
