import { isJpeg, wholeJpegSize } from "./jpeg";
import { isPng, pngIsWhole, pngSize } from "./png";
import type { PictureSize } from "./pictureSize";
import { isWholeSvg } from "./svg";

/** What a picture's own bytes say: it may be shown, it is not a whole picture, or it has more pixels than the bound. */
export type PictureVerdict = { kind: "whole" } | { kind: "unreadable" } | { kind: "tooLarge" };

const whole: PictureVerdict = { kind: "whole" };
const unreadable: PictureVerdict = { kind: "unreadable" };

const rasterTypes = ["image/png", "image/jpeg", "image/jpg", "image/pjpeg"];

const withinBound = (size: PictureSize, maxPixels: number) => size.width * size.height <= maxPixels;

/**
 * Judges what a picture's header says, before any engine decodes it: its type, and its size
 * against the pixel bound. An SVG must be what its type says, and well-formed; the engines
 * tell PNG and JPEG apart by their bytes, so either may stand under either raster type. A
 * JPEG's segments are walked whole here, which costs little.
 */
export function checkHeader(bytes: Uint8Array, type: string, maxPixels: number): PictureVerdict {
  const declared = type.toLowerCase();
  if (declared === "image/svg+xml") return isWholeSvg(bytes) ? whole : unreadable;
  if (!rasterTypes.includes(declared)) return unreadable;
  const size = isPng(bytes) ? pngSize(bytes) : isJpeg(bytes) ? wholeJpegSize(bytes) : undefined;
  if (!size) return unreadable;
  return withinBound(size, maxPixels) ? whole : { kind: "tooLarge" };
}

/** Whether a picture whose header passed is whole: for a PNG its chunks and its image data. */
export async function isWhole(bytes: Uint8Array): Promise<boolean> {
  return isPng(bytes) ? pngIsWhole(bytes) : true;
}
