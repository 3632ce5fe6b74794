// An SVG's text read into a tree by the program itself, within bounds, so that what is drawn
// is written anew from what this reader understood and never from the text as it came.

export interface XmlElement {
  /** The element's local name and the namespace its prefix or the default names. */
  name: string;
  namespace: string | undefined;
  /** Attributes by their local name, the namespace of a prefixed one given apart; references resolved. */
  attributes: XmlAttribute[];
  children: XmlNode[];
}

export interface XmlAttribute {
  name: string;
  namespace: string | undefined;
  value: string;
}

export type XmlNode = XmlElement | string;

/**
 * The most elements a picture of so many characters may hold: 200,000, and more for a larger
 * file, one for every 8 characters (no element is written in fewer). A GIS export of 10 MB
 * holds a few hundred thousand.
 */
export function maxElements(length: number): number {
  return Math.max(200_000, Math.floor(length / 8));
}
/** How deep elements may nest; drawing programs stay within a few dozen levels. */
export const maxNesting = 256;

const xmlNamespace = "http://www.w3.org/XML/1998/namespace";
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

const startTag = /<([^\s/>!?]+)((?:\s+[^\s=/>]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*(\/?)>/y;
const attributePattern = /([^\s=/>]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;

function split(qualified: string): [prefix: string | undefined, local: string] {
  const colon = qualified.indexOf(":");
  return colon === -1 ? [undefined, qualified] : [qualified.slice(0, colon), qualified.slice(colon + 1)];
}

interface Open {
  element: XmlElement;
  tag: string;
  scope: Map<string, string>;
}

/**
 * The root element of an XML text whose entities are already expanded and whose document type
 * declaration is taken out; undefined where the text is not markup this reader understands,
 * holds more than `maxElements` allows or nests deeper than `maxNesting`. Comments and processing
 * instructions are passed over: a style sheet an instruction names is never read.
 */
export function readXmlTree(text: string): XmlElement | undefined {
  const most = maxElements(text.length);
  let root: XmlElement | undefined;
  const open: Open[] = [];
  let elements = 0;
  let at = 0;
  const addText = (raw: string) => {
    const top = open[open.length - 1];
    if (top) top.element.children.push(raw);
    return top !== undefined || raw.trim() === "";
  };
  while (at < text.length) {
    const next = text.indexOf("<", at);
    const end = next === -1 ? text.length : next;
    if (end > at && !addText(resolveReferences(text.slice(at, end)))) return undefined;
    if (next === -1) break;
    if (text.startsWith("<!--", next)) at = skipTo(text, "-->", next + 4);
    else if (text.startsWith("<![CDATA[", next)) {
      at = skipTo(text, "]]>", next + 9);
      if (at !== -1 && !addText(text.slice(next + 9, at - 3))) return undefined;
    } else if (text.startsWith("<?", next)) at = skipTo(text, "?>", next + 2);
    else if (text.startsWith("</", next)) {
      at = skipTo(text, ">", next + 2);
      const closed = open.pop();
      if (at === -1 || !closed || text.slice(next + 2, at - 1).trim() !== closed.tag) return undefined;
    } else {
      startTag.lastIndex = next;
      const tag = startTag.exec(text);
      if (!tag || (root && open.length === 0) || ++elements > most || open.length >= maxNesting) return undefined;
      at = startTag.lastIndex;
      const parentScope = open.length > 0 ? open[open.length - 1].scope : new Map([["xml", xmlNamespace]]);
      const raw: [string, string][] = [];
      let scope = parentScope;
      attributePattern.lastIndex = 0;
      for (let found = attributePattern.exec(tag[2]); found; found = attributePattern.exec(tag[2])) {
        const [name, value] = [found[1], resolveReferences(found[2] ?? found[3])];
        if (name === "xmlns" || name.startsWith("xmlns:")) {
          if (scope === parentScope) scope = new Map(parentScope);
          scope.set(name === "xmlns" ? "" : name.slice(6), value);
        } else raw.push([name, value]);
      }
      const [prefix, local] = split(tag[1]);
      const attributes: XmlAttribute[] = [];
      for (const [name, value] of raw) {
        const [attributePrefix, attributeLocal] = split(name);
        // An unprefixed attribute is in no namespace; a prefix nobody declared makes the file unreadable.
        const namespace = attributePrefix === undefined ? undefined : scope.get(attributePrefix);
        if (attributePrefix !== undefined && namespace === undefined) return undefined;
        attributes.push({ name: attributeLocal, namespace, value });
      }
      const namespace = scope.get(prefix ?? "");
      if (prefix !== undefined && namespace === undefined) return undefined;
      const element: XmlElement = { name: local, namespace, attributes, children: [] };
      if (open.length > 0) open[open.length - 1].element.children.push(element);
      else root = element;
      if (!tag[3]) open.push({ element, tag: tag[1], scope });
    }
    if (at === -1) return undefined;
  }
  return open.length === 0 ? root : undefined;
}

function skipTo(text: string, end: string, from: number): number {
  const found = text.indexOf(end, from);
  return found === -1 ? -1 : found + end.length;
}
