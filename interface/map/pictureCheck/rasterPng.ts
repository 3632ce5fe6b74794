import { crc32 } from "./crc32";

// A raster as a PNG whose image data is stored, not compressed, for a worker that has no
// canvas to encode it: compressing a map's millions of pixels by hand would take longer than
// drawing them.

const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
/** The most bytes one stored deflate block holds. */
const blockBytes = 0xffff;

function adler32(bytes: Uint8Array): number {
  let a = 1;
  let b = 0;
  for (let at = 0; at < bytes.length; ) {
    // 5552 bytes keep the sums within 32 bits before they are reduced.
    const end = Math.min(at + 5552, bytes.length);
    for (; at < end; at++) {
      a += bytes[at];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return ((b << 16) | a) >>> 0;
}

/** The rows of a picture of RGBA pixels, each led by filter byte 0. */
function filteredRows(pixels: Uint8ClampedArray, width: number, height: number): Uint8Array {
  const rowBytes = width * 4;
  const rows = new Uint8Array(height * (rowBytes + 1));
  for (let y = 0; y < height; y++) rows.set(pixels.subarray(y * rowBytes, (y + 1) * rowBytes), y * (rowBytes + 1) + 1);
  return rows;
}

/** A PNG of RGBA pixels whose colours are not premultiplied. */
export function rasterPng(pixels: Uint8ClampedArray, width: number, height: number): Uint8Array {
  const rows = filteredRows(pixels, width, height);
  const blocks = Math.max(1, Math.ceil(rows.length / blockBytes));
  const zlibLength = 2 + blocks * 5 + rows.length + 4;
  const png = new Uint8Array(8 + 25 + 12 + zlibLength + 12);
  const view = new DataView(png.buffer);
  png.set(signature);
  let at = 8;
  const chunk = (type: string, length: number, fill: (start: number) => void) => {
    view.setUint32(at, length);
    for (let i = 0; i < 4; i++) png[at + 4 + i] = type.charCodeAt(i);
    fill(at + 8);
    view.setUint32(at + 8 + length, crc32(png, at + 4, at + 8 + length));
    at += 12 + length;
  };
  chunk("IHDR", 13, (start) => {
    view.setUint32(start, width);
    view.setUint32(start + 4, height);
    png.set([8, 6, 0, 0, 0], start + 8);
  });
  chunk("IDAT", zlibLength, (start) => {
    png[start] = 0x78;
    png[start + 1] = 0x01;
    let to = start + 2;
    for (let block = 0; block < blocks; block++) {
      const from = block * blockBytes;
      const length = Math.min(blockBytes, rows.length - from);
      png[to] = block === blocks - 1 ? 1 : 0;
      view.setUint16(to + 1, length, true);
      view.setUint16(to + 3, ~length & 0xffff, true);
      png.set(rows.subarray(from, from + length), to + 5);
      to += 5 + length;
    }
    view.setUint32(to, adler32(rows));
  });
  chunk("IEND", 0, () => {});
  return png;
}
