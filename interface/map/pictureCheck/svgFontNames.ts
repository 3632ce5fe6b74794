import { shippedFamilies, type ShippedFamily } from "./shippedFamilies";

// The renderer knows only the shipped faces, each by its exact name, so every family list a
// picture writes is written anew as the one shipped family that stands for it.

const { sans, serif, mono } = shippedFamilies;

/** Names written without spaces, hyphens or case, so that PostScript names such as "ArialMT" match too. */
const knownFamilies: [string, ShippedFamily][] = [
  ...["serif", "ui-serif", "times", "times new roman", "georgia", "cambria", "garamond", "palatino", "palatino linotype", "book antiqua", "baskerville", "century schoolbook", "constantia", "tinos", "dejavu serif", "noto serif", "liberation serif", "cursive", "fantasy"].map(
    (name) => [name, serif] as [string, ShippedFamily],
  ),
  ...["sans-serif", "ui-sans-serif", "system-ui", "-apple-system", "arial", "helvetica", "helvetica neue", "calibri", "verdana", "tahoma", "segoe ui", "trebuchet ms", "candara", "open sans", "roboto", "arimo", "dejavu sans", "noto sans", "lucida sans", "lucida grande", "myriad pro", "source sans pro", "liberation sans"].map(
    (name) => [name, sans] as [string, ShippedFamily],
  ),
  ...["monospace", "ui-monospace", "courier", "courier new", "consolas", "lucida console", "menlo", "monaco", "cousine", "dejavu sans mono", "noto mono", "source code pro", "liberation mono"].map(
    (name) => [name, mono] as [string, ShippedFamily],
  ),
];

const squeezed = (name: string) => name.toLowerCase().replace(/[\s_-]+/g, "");
const byName = new Map(knownFamilies.map(([name, family]) => [squeezed(name), family]));
/** Longest first, so that "DejaVu Sans Mono" is not taken for "DejaVu Sans". */
const byPrefix = [...byName.entries()].sort(([a], [b]) => b.length - a.length);

function familyFor(name: string): ShippedFamily | undefined {
  const key = squeezed(name);
  return byName.get(key) ?? byPrefix.find(([known]) => key.startsWith(known))?.[1];
}

/** A family no one knows is guessed from its words, as "… Sans", "… Mono" or "… Serif" say. */
function guessedFamily(name: string): ShippedFamily {
  if (/mono|code|courier|consol/i.test(name)) return mono;
  if (/sans|gothic|grotesk|grotesque/i.test(name)) return sans;
  return serif;
}

function familyNames(list: string): string[] {
  return (list.match(/"[^"]*"|'[^']*'|[^,]+/g) ?? []).map((name) => name.trim().replace(/^["']|["']$/g, "").trim()).filter((name) => name !== "" && name !== ",");
}

/**
 * The shipped family for a `font-family` list: the first name it knows, as an engine takes the
 * first family installed; where none is known, a guess from the first name; the list itself
 * when it names nothing (such as `inherit`).
 */
export function shippedFamilyList(list: string): string {
  const names = familyNames(list);
  if (names.length === 0 || (names.length === 1 && /^(?:inherit|initial|unset|revert)$/i.test(names[0]))) return list;
  for (const name of names) {
    const family = familyFor(name);
    if (family) return `'${family}'`;
  }
  return `'${guessedFamily(names[0])}'`;
}

const fontSize =
  /(?:^|\s)((?:[+-]?(?:\d+\.?\d*|\.\d+)(?:px|pt|pc|mm|cm|in|em|ex|rem|ch|q|vw|vh|%)|xx-small|x-small|small|medium|large|x-large|xx-large|smaller|larger))(?:\s*\/\s*([^\s,]+))?\s+/i;

/** The `font` shorthand's parts: what comes before the size, the size, the line height and the family list. */
function shorthandParts(value: string) {
  const size = fontSize.exec(value);
  if (!size) return undefined;
  const start = size.index + size[0].length;
  return { before: value.slice(0, size.index).trim().split(/\s+/).filter(Boolean), size: size[1], lineHeight: size[2], families: value.slice(start) };
}

/**
 * The `font` shorthand as the properties it sets, since the renderer reads no shorthand: what
 * it leaves out is reset to normal, as in CSS.
 */
export function expandedFontShorthand(value: string): string | undefined {
  const parts = shorthandParts(value);
  if (!parts) return undefined;
  const set = { "font-style": "normal", "font-variant": "normal", "font-weight": "normal", "font-stretch": "normal" };
  for (const word of parts.before) {
    const lower = word.toLowerCase();
    if (/^(?:italic|oblique)$/.test(lower)) set["font-style"] = lower;
    else if (lower === "small-caps") set["font-variant"] = lower;
    else if (/^(?:bold|bolder|lighter|[1-9]00)$/.test(lower)) set["font-weight"] = lower;
    else if (/condensed|expanded/.test(lower)) set["font-stretch"] = lower;
  }
  const declarations = Object.entries(set).map(([property, setting]) => `${property}:${setting}`);
  declarations.push(`font-size:${parts.size}`, `font-family:${shippedFamilyList(parts.families)}`);
  if (parts.lineHeight) declarations.push(`line-height:${parts.lineHeight}`);
  return declarations.join(";");
}

/** A presentation attribute's value, with a font named in it written as a shipped family. */
export function shippedFontAttribute(name: string, value: string): string {
  if (name === "font-family") return shippedFamilyList(value);
  const parts = name === "font" ? shorthandParts(value) : undefined;
  return parts ? value.slice(0, value.length - parts.families.length) + shippedFamilyList(parts.families) : value;
}

const declaration = /(^|[;{\s])(font-family|font)(\s*:\s*)([^;}]*?)(\s*(?:!important)?\s*)(?=[;}]|$)/gi;

/** Declarations in a style attribute or sheet, with every font written as a shipped family. */
export function shippedFontStyles(css: string): string {
  if (!/font/i.test(css)) return css;
  return css.replace(declaration, (all, before: string, property: string, colon: string, value: string, important: string) => {
    if (property.toLowerCase() === "font-family") return before + property + colon + shippedFamilyList(value) + important;
    const expanded = expandedFontShorthand(value);
    return expanded ? before + expanded.split(";").map((longhand) => longhand + important.trimEnd()).join(";") : all;
  });
}
