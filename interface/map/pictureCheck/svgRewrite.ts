import { dataUrlContent } from "./dataUrl";
import { isJpeg, wholeJpegSize } from "./jpeg";
import { isPng, pngSize } from "./png";
import type { PictureSize } from "./pictureSize";
import { shippedFontAttribute, shippedFontStyles } from "./svgFontNames";
import { drawnByReference, type ReferenceTree } from "./svgInstances";
import { type PartElement, pictureParts } from "./svgParts";
import { readXmlTree, type XmlElement } from "./svgTree";
import { drawnAsGroup, referringElements, shapeElements, staticAttributes, staticElements, svgNamespace, textElements, xlinkNamespace } from "./svgVocabulary";
import { expandEntities } from "./xmlEntities";

// An SVG from outside is drawn only as the program wrote it anew: read by its own bounded
// reader, kept to SVG's static picture, every reference resolved to an element it kept, every
// embedded picture a checked PNG or JPEG. What the engines would have read their own way
// (HTML, style sheets from elsewhere, animation, escapes) is simply not there any more.

/**
 * The most elements the picture's references and markers may draw beyond those it holds, each
 * referring element counted with all its target draws: a base, and four for each byte of the
 * file. The renderer's own count of work guards the drawing; this bound keeps a few kilobytes
 * from asking the renderer for a billion elements before that count can tell. A legend of
 * 1,000 repeated symbols and a map of 1,000 labels written as glyphs pass.
 */
export function maxDrawnByReference(bytes: number): number {
  return 30_000 + 4 * bytes;
}

export type RewrittenSvg =
  | {
      kind: "drawable";
      svg: string;
      /** The size the picture gives itself, in CSS pixels. */
      size: PictureSize;
      /** The embedded PNGs, to be checked whole before they are drawn. */
      pngs: Uint8Array[];
      /** Where parts were asked for and the picture is cut: each part's document, in drawing order. */
      parts?: string[];
    }
  | { kind: "unreadable" }
  | { kind: "tooLarge" };

const unreadable = { kind: "unreadable" } as const;
const rasterTypes = ["image/png", "image/jpeg", "image/jpg", "image/pjpeg"];
const cssUrl = /url\(\s*(?:"([^"]*)"|'([^']*)'|([^)]*))\)/gi;

/** The reference an element keeps is written as it came, and resolved once every kept id is known. */
type Kept = PartElement;

/** The reference an element follows: `href` before `xlink:href`, as SVG 2 says. */
function hrefOf(element: XmlElement): string | undefined {
  const plain = element.attributes.find((a) => a.name === "href" && a.namespace === undefined);
  return (plain ?? element.attributes.find((a) => a.name === "href" && a.namespace === xlinkNamespace))?.value.trim();
}

function base64Of(bytes: Uint8Array): string {
  const toBase64 = (bytes as { toBase64?: () => string }).toBase64;
  if (toBase64) return toBase64.call(bytes);
  let binary = "";
  for (let at = 0; at < bytes.length; at += 0x8000) binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  return btoa(binary);
}

type Embedded = { kind: "raster"; dataUrl: string; pixels: number; png?: Uint8Array } | { kind: "none" } | { kind: "broken" };

/** An `image`'s picture: a PNG or JPEG held in its data URL, written out anew. */
function embeddedRaster(href: string | undefined): Embedded {
  if (!href || !/^data:image\/(?:png|jpe?g|pjpeg)[;,]/i.test(href)) return { kind: "none" };
  const content = dataUrlContent(href);
  if (!content || !rasterTypes.includes(content.type.toLowerCase())) return { kind: "broken" };
  const png = isPng(content.bytes);
  const size = png ? pngSize(content.bytes) : isJpeg(content.bytes) ? wholeJpegSize(content.bytes) : undefined;
  if (!size) return { kind: "broken" };
  const dataUrl = `data:image/${png ? "png" : "jpeg"};base64,${base64Of(content.bytes)}`;
  return { kind: "raster", dataUrl, pixels: size.width * size.height, png: png ? content.bytes : undefined };
}

class Rewriter {
  readonly ids = new Set<string>();
  readonly pngs: Uint8Array[] = [];
  pixels = 0;
  broken = false;
  styleNamesMarkers = false;

