import type { PictureSize } from "./pictureSize";

export function isJpeg(bytes: Uint8Array): boolean {
  return bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff;
}

const u16 = (bytes: Uint8Array, at: number) => (bytes[at] << 8) | bytes[at + 1];

// Start-of-frame markers: every C0–CF but the table markers C4 (Huffman), C8 (reserved) and CC (arithmetic).
const isFrame = (marker: number) => marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;
const isRestart = (marker: number) => marker >= 0xd0 && marker <= 0xd7;

/** Where the entropy-coded data after a scan header ends: at the next marker that is neither stuffing nor a restart. */
function scanEnd(bytes: Uint8Array, from: number): number {
  for (let at = bytes.indexOf(0xff, from); at !== -1 && at + 1 < bytes.length; at = bytes.indexOf(0xff, at + 1)) {
    const next = bytes[at + 1];
    if (next !== 0x00 && next !== 0xff && !isRestart(next)) return at;
  }
  return -1;
}

/**
 * The size from the frame header of a whole JPEG: segments that lie within the file, one
 * frame header before the first scan, scan data, and the end marker. Bytes after the end
 * marker are ignored, as decoders ignore them.
 */
export function wholeJpegSize(bytes: Uint8Array): PictureSize | undefined {
  let size: PictureSize | undefined;
  let scanned = false;
  let at = 2;
  while (at + 1 < bytes.length) {
    if (bytes[at] !== 0xff) return undefined;
    const marker = bytes[at + 1];
    at += 2;
    if (marker === 0xff) {
      at -= 1; // fill byte before a marker
      continue;
    }
    if (marker === 0xd9) return size && scanned ? size : undefined;
    if (isRestart(marker) || marker === 0x01) continue;
    if (at + 2 > bytes.length) return undefined;
    const length = u16(bytes, at);
    if (length < 2 || at + length > bytes.length) return undefined;
    if (isFrame(marker)) {
      if (size || length < 8) return undefined;
      const height = u16(bytes, at + 3);
      const width = u16(bytes, at + 5);
      const components = bytes[at + 7];
      if (height === 0 || width === 0 || components === 0 || length < 8 + 3 * components) return undefined;
      size = { width, height };
    }
    if (marker === 0xda) {
      if (!size) return undefined;
      const end = scanEnd(bytes, at + length);
      if (end === -1) return undefined;
      scanned = true;
      at = end;
      continue;
    }
    at += length;
  }
  return undefined;
}
