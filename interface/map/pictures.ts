import { checkPicture } from "./pictureCheck/pictureCheck";

/**
 * The most pixels a picture may have. A picture is held decoded at four bytes a pixel, and
 * the page must stay well under 1.5 GB with it shown as the map; a map scanned from A0 at
 * 150 dpi (35 million pixels) passes.
 */
export const maxPicturePixels = 100_000_000;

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

function readDataUrl(file: Blob): Promise<unknown> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => resolve(undefined);
    reader.readAsDataURL(file);
  });
}

// The header's check leaves what the engine itself cannot show, such as a JPEG's broken
// scan data or an SVG that draws nothing.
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

/** Judges a picture held as a data URL: from its own bytes first, then by the engine's decode. */
export async function judgeDataUrl(dataUrl: string): Promise<"picture" | "undecodable" | "tooLarge"> {
  const content = dataUrlContent(dataUrl);
  if (!content) return "undecodable";
  const verdict = await checkPicture(content.bytes, content.type, maxPicturePixels);
  if (verdict.kind === "tooLarge") return "tooLarge";
  return verdict.kind === "whole" && (await decodes(dataUrl)) ? "picture" : "undecodable";
}

/** Reads a chosen picture file and makes sure the web view can show it whole. */
export async function readPicture(file: Blob): Promise<PictureRead> {
  const dataUrl = await readDataUrl(file);
  if (typeof dataUrl !== "string" || !dataUrl.startsWith("data:image/")) return { kind: "unreadable" };
  const judged = await judgeDataUrl(dataUrl);
  return judged === "picture" ? { kind: "picture", dataUrl } : { kind: judged };
}
