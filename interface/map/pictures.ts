import { dataUrlContent } from "./pictureCheck/dataUrl";
import { isJpeg } from "./pictureCheck/jpeg";
import { isPng } from "./pictureCheck/png";
import { maxPicturePixels } from "./pictureCheck/pictureBounds";
import { checkHeader } from "./pictureCheck/pictureCheck";
import type { RasterUse } from "./pictureCheck/svgRaster";
import { isWholeAside } from "./pictureCheck/wholeCheck";
import { isSvgDataUrl, rasterOf } from "./svgRasters";
import { withoutStoredPictures } from "../state/startMark";

export { maxPicturePixels };

export const tooLargeReason = `Das Bild ist zu groß (höchstens ${maxPicturePixels / 1_000_000} Millionen Bildpunkte).`;

// Pictures found broken in the stored work state: kept, so that nothing is lost, but never
// drawn, since an engine shows what it can of a broken picture and holds a huge one whole.
const withheld = new Set<string>();

// On a page without the stored pictures, the only pictures drawn are those the user chose here.
const chosenHere = new Set<string>();

/** A picture held as a data URL: the only form a picture is taken or checked in. */
export function isImageDataUrl(value: unknown): value is string {
  return typeof value === "string" && value.startsWith("data:image/");
}

/**
 * Pictures are shown only from data URLs: a map image, symbol or sign from a file could
 * otherwise name an address outside the program and make the page fetch it.
 */
export function isPictureData(value: unknown): value is string {
  return isImageDataUrl(value) && !withheld.has(value) && (!withoutStoredPictures || chosenHere.has(value));
}

/** Keeps a stored picture from being drawn: one that failed its check, or one not yet checked. */
export function withholdPicture(dataUrl: string): void {
  withheld.add(dataUrl);
}

export function releasePicture(dataUrl: string): void {
  withheld.delete(dataUrl);
}

/** Why a picture is not taken, or that it is: its data URL. */
export type PictureRead = { kind: "picture"; dataUrl: string } | { kind: "unreadable" } | { kind: "undecodable" } | { kind: "tooLarge" };

function readDataUrl(file: Blob): Promise<unknown> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => resolve(undefined);
    reader.readAsDataURL(file);
  });
}

// The header's check leaves what the engine itself cannot show, such as a JPEG's broken scan data.
async function decodes(dataUrl: string): Promise<boolean> {
  const image = new Image();
  image.src = dataUrl;
  try {
    await image.decode();
    return true;
  } catch {
    return false;
  }
}

type Judged = "picture" | "undecodable" | "tooLarge";

function pngIsWholeAside(dataUrl: string, file: Blob | undefined): Promise<boolean> {
  const bytes = file ?? dataUrlContent(dataUrl)?.bytes;
  return bytes ? isWholeAside(bytes) : Promise.resolve(false);
}

// An SVG is judged by its drawing: the engine never reads it, only the raster made from it.
async function svgDraws(dataUrl: string, use: RasterUse): Promise<Judged> {
  const raster = await rasterOf(dataUrl, use);
  return raster.kind === "drawn" ? "picture" : raster.kind === "tooLarge" ? "tooLarge" : "undecodable";
}

/**
 * Judges a picture held as a data URL, as it comes in a file or from storage, for the use it
 * is drawn in: an SVG by whether its raster is drawn, any other from its own bytes and then
 * by the engine's decode. The decode starts only once the header has passed,
 * the pixel bound with it; it runs beside the check of a PNG's chunks and image data, which
 * a worker does, and only a picture that passes both is taken. So the check adds little to
 * the time the engine needs anyway. `file`, where the data URL was read from one, gives the
 * worker the bytes without their base64 being decoded here.
 */
export async function judgeDataUrl(dataUrl: string, use: RasterUse, file?: Blob): Promise<Judged> {
  if (isSvgDataUrl(dataUrl)) return svgDraws(dataUrl, use);
  const content = dataUrlContent(dataUrl, { pngHeaderOnly: true });
  if (!content) return "undecodable";
  const header = checkHeader(content.bytes, content.type, maxPicturePixels);
  if (header.kind !== "whole") return header.kind === "tooLarge" ? "tooLarge" : "undecodable";
  // The header's check has read all there is to read of a JPEG.
  const whole = isPng(content.bytes) ? pngIsWholeAside(dataUrl, file) : Promise.resolve(isJpeg(content.bytes));
  const [isWholePicture, decoded] = await Promise.all([whole, decodes(dataUrl)]);
  return isWholePicture && decoded ? "picture" : "undecodable";
}

/**
 * Reads a chosen picture file and makes sure the web view can show it whole. The file is read
 * here once, as the data URL that is kept; a second reading beside it would delay both.
 */
export async function readPicture(file: Blob, use: RasterUse): Promise<PictureRead> {
  // The data URL carries the type the chooser reports; a file of another type is passed over.
  if (!file.type.startsWith("image/")) return { kind: "unreadable" };
  const dataUrl = await readDataUrl(file);
  if (!isImageDataUrl(dataUrl)) return { kind: "unreadable" };
  const judged = await judgeDataUrl(dataUrl, use, file);
  if (judged !== "picture") return { kind: judged };
  // Judged whole just now, whatever was held of the same picture before.
  releasePicture(dataUrl);
  if (withoutStoredPictures) chosenHere.add(dataUrl);
  return { kind: "picture", dataUrl };
}
