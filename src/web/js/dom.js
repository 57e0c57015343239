// Building the page's elements. Text from a file is only ever set as text,
// never as markup.

// An element with its properties and children: `text` sets its text,
// `className` its classes, anything else an attribute.
export function el(tag, props, ...children) {
  const e = document.createElement(tag);
  if (props) {
    for (const [k, v] of Object.entries(props)) {
      if (k === 'text') e.textContent = v;
      else if (k === 'className') e.className = v;
      else e.setAttribute(k, v);
    }
  }
  for (const c of children) e.append(c);
  return e;
}

export const byId = (id) => document.getElementById(id);

// The words of a thrown value, for a message.
export const reason = (err) => (err?.message ? err.message : String(err));

// Calls `take` with each file chosen in the file input; the input is then
// emptied, so that choosing the same file again is a change too.
export function onFileChosen(input, take) {
  input.addEventListener('change', () => {
    const file = input.files?.[0];
    if (file) take(file);
    input.value = '';
  });
}

// Whether a key goes to a text box rather than to the page.
export function typingIn(target) {
  if (!target) return false;
  // A grid's active cell takes an input method's text, but is no text box.
  if (target.isContentEditable) return target.getAttribute('role') !== 'gridcell';
  if (target.tagName === 'TEXTAREA') return true;
  return (
    target.tagName === 'INPUT' &&
    !['button', 'checkbox', 'file', 'radio', 'submit', 'range', 'color'].includes(target.type)
  );
}
