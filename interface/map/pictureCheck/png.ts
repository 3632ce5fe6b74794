import { crc32 } from "./crc32";
import { inflatesToExactly } from "./inflate";
import type { PictureSize } from "./pictureSize";

const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

export function isPng(bytes: Uint8Array): boolean {
  return signature.every((byte, index) => bytes[index] === byte);
}

const u32 = (bytes: Uint8Array, at: number) => ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
const typeAt = (bytes: Uint8Array, at: number) => String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);

/** Samples per pixel by colour type, and the bit depths each type allows. */
const colourTypes: Record<number, { channels: number; depths: number[] }> = {
  0: { channels: 1, depths: [1, 2, 4, 8, 16] },
  2: { channels: 3, depths: [8, 16] },
  3: { channels: 1, depths: [1, 2, 4, 8] },
  4: { channels: 2, depths: [8, 16] },
  6: { channels: 4, depths: [8, 16] },
};

interface Header extends PictureSize {
  bitsPerPixel: number;
  interlaced: boolean;
  paletted: boolean;
}

/** The header chunk, which must come first; undefined when it is missing or holds values no PNG has. */
function readHeader(bytes: Uint8Array): Header | undefined {
  if (bytes.length < 33 || !isPng(bytes) || u32(bytes, 8) !== 13 || typeAt(bytes, 12) !== "IHDR") return undefined;
  const width = u32(bytes, 16);
  const height = u32(bytes, 20);
  const [depth, colour, compression, filter, interlace] = bytes.subarray(24, 29);
  const type = colourTypes[colour];
  const fits = width > 0 && height > 0 && width < 2 ** 31 && height < 2 ** 31;
  if (!fits || !type?.depths.includes(depth) || compression !== 0 || filter !== 0 || interlace > 1) return undefined;
  return { width, height, bitsPerPixel: type.channels * depth, interlaced: interlace === 1, paletted: colour === 3 };
}

export function pngSize(bytes: Uint8Array): PictureSize | undefined {
  const header = readHeader(bytes);
  return header && { width: header.width, height: header.height };
}

// Adam7: the start and step of each of the seven passes, across and down.
const passes = [
  [0, 8, 0, 8],
  [4, 8, 0, 8],
  [0, 4, 4, 8],
  [2, 4, 0, 4],
  [0, 2, 2, 4],
  [1, 2, 0, 2],
  [0, 1, 1, 2],
];

/** The bytes the image data inflates to: each row is one filter byte and its packed pixels. */
export function filteredBytes(width: number, height: number, bitsPerPixel: number, interlaced: boolean): number {
  const image = (columns: number, rows: number) => (columns === 0 || rows === 0 ? 0 : rows * (1 + Math.ceil((columns * bitsPerPixel) / 8)));
  if (!interlaced) return image(width, height);
  let sum = 0;
  for (const [x0, dx, y0, dy] of passes) sum += image(Math.ceil((width - x0) / dx), Math.ceil((height - y0) / dy));
  return sum;
}

/**
 * The image data of a whole PNG: every chunk within the file and with a matching CRC, the
 * image data in one run of chunks, a palette where the colour type needs one, and the end
 * chunk. Bytes after the end chunk are ignored, as decoders ignore them.
 */
function imageData(bytes: Uint8Array, header: Header): Uint8Array[] | undefined {
  const pieces: Uint8Array[] = [];
  let palette = false;
  let dataEnded = false;
  for (let at = 33; at + 12 <= bytes.length; ) {
    const length = u32(bytes, at);
    const end = at + 12 + length;
    if (length >= 2 ** 31 || end > bytes.length) return undefined;
    if (crc32(bytes, at + 4, at + 8 + length) !== u32(bytes, at + 8 + length)) return undefined;
    const type = typeAt(bytes, at + 4);
    if (type === "IEND") return pieces.length > 0 && length === 0 && (palette || !header.paletted) ? pieces : undefined;
    if (type === "IDAT") {
      if (dataEnded) return undefined;
      pieces.push(bytes.subarray(at + 8, at + 8 + length));
    } else {
      if (type === "IHDR") return undefined;
      if (type === "PLTE") palette = true;
      dataEnded ||= pieces.length > 0;
    }
    at = end;
  }
  return undefined;
}

/** Whether the PNG is whole: its chunks sound and its image data exactly the size its header gives. */
export async function pngIsWhole(bytes: Uint8Array): Promise<boolean> {
  const header = readHeader(bytes);
  const pieces = header && imageData(bytes, header);
  if (!header || !pieces) return false;
  return inflatesToExactly(pieces, filteredBytes(header.width, header.height, header.bitsPerPixel, header.interlaced));
}
