import { checkHeader, isWhole } from "./pictureCheck/pictureCheck";

/**
 * The most pixels a picture may have. The engines hold a picture decoded at four bytes a
 * pixel, the Linux window's engine several times over while it decodes and draws the map:
 * there a map of 35 million pixels brings the page's process to 0.9–1.15 GB, one of 60
 * million to 1.3–1.6 GB, from one run to the next. A map scanned from A0 at 150 dpi
 * (35 million pixels) passes.
 */
export const maxPicturePixels = 40_000_000;

export const tooLargeReason = `Das Bild ist zu groß (höchstens ${maxPicturePixels / 1_000_000} Millionen Bildpunkte).`;

// Pictures found broken in the stored work state: kept, so that nothing is lost, but never
// drawn, since an engine shows what it can of a broken picture and holds a huge one whole.
const withheld = new Set<string>();

/**
 * Pictures are shown only from data URLs: a map image, symbol or sign from a file could
 * otherwise name an address outside the program and make the page fetch it.
 */
export function isPictureData(value: unknown): value is string {
  return typeof value === "string" && value.startsWith("data:image/") && !withheld.has(value);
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

/** A file read as a data URL or as its bytes; undefined when the reading fails. */
function readFile(file: Blob, as: "readAsDataURL" | "readAsArrayBuffer"): Promise<unknown> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => resolve(undefined);
    reader[as](file);
  });
}

// The header's check leaves what the engine itself cannot show, such as a JPEG's broken
// scan data or an SVG that draws nothing.
async function decodes(dataUrl: string | undefined): Promise<boolean> {
  if (dataUrl === undefined) return false;
  const image = new Image();
  image.src = dataUrl;
  try {
    await image.decode();
    return true;
  } catch {
    return false;
  }
}

const dataUrlHead = /^data:([^,;]*)((?:;[^,;]*)*?)(;base64)?,/i;

function base64Bytes(text: string): Uint8Array {
  const fromBase64 = (Uint8Array as { fromBase64?: (text: string) => Uint8Array }).fromBase64;
  if (fromBase64) return fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** A data URL's declared type and its bytes; undefined when it is no readable data URL. */
export function dataUrlContent(dataUrl: string): { type: string; bytes: Uint8Array } | undefined {
  const head = dataUrlHead.exec(dataUrl);
  if (!head) return undefined;
  const body = dataUrl.slice(head[0].length);
  try {
    const bytes = head[3] ? base64Bytes(body.replace(/\s+/g, "")) : new TextEncoder().encode(decodeURIComponent(body));
    return { type: head[1], bytes };
  } catch {
    return undefined;
  }
}

type Judged = "picture" | "undecodable" | "tooLarge";

/**
 * Judges a picture from its own bytes and then by the engine's decode. The decode starts only
 * once the header has passed, the pixel bound with it; it runs beside the check of the rest
 * (`whole`, started as soon as the bytes were there), and only a picture that passes both is
 * taken. So the check adds little to the time the engine needs anyway.
 */
async function judge(bytes: Uint8Array, type: string, dataUrl: Promise<string | undefined>): Promise<Judged> {
  const header = checkHeader(bytes, type, maxPicturePixels);
  if (header.kind !== "whole") return header.kind === "tooLarge" ? "tooLarge" : "undecodable";
  const whole = isWhole(bytes);
  const [isWholePicture, decoded] = await Promise.all([whole, dataUrl.then(decodes)]);
  return isWholePicture && decoded ? "picture" : "undecodable";
}

/** Judges a picture held as a data URL, as it comes in a file or from storage. */
export async function judgeDataUrl(dataUrl: string): Promise<Judged> {
  const content = dataUrlContent(dataUrl);
  return content ? judge(content.bytes, content.type, Promise.resolve(dataUrl)) : "undecodable";
}

/** Reads a chosen picture file and makes sure the web view can show it whole. */
export async function readPicture(file: Blob): Promise<PictureRead> {
  // The data URL carries the type the chooser reports; a file of another type is passed over.
  if (!file.type.startsWith("image/")) return { kind: "unreadable" };
  // The bytes are read apart from the data URL, whose base64 would cost more to decode again,
  // and their check runs while the data URL is still being made.
  const dataUrlRead = readFile(file, "readAsDataURL");
  const buffer = await readFile(file, "readAsArrayBuffer");
  const dataUrl = dataUrlRead.then((read) => (typeof read === "string" && read.startsWith("data:image/") ? read : undefined));
  if (!(buffer instanceof ArrayBuffer)) return { kind: "unreadable" };
  const judged = await judge(new Uint8Array(buffer), file.type, dataUrl);
  const read = await dataUrl;
  if (read === undefined) return { kind: "unreadable" };
  return judged === "picture" ? { kind: "picture", dataUrl: read } : { kind: judged };
}
