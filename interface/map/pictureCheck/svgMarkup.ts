// An SVG's elements as its text gives them, read without a DOM, so that they can be counted
// before any engine parses the file: the tree, each element's id and reference, and every
// value that may hold an embedded picture.

/** The elements in document order; `parent` is -1 for the top ones. */
export interface Markup {
  names: string[];
  parents: number[];
  ids: Map<string, number>;
  /** The `href` (in any namespace) of each element that has one, by element. */
  hrefs: Map<number, string>;
  /** Every attribute value and text that holds a `url(…)`, with references resolved. */
  values: string[];
}

const named: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };

/** Resolves character references and the five predefined entities; others stay as written. */
export function resolveReferences(text: string): string {
  if (!text.includes("&")) return text;
  return text.replace(/&(?:#x([0-9a-fA-F]+)|#([0-9]+)|(amp|lt|gt|quot|apos));/g, (all, hex?: string, decimal?: string, name?: string) => {
    if (name) return named[name];
    const point = hex ? Number.parseInt(hex, 16) : Number(decimal);
    return point > 0 && point <= 0x10ffff ? String.fromCodePoint(point) : all;
  });
}

const localName = (name: string) => name.slice(name.indexOf(":") + 1);
const startTag = /<([^\s/>!?]+)((?:\s+[^\s=/>]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*(\/?)>/y;
const attribute = /([^\s=/>]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;
const cssUrl = /url\(/i;

function skipTo(text: string, end: string, from: number): number {
  const found = text.indexOf(end, from);
  return found === -1 ? -1 : found + end.length;
}

/**
 * Tells whether a stretch of the text may hold a `url(…)`, written out or behind a reference,
 * from where the next of each lies: a large map has few, and its other values are never
 * resolved or kept.
 */
function urlFinder(text: string): (from: number, to: number) => boolean {
  const url = /url\(/gi;
  let nextUrl = -1;
  let nextReference = -1;
  return (from, to) => {
    if (nextUrl !== Infinity && nextUrl < from) {
      url.lastIndex = from;
      nextUrl = url.exec(text)?.index ?? Infinity;
    }
    if (nextReference !== Infinity && nextReference < from) {
      const found = text.indexOf("&", from);
      nextReference = found === -1 ? Infinity : found;
    }
    return nextUrl < to || nextReference < to;
  };
}

/**
 * The elements of an XML text whose entities are already expanded; undefined where the text
 * is not markup this reading understands, which the check then refuses.
 */
export function readMarkup(text: string): Markup | undefined {
  const markup: Markup = { names: [], parents: [], ids: new Map(), hrefs: new Map(), values: [] };
  const mayHoldUrl = urlFinder(text);
  const keep = (from: number, to: number) => {
    if (!mayHoldUrl(from, to)) return;
    const value = resolveReferences(text.slice(from, to));
    if (cssUrl.test(value)) markup.values.push(value);
  };
  const open: number[] = [];
  let at = 0;
  while (at < text.length) {
    const next = text.indexOf("<", at);
    if (next === -1) {
      keep(at, text.length);
      break;
    }
    if (next > at) keep(at, next);
    if (text.startsWith("<!--", next)) at = skipTo(text, "-->", next + 4);
    else if (text.startsWith("<![CDATA[", next)) {
      at = skipTo(text, "]]>", next + 9);
      if (at !== -1 && cssUrl.test(text.slice(next + 9, at - 3))) markup.values.push(text.slice(next + 9, at - 3));
    } else if (text.startsWith("<?", next)) at = skipTo(text, "?>", next + 2);
    else if (text.startsWith("</", next)) {
      at = skipTo(text, ">", next + 2);
      if (open.pop() === undefined) return undefined;
    } else {
      startTag.lastIndex = next;
      const tag = startTag.exec(text);
      if (!tag) return undefined;
      at = startTag.lastIndex;
      const index = markup.names.length;
      markup.names.push(localName(tag[1]));
      markup.parents.push(open.length > 0 ? open[open.length - 1] : -1);
      const attributes = tag[2];
      const attributesAt = next + 1 + tag[1].length;
      attribute.lastIndex = 0;
      for (let found = attribute.exec(attributes); found; found = attribute.exec(attributes)) {
        const name = found[1];
        const valueAt = attributesAt + found.index + found[0].length - found[2 + (found[2] === undefined ? 1 : 0)].length - 1;
        const valueEnd = attributesAt + found.index + found[0].length - 1;
        keep(valueAt, valueEnd);
        // The engines resolve a reference to the first element of that id.
        const isId = name === "id" || name === "xml:id";
        if (!isId && localName(name) !== "href") continue;
        const value = resolveReferences(found[2] ?? found[3]).trim();
        if (!isId) markup.hrefs.set(index, value);
        else if (!markup.ids.has(value)) markup.ids.set(value, index);
      }
      if (!tag[3]) open.push(index);
    }
    if (at === -1) return undefined;
  }
  return open.length === 0 ? markup : undefined;
}
