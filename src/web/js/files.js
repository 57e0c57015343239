// The files the page opens and saves: the scenario and the map. Opening
// asks before unsaved changes are lost; saving writes back to the file
// picked where the browser allows it (after reading it again, so that
// another program's change is never overwritten unless the user says so),
// and downloads elsewhere.
import { el, reason } from './dom.js';
import { isPng, SIGNATURE_LENGTH } from './map/picture.js';

// What a dropped file is, from its first bytes `head`, its name and its
// size: a 'picture' (a PNG, whatever its name), the 'map' (named *.MAP in
// any case, or the map's `mapSize` bytes long), or else the 'scenario'.
export function kindOf({ name, size, head }, mapSize) {
  if (isPng(head)) return 'picture';
  if (/\.map$/i.test(name) || size === mapSize) return 'map';
  return 'scenario';
}

// One of the two files: its name and, where the browser gave one, the
// handle to write back to. `kind` is 'scenario' or 'map'.
export class Doc {
  constructor(kind, session) {
    this.kind = kind;
    this.session = session;
    this.name = null;
    this.handle = null;
  }
  bytes() {
    return this.kind === 'map' ? this.session.mapBytes() : this.session.bytes();
  }
  savedBytes() {
    return this.kind === 'map' ? this.session.savedMapBytes() : this.session.savedBytes();
  }
  dirty() {
    if (this.name === null) return false;
    return this.kind === 'map' ? this.session.mapDirty() : this.session.dirty();
  }
  // The bytes written are now the file as saved; returns the delta.
  markSaved(written) {
    return this.kind === 'map' ? this.session.markMapSavedAs(written) : this.session.markSavedAs(written);
  }
}

// A file's name without its extension, for the names of what is made of
// it; `fallback` when that leaves nothing.
export const stemOf = (name, fallback) => (name || '').replace(/\.[^.]*$/, '') || fallback;

function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

export class Files {
  // `docs` {scenario, map}; `opened(kind, bytes, name, handle)` opens bytes
  // read as the scenario or the map; `applyDelta(delta)`; `messages`;
  // `mapSize`, the map file's length in bytes.
  constructor({ docs, opened, applyDelta, messages, mapSize }) {
    this.docs = docs;
    this.opened = opened;
    this.applyDelta = applyDelta;
    this.messages = messages;
    this.mapSize = mapSize;
  }

  // Whether the user lets unsaved changes of these files go.
  mayLose(...docs) {
    const unsaved = docs.filter((d) => d.dirty()).map((d) => (d.kind === 'map' ? 'the map' : d.name));
    if (!unsaved.length) return true;
    return window.confirm(
      `${unsaved.join(' and ')} ${unsaved.length > 1 ? 'have' : 'has'} unsaved changes. Open the other file and lose them?`,
    );
  }

