// A large picture's drawn content cut into contiguous runs, each drawn as a document of its
// own, so that several renderers can draw one picture at once. Laid over each other in order
// with source-over, which is associative, the runs' rasters give the whole picture. The cut
// follows the file alone, never the machine: the same file gets the same parts everywhere.

/** An element as the rewriter kept it. */
export interface PartElement {
  name: string;
  attributes: [string, string][];
  href?: string;
  children: (PartElement | string)[];
  /** In a part, the group of the whole picture this one holds a part of. */
  cutFrom?: PartElement;
}

/** Below this many bytes a picture is drawn whole: the parts' own costs would outweigh the gain. */
const leastSplitBytes = 512 * 1024;
const bytesPerPart = 256 * 1024;
const mostParts = 4;

/** The most parts a file of so many bytes is cut into. */
export function maxParts(bytes: number): number {
  return bytes < leastSplitBytes ? 1 : Math.min(mostParts, Math.ceil(bytes / bytesPerPart));
}

/** Elements that draw something where they stand; the rest draw only when referred to. */
const drawnElements = new Set(["g", "use", "switch", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon", "text", "image", "svg"]);
/** Properties by which an element's content is combined apart before it is laid over what is below. */
const combining = ["opacity", "filter", "mask", "clip-path", "mix-blend-mode", "isolation"];
const combiningInStyle = new RegExp(`(?:^|[;{\\s])(?:${combining.join("|")})\\s*:`, "i");
// A selector that looks at an element alone: types, classes and ids, compound or in a list.
const simpleSelector = /^\s*(?:(?:\*|[a-zA-Z][\w-]*)?(?:[.#][\w-]+)*)(?:\s*,\s*(?:(?:\*|[a-zA-Z][\w-]*)?(?:[.#][\w-]+)*))*\s*$/;
const urlTarget = /url\(\s*["']?#([^)"'\s]+)/gi;

const attribute = (element: PartElement, name: string) => element.attributes.find(([attributeName]) => attributeName === name)?.[1];

function combinesApart(element: PartElement): boolean {
  const opacity = attribute(element, "opacity");
  if (opacity !== undefined && opacity.trim() !== "1") return true;
  if (combining.some((name) => name !== "opacity" && attribute(element, name) !== undefined)) return true;
  const style = attribute(element, "style");
  return style !== undefined && combiningInStyle.test(style);
}

/** A style sheet the cut cannot change: selectors that look at an element alone, and nothing that combines apart. */
function sheetStaysTrue(text: string): boolean {
  const sheet = text.replace(/\/\*[\s\S]*?\*\//g, "");
  if (sheet.includes("@") || combiningInStyle.test(sheet)) return false;
  const rules = sheet.split("}");
  return rules.every((rule) => rule.trim() === "" || (rule.includes("{") && simpleSelector.test(rule.slice(0, rule.indexOf("{")))));
}

interface Survey {
  referenced: Set<string>;
  /** Whether the cut keeps every part's drawing true to the whole. */
  cuttable: boolean;
  bytes: Map<PartElement, number>;
}

/** The ids anything refers to, each element's written size, and whether anything forbids the cut. */
function survey(root: PartElement): Survey {
  const referenced = new Set<string>();
  const bytes = new Map<PartElement, number>();
  let cuttable = !combinesApart(root);
  const refers = (value: string) => {
    for (const [, id] of value.matchAll(urlTarget)) referenced.add(id);
  };
  const visit = (element: PartElement): number => {
    let size = 2 * element.name.length + 5;
    for (const [name, value] of element.attributes) {
      size += name.length + value.length + 4;
      refers(value);
      if (name === "mix-blend-mode" || (name === "style" && /mix-blend-mode/i.test(value))) cuttable = false;
      // Filters that read what is drawn below would see only their own part.
      if (name === "in" || name === "in2") cuttable &&= !/^Background/.test(value.trim());
    }
    if (element.href !== undefined) {
      size += element.href.length + 14;
      if (element.href.startsWith("#")) referenced.add(element.href.slice(1));
    }
    for (const child of element.children) {
      if (typeof child !== "string") size += visit(child);
      else {
        size += child.length;
        if (element.name === "style") {
          refers(child);
          cuttable &&= sheetStaysTrue(child);
        }
      }
    }
    bytes.set(element, size);
    return size;
  };
  visit(root);
  return { referenced, cuttable, bytes };
}

/**
 * The picture's root cut into up to `count` documents, each with the same root, the same
 * undrawn content (definitions, style sheets) and its own run of the drawn content, in order.
 * Groups that combine their content like the picture itself are cut into as well, their
 * wrapper written in every part. What another run draws is left out, or, where something
 * refers to it, kept in a `defs` where it stands, so that references find it and it inherits
 * as before, but it is not drawn. One document, the root itself, where the picture cannot be
 * cut so that its parts lay over each other as the whole.
 */
export function pictureParts(root: PartElement, count: number): PartElement[] {
  if (count < 2) return [root];
  const { referenced, cuttable, bytes } = survey(root);
  if (!cuttable) return [root];
  const total = bytes.get(root) ?? 0;
  const share = total / count;
  const opened = new Set<PartElement>();
  const runs = new Map<PartElement, number>();
  let before = 0;
  const assign = (group: PartElement) => {
    opened.add(group);
    for (const child of group.children) {
      if (typeof child === "string" || !drawnElements.has(child.name)) continue;
      const size = bytes.get(child) ?? 0;
      const id = attribute(child, "id");
      if (child.name === "g" && size > share / 4 && !combinesApart(child) && (id === undefined || !referenced.has(id))) assign(child);
      else {
        runs.set(child, Math.min(count - 1, Math.floor(((before + size / 2) * count) / total)));
        before += size;
      }
    }
  };
  assign(root);
  const used = [...new Set(runs.values())];
  if (used.length < 2) return [root];
  const referredInside = new Map<PartElement, boolean>();
  const holdsReferenced = (element: PartElement): boolean => {
    let holds = referredInside.get(element);
    if (holds === undefined) {
      const id = attribute(element, "id");
      holds = (id !== undefined && referenced.has(id)) || element.children.some((child) => typeof child !== "string" && holdsReferenced(child));
      referredInside.set(element, holds);
    }
    return holds;
  };
  const partOf = (group: PartElement, run: number): PartElement => {
    const children: PartElement["children"] = [];
    let hidden: PartElement | undefined;
    for (const child of group.children) {
      const childRun = typeof child === "string" ? undefined : runs.get(child);
      if (typeof child === "string" || (childRun === undefined && !opened.has(child))) {
        children.push(child);
        hidden = undefined;
      } else if (opened.has(child)) {
        children.push(partOf(child, run));
        hidden = undefined;
      } else if (childRun === run) {
        children.push(child);
        hidden = undefined;
      } else if (holdsReferenced(child)) {
        if (!hidden) children.push((hidden = { name: "defs", attributes: [], children: [] }));
        hidden.children.push(child);
      }
    }
    return { ...group, children, cutFrom: group };
  };
  return used.sort((a, b) => a - b).map((run) => partOf(root, run));
}
