// The keys a grid takes while no cell is being edited, as a spreadsheet
// takes them: each key press as a command, or null for one the page leaves
// to the browser.

export function gridCommand({ key, ctrlKey = false, metaKey = false, shiftKey = false, altKey = false }) {
  const ctrl = ctrlKey || metaKey;
  const extend = shiftKey;
  if (altKey) return null;
  switch (key) {
    case 'ArrowUp':
      return { type: 'move', dr: -1, dc: 0, extend, far: ctrl };
    case 'ArrowDown':
      return { type: 'move', dr: 1, dc: 0, extend, far: ctrl };
    case 'ArrowLeft':
      return { type: 'move', dr: 0, dc: -1, extend, far: ctrl };
    case 'ArrowRight':
      return { type: 'move', dr: 0, dc: 1, extend, far: ctrl };
    case 'PageUp':
      return { type: 'page', dir: -1, extend };
    case 'PageDown':
      return { type: 'page', dir: 1, extend };
    case 'Home':
      return { type: 'home', toFirstRow: ctrl, extend };
    case 'End':
      return { type: 'end', toLastRow: ctrl, extend };
    case 'Enter':
      if (ctrl) return null;
      return shiftKey ? { type: 'move', dr: -1, dc: 0, extend: false } : { type: 'enter' };
    case 'F2':
      return { type: 'edit' };
    case 'Backspace':
    case 'Delete':
      return ctrl ? null : { type: 'clear' };
    case 'Escape':
      return { type: 'collapse' };
    default:
      break;
  }
  if (ctrl && !shiftKey && (key === 'a' || key === 'A')) return { type: 'selectAll' };
  if (ctrl && !shiftKey && (key === 'd' || key === 'D')) return { type: 'fillDown' };
  if (ctrl && !shiftKey && (key === 'r' || key === 'R')) return { type: 'fillRight' };
  // A printable character starts an edit that replaces the value.
  if (!ctrl && [...key].length === 1) return { type: 'type', text: key };
  return null;
}
