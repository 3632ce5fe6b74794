import { isJpeg, wholeJpegSize } from "./jpeg";
import { isPng, pngIsWhole, pngSize } from "./png";
import type { PictureSize } from "./pictureSize";
import { isWellFormedSvg } from "./svg";
import { judgeSvg } from "./svgDrawing";

/** What a picture's own bytes say: it may be shown, it is not a whole picture, or it has more pixels than the bound. */
export type PictureVerdict = { kind: "whole" } | { kind: "unreadable" } | { kind: "tooLarge" };

const whole: PictureVerdict = { kind: "whole" };
const unreadable: PictureVerdict = { kind: "unreadable" };

const rasterTypes = ["image/png", "image/jpeg", "image/jpg", "image/pjpeg"];

const withinBound = (size: PictureSize, maxPixels: number) => size.width * size.height <= maxPixels;

// An SVG is judged by what it will draw before a parser reads it: a well-formed file can still
// expand to gigabytes, so the parser sees it only once the count has passed.
function checkSvg(bytes: Uint8Array, maxPixels: number): PictureVerdict {
  const drawing = judgeSvg(bytes, maxPixels);
  if (drawing.kind !== "drawable") return drawing.kind === "tooLarge" ? { kind: "tooLarge" } : unreadable;
  return drawing.svgs.every(isWellFormedSvg) ? whole : unreadable;
}

/**
 * Judges what a picture's header says, before any engine decodes it: its type, and its size
 * against the pixel bound. An SVG must be what its type says, well-formed, and draw within
 * bounds, the pictures it embeds counted against the pixel bound together; the engines
 * tell PNG and JPEG apart by their bytes, so either may stand under either raster type. A
 * JPEG's segments are walked whole here, which costs little.
 */
export function checkHeader(bytes: Uint8Array, type: string, maxPixels: number): PictureVerdict {
  const declared = type.toLowerCase();
  if (declared === "image/svg+xml") return checkSvg(bytes, maxPixels);
  if (!rasterTypes.includes(declared)) return unreadable;
  const size = isPng(bytes) ? pngSize(bytes) : isJpeg(bytes) ? wholeJpegSize(bytes) : undefined;
  if (!size) return unreadable;
  return withinBound(size, maxPixels) ? whole : { kind: "tooLarge" };
}

/**
 * Whether a picture whose header passed is whole: for a PNG its chunks and its image data, for
 * an SVG those of every PNG it embeds.
 */
export async function isWhole(bytes: Uint8Array): Promise<boolean> {
  if (isPng(bytes)) return pngIsWhole(bytes);
  if (isJpeg(bytes)) return true;
  const drawing = judgeSvg(bytes, Number.POSITIVE_INFINITY);
  if (drawing.kind !== "drawable") return false;
  for (const raster of drawing.rasters) if (isPng(raster) && !(await pngIsWhole(raster))) return false;
  return true;
}
