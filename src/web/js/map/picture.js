// A map picture's pixels from its PNG bytes, as the command line's reader
// (libpng) gives them: 8-bit RGBA, no colour management. The module then
// reads the cells from them as the import does.
import { decode, encode } from 'fast-png';
import { reason } from '../dom.js';

export { encode };

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

// Whether the bytes begin as a PNG file does; `head` may be only the first few.
export const SIGNATURE_LENGTH = SIGNATURE.length;
export const isPng = (head) => head.length >= SIGNATURE.length && SIGNATURE.every((b, i) => head[i] === b);

// Whether the chunks run to IEND before the bytes run out: the command
// line's reader says "the file is cut short" when they do not.
function cutShort(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = SIGNATURE.length;
  for (;;) {
    if (at + 8 > bytes.length) return true;
    const length = view.getUint32(at);
    const type = String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]);
    at += 12 + length;
    if (at > bytes.length) return true;
    if (type === 'IEND') return false;
  }
}

const scale16 = (v) => (v * 255 + 32895) >> 16;

// The PNG's stored samples as 8-bit RGBA, as the command line's reader
// makes them: a palette, grey and low bit depths expanded, 16 bits scaled
// with rounding, a transparent colour as alpha 0, and alpha 255 where the
// file has none. No gamma and no colour profile.
function toRgba(img) {
  const { width: w, height: h, depth, channels } = img;
  const data = img.data;
  const out = new Uint8Array(w * h * 4);
  const indexed = !!img.palette;
  const trans = img.transparency; // grey: [g], truecolour: [r, g, b], at the stored depth
  // Samples below 8 bits come packed, rows whole bytes.
  const rowBytes = Math.ceil((w * channels * depth) / 8);
  const sample =
    depth >= 8
      ? (i) => data[i]
      : (row, i) => {
          const bit = i * depth;
          return (data[row * rowBytes + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        };
  const to8 = depth === 16 ? scale16 : depth === 8 ? (v) => v : (v) => (v * 255) / ((1 << depth) - 1);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const p = y * w + x;
      const get = depth >= 8 ? (c) => sample(p * channels + c) : (c) => sample(y, x * channels + c);
      let r,
        g,
        b,
        a = 255;
      if (indexed) {
        const entry = img.palette[get(0)];
        if (!entry) throw new Error('a pixel names a colour the palette does not have');
        [r, g, b] = entry;
        if (entry.length > 3) a = entry[3];
      } else if (channels <= 2) {
        const v = get(0);
        r = g = b = to8(v);
        if (channels === 2) a = to8(get(1));
        else if (trans && trans.length >= 1 && v === trans[0]) a = 0;
      } else {
        const rv = get(0),
          gv = get(1),
          bv = get(2);
        r = to8(rv);
        g = to8(gv);
        b = to8(bv);
        if (channels === 4) a = to8(get(3));
        else if (trans && trans.length >= 3 && rv === trans[0] && gv === trans[1] && bv === trans[2]) a = 0;
      }
      out[p * 4] = r;
      out[p * 4 + 1] = g;
      out[p * 4 + 2] = b;
      out[p * 4 + 3] = a;
    }
  }
  return out;
}

// The picture's pixels, or {error} in the words closest to the command
// line's that the decoder allows. `sizeFault(width, height)` says why a
// size is no map picture's, or nothing.
export function decodePicture(bytes, sizeFault) {
  if (!isPng(bytes)) return { error: 'not a PNG picture (a PNG file begins with its signature)' };
  if (cutShort(bytes)) return { error: 'unreadable PNG: the file is cut short' };
  // As the command line does, a size no map picture has is said before the
  // pixels are read: IHDR, the first chunk, holds it.
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length >= 24 && String.fromCharCode(...bytes.subarray(12, 16)) === 'IHDR') {
    const fault = sizeFault(view.getUint32(16), view.getUint32(20));
    if (fault) return { error: fault };
  }
  let img;
  try {
    img = decode(bytes);
  } catch (err) {
    return { error: `unreadable PNG: ${reason(err)}` };
  }
  // The decoder lays out interlaced samples below 8 bits one a byte, which
  // is not how they are stored: refuse rather than read wrong colours.
  const interlaced = bytes[28] === 1;
  if (interlaced && img.depth < 8)
    return { error: `unreadable PNG: an interlaced picture of ${img.depth} bits a sample; save it without interlace` };
  try {
    return { rgba: toRgba(img), width: img.width, height: img.height };
  } catch (err) {
    return { error: `unreadable PNG: ${reason(err)}` };
  }
}