  keep(element: XmlElement): Kept | undefined {
    if (element.namespace !== svgNamespace) return undefined;
    const group = drawnAsGroup.has(element.name);
    if (!group && !staticElements.has(element.name)) return undefined;
    const name = group ? "g" : element.name;
    const kept: Kept = { name, attributes: [], children: [] };
    for (const { name: attribute, namespace, value } of element.attributes) {
      if (namespace === undefined && staticAttributes.has(attribute)) kept.attributes.push([attribute, value]);
      else if (attribute === "space" && namespace === "http://www.w3.org/XML/1998/namespace") kept.attributes.push(["xml:space", value]);
    }
    if (name === "image") {
      const raster = embeddedRaster(hrefOf(element));
      if (raster.kind === "broken") this.broken = true;
      if (raster.kind !== "raster") return undefined;
      this.pixels += raster.pixels;
      if (raster.png) this.pngs.push(raster.png);
      kept.href = raster.dataUrl;
    } else if (referringElements.has(name)) kept.href = hrefOf(element);
    const id = kept.attributes.find(([attribute]) => attribute === "id")?.[1];
    if (id !== undefined) this.ids.add(id);
    for (const child of element.children) {
      if (typeof child === "string") {
        if (textElements.has(name)) kept.children.push(child);
      } else {
        const inner = this.keep(child);
        if (inner) kept.children.push(inner);
      }
    }
    if (name === "style") this.styleNamesMarkers ||= kept.children.some((text) => typeof text === "string" && /marker/i.test(text));
    return kept;
  }

  /** A `url(…)` stays only where it names an element kept here. */
  localUrls(value: string): string {
    if (!/url\(/i.test(value)) return value;
    return value.replace(cssUrl, (_all, double?: string, single?: string, bare?: string) => {
      const target = (double ?? single ?? bare ?? "").trim();
      return target.startsWith("#") && this.ids.has(target.slice(1)) ? `url(${target})` : "none";
    });
  }

  /** A style sheet without what it would bring from elsewhere, its fonts the shipped ones. */
  styleSheet(text: string): string {
    return shippedFontStyles(this.localUrls(text.replace(/@import[^;]*;?/gi, "")));
  }
}

const entities: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };
const escaped = (character: string) => entities[character];
// Most of a map's text and values hold nothing to escape: they are only looked at.
const escapeText = (text: string) => (/[&<>]/.test(text) ? text.replace(/[&<>]/g, escaped) : text);
const escapeValue = (text: string) => (/[&<>"]/.test(text) ? text.replace(/[&<>"]/g, escaped) : text);

/** Writes a kept tree, leaving out references that name nothing kept, and its reference tree for counting. */
/** The picture written anew, with where each element's text and its opening tag end in it. */
interface Written {
  svg: string;
  tree: ReferenceTree;
  kept: Kept[];
  parents: number[];
  /** Each element's text, from its opening tag's start to its end and to its closing tag's end. */
  spans: Map<Kept, [number, number, number]>;
}

function write(root: Kept, rewriter: Rewriter, size: PictureSize): Written {
  const pieces: string[] = [];
  const spans = new Map<Kept, [number, number, number]>();
  let length = 0;
  const push = (piece: string) => {
    pieces.push(piece);
    length += piece.length;
  };
  const tree: ReferenceTree = { names: [], parents: [], ids: new Map(), hrefs: new Map() };
  const all: Kept[] = [];
  const visit = (element: Kept, parent: number) => {
    if (element.href !== undefined && element.name !== "image") {
      const named = element.href.startsWith("#") && rewriter.ids.has(element.href.slice(1));
      // A `use` that names nothing draws nothing; elsewhere the reference is merely left out.
      if (!named && element.name === "use") return;
      if (!named) element.href = undefined;
    }
    const index = tree.names.length;
    tree.names.push(element.name);
    tree.parents.push(parent);
    all.push(element);
    const start = length;
    push(`<${element.name}`);
    if (parent === -1) push(` xmlns="${svgNamespace}" xmlns:xlink="${xlinkNamespace}" width="${size.width}" height="${size.height}"`);
    for (const [name, value] of element.attributes) {
      if (parent === -1 && (name === "width" || name === "height")) continue;
      const written = name === "style" ? rewriter.styleSheet(value) : rewriter.localUrls(shippedFontAttribute(name, value));
      push(` ${name}="${escapeValue(written)}"`);
      if (name === "id" && !tree.ids.has(value)) tree.ids.set(value, index);
    }
    if (element.href !== undefined) {
      push(` xlink:href="${escapeValue(element.href)}"`);
      tree.hrefs.set(index, element.href);
    }
    push(">");
    const opened = length;
    for (const child of element.children) {
      if (typeof child !== "string") visit(child, index);
      else push(writtenText(element, child, rewriter));
    }
    push(`</${element.name}>`);
    spans.set(element, [start, opened, length]);
  };
  visit(root, -1);
  return { svg: pieces.join(""), tree, kept: all, parents: tree.parents, spans };
}

function writtenText(element: Kept, text: string, rewriter: Rewriter): string {
  return escapeText(element.name === "style" ? rewriter.styleSheet(text) : text);
}

/**
 * One of the picture's parts, written from the whole picture's text: what the part holds as
 * the whole did is taken as written; a group the cut went into gets its own opening tag as
 * written and its part of the content; a hidden run is wrapped in a `defs` of its own.
 */
