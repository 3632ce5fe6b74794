import { dataUrlContent } from "./dataUrl";
import { isJpeg, wholeJpegSize } from "./jpeg";
import { isPng, pngSize } from "./png";
import { drawnByReference } from "./svgInstances";
import { readMarkup, type Markup } from "./svgMarkup";
import { expandEntities } from "./xmlEntities";

// What an SVG will draw, judged from its text before any engine parses it: the text its
// entities expand to, the elements its references draw, and the pictures it embeds, which
// the engine decodes at their full size however small it draws them.

/**
 * The most elements an SVG's references may draw, each referring element counted with all
 * its target draws. Measured on a busy machine with `use` of a small shape: 20,000 drawn so
 * take Chromium 0.4–0.6 s and the Linux window 0.7–0.8 s, 40,000 take 1.3–1.8 s in both, so
 * this bound keeps what references add within about a second. A legend of 1,000 repeated
 * symbols passes while each symbol holds up to 28 shapes. The elements a file holds itself
 * are not counted: their cost grows with the file's size, which is bounded where it is chosen.
 */
export const maxDrawnByReference = 30_000;

/** SVGs inside SVGs: three levels below the picture itself. */
const maxDepth = 3;

/** What the picture draws, or why it is refused. */
export type SvgDrawing =
  | {
      kind: "drawable";
      /** The text of this SVG and of every SVG it embeds, for a parser to read each whole. */
      svgs: string[];
      /** Every raster picture embedded at any depth, with the pixels they hold together. */
      rasters: Uint8Array[];
      pixels: number;
      /** What the references of this SVG and of every SVG it embeds draw together. */
      byReference: number;
    }
  | { kind: "unreadable" }
  | { kind: "tooLarge" };

const unreadable: SvgDrawing = { kind: "unreadable" };
const rasterTypes = ["image/png", "image/jpeg", "image/jpg", "image/pjpeg"];
const fontType = /^data:\s*(?:font\/|application\/(?:x-)?font|application\/vnd\.ms-fontobject)[^,]*,/i;
const cssUrl = /url\(\s*(?:"([^"]*)"|'([^']*)'|([^)]*))\)/gi;

/** The data URLs the picture embeds: in `image` and `feImage` references, and in `url(…)` wherever it stands. */
function embeddedDataUrls(markup: Markup): string[] {
  const found: string[] = [];
  for (const [element, href] of markup.hrefs) {
    const name = markup.names[element];
    if ((name === "image" || name === "feImage") && /^data:/i.test(href)) found.push(href);
  }
  for (const value of markup.values) {
    if (!/url\(/i.test(value)) continue;
    for (const match of value.matchAll(cssUrl)) {
      const url = (match[1] ?? match[2] ?? match[3]).trim();
      if (/^data:/i.test(url)) found.push(url);
    }
  }
  return found;
}

function decodedText(bytes: Uint8Array): string | undefined {
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return undefined;
  }
}

/**
 * Judges an SVG's text; `maxPixels` bounds the pixels of all rasters it embeds, at any depth,
 * and `maxDrawnByReference` what the references of all its SVGs draw, since the engine draws
 * each embedded SVG as a picture of its own.
 */
export function judgeSvgText(text: string, maxPixels: number, depth = 0, drawnBefore = 0): SvgDrawing {
  const expansion = expandEntities(text);
  if (expansion.kind === "refused") return unreadable;
  const markup = readMarkup(expansion.text);
  if (!markup) return unreadable;
  const byReference = drawnByReference(markup);
  if (byReference === undefined || drawnBefore + byReference > maxDrawnByReference) return unreadable;
  const judged: SvgDrawing = { kind: "drawable", svgs: [text], rasters: [], pixels: 0, byReference };
  for (const dataUrl of embeddedDataUrls(markup)) {
    // Fonts, as drawing programs embed them in a style sheet, draw no picture of their own.
    if (fontType.test(dataUrl)) continue;
    const content = dataUrlContent(dataUrl);
    if (!content) return unreadable;
    const type = content.type.toLowerCase();
    if (type === "image/svg+xml") {
      const inner = depth < maxDepth ? decodedText(content.bytes) : undefined;
      if (inner === undefined) return unreadable;
      const within = judgeSvgText(inner, maxPixels - judged.pixels, depth + 1, drawnBefore + judged.byReference);
      if (within.kind !== "drawable") return within;
      judged.svgs.push(...within.svgs);
      judged.rasters.push(...within.rasters);
      judged.pixels += within.pixels;
      judged.byReference += within.byReference;
      continue;
    }
    if (!rasterTypes.includes(type)) return unreadable;
    const size = isPng(content.bytes) ? pngSize(content.bytes) : isJpeg(content.bytes) ? wholeJpegSize(content.bytes) : undefined;
    if (!size) return unreadable;
    judged.rasters.push(content.bytes);
    judged.pixels += size.width * size.height;
    if (judged.pixels > maxPixels) return { kind: "tooLarge" };
  }
  return judged;
}

/** Judges an SVG's bytes, which must be UTF-8. */
export function judgeSvg(bytes: Uint8Array, maxPixels: number): SvgDrawing {
  const text = decodedText(bytes);
  return text === undefined ? unreadable : judgeSvgText(text, maxPixels);
}
