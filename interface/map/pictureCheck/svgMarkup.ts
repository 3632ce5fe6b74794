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
  /** Every attribute value and text, with references resolved: where `url(…)` may stand. */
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

/**
 * The elements of an XML text whose entities are already expanded; undefined where the text
 * is not markup this reading understands, which the check then refuses.
 */
export function readMarkup(text: string): Markup | undefined {
  const markup: Markup = { names: [], parents: [], ids: new Map(), hrefs: new Map(), values: [] };
  const open: number[] = [];
  let at = 0;
  while (at < text.length) {
    const next = text.indexOf("<", at);
    if (next === -1) {
      markup.values.push(resolveReferences(text.slice(at)));
      break;
    }
    if (next > at) markup.values.push(resolveReferences(text.slice(at, next)));
    const skipTo = (end: string, from: number) => {
      const found = text.indexOf(end, from);
      return found === -1 ? -1 : found + end.length;
    };
    if (text.startsWith("<!--", next)) at = skipTo("-->", next + 4);
    else if (text.startsWith("<![CDATA[", next)) {
      at = skipTo("]]>", next + 9);
      if (at !== -1) markup.values.push(text.slice(next + 9, at - 3));
    } else if (text.startsWith("<?", next)) at = skipTo("?>", next + 2);
    else if (text.startsWith("</", next)) {
      at = skipTo(">", next + 2);
      if (open.pop() === undefined) return undefined;
    } else {
      startTag.lastIndex = next;
      const tag = startTag.exec(text);
      if (!tag) return undefined;
      at = startTag.lastIndex;
      const index = markup.names.length;
      markup.names.push(localName(tag[1]));
      markup.parents.push(open.length > 0 ? open[open.length - 1] : -1);
      for (const [, name, double, single] of tag[2].matchAll(attribute)) {
        const value = resolveReferences(double ?? single);
        markup.values.push(value);
        // The engines resolve a reference to the first element of that id.
        if (name === "id" || name === "xml:id") {
          if (!markup.ids.has(value.trim())) markup.ids.set(value.trim(), index);
        }
        else if (localName(name) === "href") markup.hrefs.set(index, value.trim());
      }
      if (!tag[3]) open.push(index);
    }
    if (at === -1) return undefined;
  }
  return open.length === 0 ? markup : undefined;
}