function writePart(part: PartElement, whole: Written, rewriter: Rewriter): string {
  const pieces: string[] = [];
  const visit = (element: PartElement) => {
    const span = whole.spans.get(element);
    if (span) {
      pieces.push(whole.svg.slice(span[0], span[2]));
      return;
    }
    const source = element.cutFrom && whole.spans.get(element.cutFrom);
    // What the whole picture left out, a `use` that names nothing, stays out of its parts.
    if (!source && element.name !== "defs") return;
    pieces.push(source ? whole.svg.slice(source[0], source[1]) : "<defs>");
    for (const child of element.children) {
      if (typeof child !== "string") visit(child);
      else pieces.push(writtenText(element, child, rewriter));
    }
    pieces.push(`</${element.name}>`);
  };
  visit(part);
  return pieces.join("");
}

const units: Record<string, number> = { "": 1, px: 1, pt: 4 / 3, pc: 16, mm: 96 / 25.4, cm: 96 / 2.54, in: 96 };

function absoluteLength(value: string | undefined): number | undefined {
  const match = value && /^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?)\s*(px|pt|pc|mm|cm|in)?\s*$/i.exec(value);
  const length = match ? Number(match[1]) * units[(match[2] ?? "").toLowerCase()] : undefined;
  return length !== undefined && length > 0 && Number.isFinite(length) ? length : undefined;
}

/** The size the picture gives itself; without one, its view box's or the engines' 300 × 150. */
function intrinsicSize(root: Kept): PictureSize {
  const attribute = (name: string) => root.attributes.find(([attributeName]) => attributeName === name)?.[1];
  const box = (attribute("viewBox") ?? "").trim().split(/[\s,]+/).map(Number);
  const ratio = box.length === 4 && box[2] > 0 && box[3] > 0 ? box[2] / box[3] : undefined;
  let width = absoluteLength(attribute("width"));
  let height = absoluteLength(attribute("height"));
  if (ratio !== undefined) {
    width ??= height !== undefined ? height * ratio : box[2];
    height ??= width / ratio;
  }
  return { width: width ?? 300, height: height ?? 150 };
}

/** How many elements markers draw: each vertex of a shape they apply to draws the largest marker once. */
function drawnByMarkers(kept: Kept[], parents: number[], everywhere: boolean): number {
  const markers = kept.filter((element) => element.name === "marker");
  if (markers.length === 0) return 0;
  const count = (element: Kept): number => 1 + element.children.reduce((sum, child) => sum + (typeof child === "string" ? 0 : count(child)), 0);
  const largest = Math.max(...markers.map(count));
  const marks = kept.map((element) => element.attributes.some(([name, value]) => name.startsWith("marker") || (name === "style" && /marker/i.test(value))));
  let drawn = 0;
  for (let index = 0; index < kept.length; index++) {
    // Marker properties are inherited, so a group's reach its shapes.
    if (parents[index] !== -1 && marks[parents[index]]) marks[index] = true;
    const element = kept[index];
    if (!shapeElements.has(element.name) || !(everywhere || marks[index])) continue;
    const geometry = element.attributes.find(([name]) => name === "d" || name === "points")?.[1] ?? "";
    const numbers = geometry.match(/[+-]?(?:\d+\.?\d*|\.\d+)/g)?.length ?? 0;
    drawn += (Math.ceil(numbers / 2) + 2) * largest;
  }
  return drawn;
}

function decodedText(bytes: Uint8Array): string | undefined {
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return undefined;
  }
}

/**
 * Writes an SVG's bytes anew as the static picture the program understood, or refuses it:
 * unreadable when it is no UTF-8 SVG this reader reads, when its entities, references or
 * markers draw too much, or when an embedded PNG or JPEG is broken; too large when its
 * embedded pictures hold more than `maxPixels` together. With `parts` above one, the picture
 * is also written as up to so many documents that together draw it.
 */
export function rewriteSvg(bytes: Uint8Array, maxPixels: number, parts = 1): RewrittenSvg {
  const text = decodedText(bytes);
  const expansion = text === undefined ? undefined : expandEntities(text);
  if (!expansion || expansion.kind === "refused") return unreadable;
  const root = readXmlTree(expansion.text);
  if (!root || root.name !== "svg" || root.namespace !== svgNamespace) return unreadable;
  const rewriter = new Rewriter();
  const kept = rewriter.keep(root) as Kept;
  if (rewriter.broken) return unreadable;
  if (rewriter.pixels > maxPixels) return { kind: "tooLarge" };
  const size = intrinsicSize(kept);
  const written = write(kept, rewriter, size);
  const byReference = drawnByReference(written.tree);
  if (byReference === undefined) return unreadable;
  const byMarkers = drawnByMarkers(written.kept, written.parents, rewriter.styleNamesMarkers);
  if (byReference + byMarkers > maxDrawnByReference(bytes.length)) return unreadable;
  const cut = pictureParts(kept, parts);
  const partSvgs = cut.length > 1 ? cut.map((part) => writePart(part, written, rewriter)) : undefined;
  return { kind: "drawable", svg: written.svg, size, pngs: rewriter.pngs, ...(partSvgs && { parts: partSvgs }) };
}
