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
 * Judges a picture from its bytes before any engine decodes it. An SVG must be what its
 * type says; the engines tell PNG and JPEG apart by their bytes, so either may stand under
 * either raster type. The pixel bound is measured first, so a picture too large to hold is
 * never inflated either.
 */
export async function checkPicture(bytes: Uint8Array, type: string, maxPixels: number): Promise<PictureVerdict> {
  const declared = type.toLowerCase();
  if (declared === "image/svg+xml") return isWholeSvg(bytes) ? whole : unreadable;
  if (!rasterTypes.includes(declared)) return unreadable;
  if (isPng(bytes)) {
    const size = pngSize(bytes);
    if (!size) return unreadable;
    if (!withinBound(size, maxPixels)) return { kind: "tooLarge" };
    return (await pngIsWhole(bytes)) ? whole : unreadable;
  }
  if (isJpeg(bytes)) {
    const size = wholeJpegSize(bytes);
    if (!size) return unreadable;
    return withinBound(size, maxPixels) ? whole : { kind: "tooLarge" };
  }
  return unreadable;
}
