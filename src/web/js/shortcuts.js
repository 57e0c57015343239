// Every key the page takes, grouped by where it works, and the dialog that
// lists them: "?" (unless a text box takes the key) or the "Keyboard
// shortcuts" button opens it, Esc or "Close" closes it and the focus goes
// back where it was.
import { el, typingIn } from './dom.js';

// [where, [[keys, what]]]: `keys` the ways to press it, each a combination
// written with "+".
const SHORTCUTS = [
  [
    'Anywhere',
    [
      [['Ctrl+S'], 'Save the scenario'],
      [['Ctrl+Shift+S'], 'Save the scenario as a download'],
      [['Ctrl+Z'], 'Undo'],
      [['Ctrl+Y', 'Ctrl+Shift+Z'], 'Redo'],
      [['Ctrl+F'], 'Find'],
      [['Ctrl+G'], 'Go to a record'],
      [['Esc'], 'Dismiss the message'],
      [['?'], 'This list of keys'],
      [['Tab', 'Shift+Tab'], 'The next or the previous control'],
    ],
  ],
  [
    'Tabs',
    [
      [['Left', 'Right'], 'The previous or the next tab'],
      [['Home', 'End'], 'The first or the last tab'],
    ],
  ],
  [
    'A table',
    [
      [['Arrow keys'], 'Select the next cell that way'],
      [['Shift+Arrow keys'], 'Extend the selection'],
      [['Ctrl+Arrow keys'], 'The first or the last row or column that way'],
      [['Page Up', 'Page Down'], 'A page up or down'],
      [['Home', 'End'], 'The first or the last cell of the row'],
      [['Ctrl+Home', 'Ctrl+End'], 'The first or the last cell of the table'],
      [['Ctrl+A'], 'Select every cell'],
      [['Enter', 'F2'], 'Edit the cell as it stands'],
      [['Shift+Enter'], 'The cell above'],
      [['A character'], 'Edit the cell, replacing its value'],
      [['Delete', 'Backspace'], 'Clear the selected cells'],
      [['Ctrl+X'], 'Cut'],
      [['Ctrl+C'], 'Copy'],
      [['Ctrl+V'], 'Paste'],
      [['Ctrl+D'], 'Fill down'],
      [['Ctrl+R'], 'Fill right'],
      [['Esc'], 'Select the active cell alone'],
      [['Enter'], 'On a column header: sort by that column'],
    ],
  ],
  [
    'Editing a cell',
    [
      [['Enter'], 'Write the value and go down'],
      [['Shift+Enter'], 'Write the value and go up'],
      [['Tab'], 'Write the value and go right'],
      [['Shift+Tab'], 'Write the value and go left'],
      [['Esc'], 'Leave the cell as it was'],
    ],
  ],
  [
    'The map',
    [
      [['Arrow keys'], 'Move the cell cursor'],
      [['Shift+Arrow keys'], 'Move the cell cursor ten cells'],
      [['Space'], "Paint the cursor's cell in the terrain"],
      [['Enter'], 'Pick up the marker there, and put it down'],
      [['Esc'], 'Put a marker back, or cancel a stroke or a drag'],
      [['Ctrl+wheel'], 'Zoom in or out'],
      [['Arrow keys', 'Home', 'End'], 'In the terrain colours: the next, the first or the last colour'],
    ],
  ],
  [
    'Check',
    [
      [['Up', 'Down'], 'The previous or the next finding'],
      [['Page Up', 'Page Down'], 'A page of findings up or down'],
      [['Home', 'End'], 'The first or the last finding'],
      [['Enter', 'Space'], "Go to the finding's cell"],
    ],
  ],
  ['Dialogs', [[['Esc'], 'Close the dialog']]],
];

// One way to press a key: each key in a <kbd>, joined with "+".
function combination(keys) {
  const out = el('kbd', { className: 'keys' });
  keys.split('+').forEach((k, i) => {
    if (i) out.append('+');
    out.append(el('kbd', { text: k }));
  });
  return out;
}

export class ShortcutsDialog {
  // `parent` holds the dialog; `button` opens it, as "?" does.
  constructor({ parent, button }) {
    this.before = null;
    this.close = el('button', { type: 'button', className: 'shortcuts-close', text: 'Close' });
    const title = el('h2', { id: 'shortcuts-title', text: 'Keyboard shortcuts' });
    const note = el('p', { className: 'shortcuts-note', text: 'On a Mac, ⌘ does what Ctrl does.' });
    const body = el('div', { className: 'shortcuts-body' }, note);
    for (const [where, rows] of SHORTCUTS) {
      const tbody = el('tbody');
      for (const [keys, what] of rows) {
        const cell = el('th', { scope: 'row' });
        keys.forEach((k, i) => {
          if (i) cell.append(' or ');
          cell.append(combination(k));
        });
        tbody.append(el('tr', null, cell, el('td', { text: what })));
      }
      body.append(
        el(
          'table',
          { className: 'shortcuts-table' },
          el('caption', { text: where }),
          el(
            'thead',
            null,
            el('tr', null, el('th', { scope: 'col', text: 'Key' }), el('th', { scope: 'col', text: 'What it does' })),
          ),
          tbody,
        ),
      );
    }
    this.dialog = el(
      'dialog',
      { className: 'shortcuts', 'aria-labelledby': 'shortcuts-title' },
      el('div', { className: 'shortcuts-head' }, title, this.close),
      body,
    );
    parent.append(this.dialog);
    this.close.addEventListener('click', () => this.dialog.close());
    // The focus back where it was, however the dialog closed.
    this.dialog.addEventListener('close', () => {
      if (this.before?.isConnected) this.before.focus({ preventScroll: true });
      this.before = null;
    });
    button.addEventListener('click', () => this.open());
    // Before any part takes the key: a selected cell would start an edit.
    document.addEventListener('keydown', (e) => this.onKey(e), true);
  }

  open() {
    if (document.querySelector('dialog[open]')) return;
    this.before = document.activeElement;
    this.dialog.showModal();
    this.dialog.scrollTop = 0;
    this.close.focus();
  }

  onKey(e) {
    if (e.key !== '?' || e.ctrlKey || e.metaKey || e.altKey || e.isComposing || typingIn(e.target)) return;
    e.preventDefault();
    e.stopPropagation();
    this.open();
  }
}
