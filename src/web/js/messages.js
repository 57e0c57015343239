// The page's one place for what it has to say: a refusal (role alert) or
// news and warnings (role status). It sits in a line the header keeps for
// it, and what does not fit that line lies over the page below, never
// pushing it down. A list says its first few lines, then how many more.

// At most `max` lines, then "…and N more".
const SHOWN_LINES = 5;
export function bounded(lines, max = SHOWN_LINES) {
  if (lines.length <= max) return { shown: lines, more: 0 };
  return { shown: [...lines.slice(0, max), `…and ${lines.length - max} more`], more: lines.length - max };
}

const linesOf = (text) => (Array.isArray(text) ? text : [text]).filter((l) => l !== '');

export class Messages {
  // `root` holds the note with its alert, its status, the whole list and
  // the buttons; see page.html.
  constructor(root) {
    this.note = root.querySelector('.note');
    this.alertEl = root.querySelector('[role="alert"]');
    this.statusEl = root.querySelector('[role="status"]');
    this.all = root.querySelector('.note-all');
    this.actions = root.querySelector('.note-actions');
    this.showAll = root.querySelector('.show-all');
    this.dismiss = root.querySelector('.dismiss');
    this.lines = [];
    this.showAll.addEventListener('click', () => this.toggleAll());
    this.dismiss.addEventListener('click', () => this.clear());
    // Dismissing leaves the focus where it was: a click on the button does
    // not take it, and when the keyboard took it there it goes back.
    this.dismiss.addEventListener('mousedown', (e) => e.preventDefault());
    this.before = null;
    document.addEventListener('focusin', (e) => {
      if (!this.note.contains(e.target)) this.before = e.target;
    });
  }

  // A refusal, with buttons that act on it: [{label, run, cancel}]. A
  // `cancel` action makes it a question: its button stands for "Dismiss"
  // and takes the focus, so that the keyboard answers it at once and Enter
  // alone does nothing that cannot be undone; Esc and "Cancel" give the
  // focus back.
  alert(text, actions = []) {
    this.show(this.alertEl, linesOf(text), actions);
  }

  status(text, actions = []) {
    this.show(this.statusEl, linesOf(text), actions);
  }

  clear() {
    if (this.note.contains(document.activeElement) && this.before?.isConnected) {
      this.before.focus({ preventScroll: true });
    }
    this.alertEl.textContent = '';
    this.statusEl.textContent = '';
    this.lines = [];
    this.all.replaceChildren();
    this.all.hidden = true;
    for (const b of this.actions.querySelectorAll('.action')) b.remove();
    // The live regions stay in the page, empty, so that what they say next
    // is announced.
    this.note.classList.remove('shown', 'is-alert', 'all-shown');
    this.actions.hidden = true;
  }

  get showing() {
    return this.note.classList.contains('shown');
  }

  show(target, lines, actions) {
    this.clear();
    if (!lines.length) return;
    this.lines = lines;
    const { shown, more } = bounded(lines);
    target.textContent = shown.join('\n');
    this.note.classList.toggle('is-alert', target === this.alertEl);
    this.showAll.hidden = !more;
    this.showAll.textContent = 'Show all';
    let answer = null;
    for (const { label, run, cancel } of actions) {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'action';
      b.textContent = label;
      b.addEventListener('click', run);
      this.actions.insertBefore(b, this.showAll);
      if (cancel) answer = b;
    }
    this.dismiss.hidden = answer !== null;
    this.note.classList.add('shown');
    this.actions.hidden = false;
    answer?.focus({ preventScroll: true });
  }

  // Every line, in a box of its own that scrolls within the page.
  toggleAll() {
    const open = this.all.hidden;
    this.all.hidden = !open;
    // The whole list stands in for the first lines while it is open.
    this.note.classList.toggle('all-shown', open);
    this.showAll.textContent = open ? 'Show fewer' : 'Show all';
    if (open && !this.all.childElementCount) {
      const frag = document.createDocumentFragment();
      for (const line of this.lines) {
        const li = document.createElement('li');
        li.textContent = line;
        frag.append(li);
      }
      this.all.append(frag);
    }
  }
}
