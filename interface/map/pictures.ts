import { base64DataUrl, dataUrlContent } from "./pictureCheck/dataUrl";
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

/** A file read as bytes, or as the data URL that is kept, which the engine encodes; undefined where it does not read. */
function readAs(blob: Blob, form: "bytes" | "dataUrl"): Promise<unknown> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => resolve(undefined);
    if (form === "bytes") reader.readAsArrayBuffer(blob);
    else reader.readAsDataURL(blob);
  });
}

// The header's check leaves what the engine itself cannot show, such as a JPEG's broken scan
// data. The engine decodes the data URL it is to show, and keeps what it decoded for showing it.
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

/** What a picture's checks found: it may be shown, it does not read, or it has too many pixels. */
export type Judged = "picture" | "undecodable" | "tooLarge";

// An SVG is judged by its drawing: the engine never reads it, only the raster made from it.
async function svgDraws(dataUrl: string, use: RasterUse, bytes?: Uint8Array): Promise<Judged> {
  const raster = await rasterOf(dataUrl, use, bytes);
  return raster.kind === "drawn" ? "picture" : raster.kind === "tooLarge" ? "tooLarge" : "undecodable";
}

/**
 * Judges a PNG or JPEG from its bytes: the header first, the pixel bound with it; then the
 * check of a PNG's chunks and image data, which a worker does, beside the engine's decode of
 * the data URL `dataUrlOf` gives. Only a picture that passes both is taken, so the check adds
 * little to the time the engine needs anyway. The bytes are moved to the worker once
 * `dataUrlOf` was asked: they cannot be read here afterwards.
 */
async function judgeRaster(bytes: Uint8Array, type: string, dataUrlOf: () => Promise<string | undefined>): Promise<Judged> {
  const header = checkHeader(bytes, type, maxPicturePixels);
  if (header.kind !== "whole") return header.kind === "tooLarge" ? "tooLarge" : "undecodable";
  const decoded = dataUrlOf().then((dataUrl) => dataUrl !== undefined && decodes(dataUrl));
  // The header's check has read all there is to read of a JPEG.
  const whole = isPng(bytes) ? isWholeAside(bytes) : Promise.resolve(isJpeg(bytes));
  const [isWholePicture, isDecoded] = await Promise.all([whole, decoded]);
  return isWholePicture && isDecoded ? "picture" : "undecodable";
}

/**
 * The checks of a picture's own bytes, as it comes in a file: a PNG or JPEG must be whole and
 * within the pixel bound, an SVG must at least read as bytes. Whether an SVG can be drawn is
 * no reason to leave it out of a file; it is asked apart, of its drawing.
 */
export async function judgeBytes(dataUrl: string): Promise<Judged> {
  if (isSvgDataUrl(dataUrl)) return dataUrlContent(dataUrl) ? "picture" : "undecodable";
  // A large map's base64 takes a tenth of a second or more to decode: its header is read
  // first, and only a PNG whose header passes is decoded whole, once, for the worker.
  const head = dataUrlContent(dataUrl, { pngHeaderOnly: true });
  if (!head) return "undecodable";
  const content = isPng(head.bytes) && checkHeader(head.bytes, head.type, maxPicturePixels).kind === "whole" ? dataUrlContent(dataUrl) : head;
  return content ? judgeRaster(content.bytes, content.type, () => Promise.resolve(dataUrl)) : "undecodable";
}

/**
 * Judges a picture held as a data URL, as it comes from storage, for the use it is drawn in:
 * an SVG by whether its raster is drawn, any other by its bytes and the engine's decode.
 */
export async function judgeDataUrl(dataUrl: string, use: RasterUse): Promise<Judged> {
  return isSvgDataUrl(dataUrl) ? svgDraws(dataUrl, use) : judgeBytes(dataUrl);
}

/**
 * Reads a chosen picture file and makes sure the web view can show it whole. The file's bytes
 * are read once and judged as they are; the data URL that is kept is encoded from them by the
 * engine meanwhile, and an SVG's raster, drawn from them, is the one shown.
 */
export async function readPicture(file: Blob, use: RasterUse): Promise<PictureRead> {
  // The data URL carries the type the chooser reports; a file of another type is passed over.
  if (!file.type.startsWith("image/")) return { kind: "unreadable" };
  const read = await readAs(file, "bytes");
  if (!(read instanceof ArrayBuffer)) return { kind: "unreadable" };
  const bytes = new Uint8Array(read);
  let encoding: Promise<string | undefined> | undefined;
  // Encoded before the bytes move on to be judged; where the engine has no encoder of its own, from a copy.
  const encode = () =>
    (encoding ??= Promise.resolve(base64DataUrl(bytes, file.type) ?? readAs(new Blob([bytes], { type: file.type }), "dataUrl")).then((url) => (isImageDataUrl(url) ? url : undefined)));
  const svg = file.type.toLowerCase() === "image/svg+xml";
  const judged = svg ? await encode().then((dataUrl) => (dataUrl ? svgDraws(dataUrl, use, bytes) : "undecodable")) : await judgeRaster(bytes, file.type, encode);
  if (judged !== "picture") return { kind: judged };
  const dataUrl = await encoding;
  if (!dataUrl) return { kind: "unreadable" };
  // Judged whole just now, whatever was held of the same picture before.
  releasePicture(dataUrl);
  if (withoutStoredPictures) chosenHere.add(dataUrl);
  return { kind: "picture", dataUrl };
}