  async openFile(kind, file, handle) {
    const doc = this.docs[kind];
    if (!this.mayLose(doc)) return;
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      this.opened(kind, bytes, file.name, handle);
    } catch (err) {
      this.messages.alert(`Could not read ${file.name}: ${reason(err)}`);
    }
  }

  openScenario(file, handle) {
    return this.openFile('scenario', file, handle);
  }

  openMap(file, handle) {
    return this.openFile('map', file, handle);
  }

  // The browser's file picker, where it has one, so that "Save" can write
  // back to the file picked; else the file input `fallback`, whose own
  // change opens what it picks. `open(file, handle)` opens what was picked.
  async pick(fallback, open) {
    if (typeof window.showOpenFilePicker !== 'function') {
      fallback.click();
      return;
    }
    let handles;
    try {
      handles = await window.showOpenFilePicker({ multiple: false });
    } catch (err) {
      if (err?.name === 'AbortError') return; // the picker was closed
      this.messages.alert(`Could not open the file picker: ${reason(err)}`);
      return;
    }
    const handle = handles?.[0];
    if (!handle) return;
    try {
      await open(await handle.getFile(), handle);
    } catch (err) {
      this.messages.alert(`Could not read the file: ${reason(err)}`);
    }
  }

  downloadBlob(blob, name) {
    const url = URL.createObjectURL(blob);
    const a = el('a', { href: url, download: name });
    a.hidden = true;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // "Save as": the bytes as a download, which is then the file as saved.
  download(doc) {
    if (doc.name === null) return;
    const bytes = doc.bytes();
    this.downloadBlob(new Blob([bytes], { type: 'application/octet-stream' }), doc.name);
    // The download is now the saved file; the one on disk is no longer it.
    doc.handle = null;
    this.applyDelta(doc.markSaved(bytes));
    this.messages.status(`Saved ${doc.name} as a download.`);
  }

  // A save that wrote nothing: the choices left. "Overwrite" only where the
  // file may be written but changed on disk; "Cancel" asks the focus first,
  // so that Enter alone writes nothing.
  offerChoices(text, doc, { overwrite = false } = {}) {
    const actions = [
      { label: 'Download instead', run: () => this.download(doc) },
      { label: 'Cancel', run: () => this.messages.clear(), cancel: true },
    ];
    if (overwrite) actions.unshift({ label: 'Overwrite', run: () => this.save(doc, { overwrite: true }) });
    this.messages.alert(text, actions);
  }

  // Writes back to the file's handle, or downloads where there is none.
  // Unless `overwrite`, the file is read first and left alone when it is
  // no longer what was opened or last written.
  async save(doc, { overwrite = false } = {}) {
    if (doc.name === null) return;
    if (!doc.handle) {
      this.download(doc);
      return;
    }
    const { handle, name } = doc;
    try {
      if (typeof handle.requestPermission === 'function') {
        const permission = await handle.requestPermission({ mode: 'readwrite' });
        if (permission !== 'granted') {
          this.offerChoices(`MORLIT may not write to ${name}: the browser did not allow it. Nothing was written.`, doc);
          return;
        }
      }
      if (!overwrite) {
        const onDisk = new Uint8Array(await (await handle.getFile()).arrayBuffer());
        if (!sameBytes(onDisk, doc.savedBytes())) {
          this.offerChoices(
            `${name} changed on disk since it was opened or last saved. Nothing was written, so that change is kept.`,
            doc,
            { overwrite: true },
          );
          return;
        }
      }
      const bytes = doc.bytes();
      const writable = await handle.createWritable();
      await writable.write(bytes);
      await writable.close();
      // What was written is the file as saved: the next save compares the
      // disk with it, and writes back again.
      this.applyDelta(doc.markSaved(bytes));
      this.messages.status(overwrite ? `Saved ${name}, over the file on disk.` : `Saved ${name}.`);
    } catch (err) {
      this.offerChoices(`Could not save ${name}: ${reason(err)}. Nothing was written.`, doc);
    }
  }

  // Files dropped anywhere on the page open as what they are (see kindOf):
  // one scenario, one map and one map picture at a time, the picture read
  // last so that it goes into a map dropped with it. `importPicture(file)`
  // reads a picture into the map.
  wireDrop(importPicture) {
    let depth = 0;
    const hasFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types || []).includes('Files');
    document.addEventListener('dragenter', (e) => {
      if (!hasFiles(e)) return;
      depth++;
      document.body.classList.add('dropping');
    });
    document.addEventListener('dragleave', () => {
      depth = Math.max(0, depth - 1);
      if (!depth) document.body.classList.remove('dropping');
    });
    document.addEventListener('dragover', (e) => {
      if (!hasFiles(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', (e) => {
      depth = 0;
      document.body.classList.remove('dropping');
      const files = Array.from(e.dataTransfer?.files || []);
      if (!files.length) return;
      e.preventDefault();
      // Where the browser hands over a dropped file's handle, "Save" can
      // write back to it as to a file opened by "Open scenario". Handles
      // must be asked for before the event ends.
      const items = Array.from(e.dataTransfer.items || []).filter((i) => i.kind === 'file');
      const handles = files.map((_, i) =>
        typeof items[i]?.getAsFileSystemHandle === 'function'
          ? items[i].getAsFileSystemHandle().then(
              (h) => (h?.kind === 'file' ? h : null),
              () => null,
            )
          : Promise.resolve(null),
      );
      this.openDropped(files, handles, importPicture);
    });
  }

  async openDropped(files, handles, importPicture) {
    const byKind = new Map();
    const left = [];
    for (const [i, file] of files.entries()) {
      let head;
      try {
        head = new Uint8Array(await file.slice(0, SIGNATURE_LENGTH).arrayBuffer());
      } catch (err) {
        this.messages.alert(`Could not read ${file.name}: ${reason(err)}`);
        return;
      }
      const kind = kindOf({ name: file.name, size: file.size, head }, this.mapSize);
      if (byKind.has(kind)) left.push(file.name);
      else byKind.set(kind, { file, handle: handles[i] });
    }
    for (const kind of ['scenario', 'map']) {
      const got = byKind.get(kind);
      if (got) await this.openFile(kind, got.file, await got.handle);
    }
    const picture = byKind.get('picture');
    if (picture) await importPicture(picture.file);
    if (left.length) {
      this.messages.status(
        `Left ${left.join(', ')}: one scenario, one map and one map picture are opened from a drop.`,
      );
    }
  }
}
