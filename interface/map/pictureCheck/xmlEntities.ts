// The entities of an XML file's own document type declaration, counted and expanded from the
// text. An engine expands entity references as it parses; a few lines of nested declarations
// expand to gigabytes, so what they expand to is counted first, without expanding anything.

/** The file's text with its entity references expanded, or why it is refused. */
export type Expansion = { kind: "expanded"; text: string } | { kind: "refused" };

const refused: Expansion = { kind: "refused" };

/** How far a file's entities may expand it: about a megabyte, or ten times the file. */
export const expansionBound = (fileLength: number) => Math.max(1_000_000, 10 * fileLength);

const predefined = new Set(["amp", "lt", "gt", "quot", "apos"]);
const reference = /&([^\s&;#<>"'%]+);/g;

interface Declared {
  /** The replacement text, character references resolved, entity references kept. */
  text: string;
  /** The names of the declared entities it refers to, once for every reference. */
  refers: string[];
}

function resolveCharacterReferences(literal: string): string | undefined {
  let failed = false;
  const text = literal.replace(/&#(x[0-9a-fA-F]+|[0-9]+);/g, (_all, code: string) => {
    const point = code.startsWith("x") ? Number.parseInt(code.slice(1), 16) : Number(code);
    if (!(point > 0 && point <= 0x10ffff)) failed = true;
    return failed ? "" : String.fromCodePoint(point);
  });
  return failed ? undefined : text;
}

/**
 * The general entities an internal subset declares. Undefined for anything an engine would
 * fetch or expand beyond what the text shows: external entities, parameter entities, and
 * attribute lists, whose defaults an engine puts into every element they name.
 */
function declarations(subset: string): Map<string, string> | undefined {
  const found = new Map<string, string>();
  // Comments and processing instructions in the subset hold nothing that is declared.
  const stripped = subset.replace(/<!--[\s\S]*?-->|<\?[\s\S]*?\?>/g, " ");
  const declaration = /<!(ENTITY|ELEMENT|ATTLIST|NOTATION)\s+((?:[^"'>]|"[^"]*"|'[^']*')*)>/gy;
  let at = 0;
  for (;;) {
    const space = /\s*/y;
    space.lastIndex = at;
    space.exec(stripped);
    at = space.lastIndex;
    if (at >= stripped.length) return found;
    declaration.lastIndex = at;
    const match = declaration.exec(stripped);
    if (!match) return undefined; // a parameter entity reference, or text the subset cannot hold
    at = declaration.lastIndex;
    if (match[1] === "ATTLIST") return undefined;
    if (match[1] !== "ENTITY") continue;
    const entity = /^([^\s%"']+)\s+(?:"([^"]*)"|'([^']*)')\s*$/.exec(match[2]);
    if (!entity) return undefined; // SYSTEM or PUBLIC, a parameter entity, or no value
    const literal = entity[2] ?? entity[3];
    const text = literal.includes("%") ? undefined : resolveCharacterReferences(literal);
    if (text === undefined) return undefined;
    // The first declaration of a name binds it; engines pass over later ones.
    if (!found.has(entity[1])) found.set(entity[1], text);
  }
}

/** Where the document type declaration's internal subset lies, if the file has one. */
function internalSubset(text: string): { subset: string; end: number } | undefined | "none" {
  const start = /^(?:\uFEFF)?(?:\s|<\?[\s\S]*?\?>|<!--[\s\S]*?-->)*<!DOCTYPE\s/.exec(text);
  if (!start) return "none";
  // Name and external identifier, whose quoted parts may hold any character but their quote.
  const head = /[^"'[>]*(?:(?:"[^"]*"|'[^']*')[^"'[>]*)*/y;
  head.lastIndex = start[0].length;
  head.exec(text);
  let at = head.lastIndex;
  if (text[at] === ">") return { subset: "", end: at + 1 };
  if (text[at] !== "[") return undefined;
  const subsetStart = at + 1;
  // The subset ends at the first "]" outside quotes and comments.
  const body = /(?:[^"'\]<]|"[^"]*"|'[^']*'|<!--[\s\S]*?-->|<(?!!--))*/y;
  body.lastIndex = subsetStart;
  body.exec(text);
  at = body.lastIndex;
  const close = /\]\s*>/y;
  close.lastIndex = at;
  if (!close.exec(text)) return undefined;
  return { subset: text.slice(subsetStart, at), end: close.lastIndex };
}

/** The declared entities a text refers to, once for every reference. */
function referredIn(text: string, declared: Map<string, unknown>): string[] {
  const names: string[] = [];
  for (const match of text.matchAll(reference)) if (declared.has(match[1]) && !predefined.has(match[1])) names.push(match[1]);
  return names;
}

/**
 * What each entity costs when it is expanded: its characters, and one for each reference on
 * top of what that reference expands to, so that references to empty entities count too.
 * Undefined when the entities refer to each other in a circle.
 */
function expandedSizes(entities: Map<string, Declared>): Map<string, number> | undefined {
  const sizes = new Map<string, number>();
  const open = new Set<string>();
  for (const first of entities.keys()) {
    const stack = [first];
    while (stack.length > 0) {
      const name = stack[stack.length - 1];
      if (sizes.has(name)) {
        stack.pop();
        continue;
      }
      const entity = entities.get(name) as Declared;
      const waiting = entity.refers.filter((other) => !sizes.has(other));
      if (waiting.length === 0) {
        const own = entity.text.length;
        sizes.set(name, entity.refers.reduce((sum, other) => sum + 1 + (sizes.get(other) as number), own));
        open.delete(name);
        stack.pop();
        continue;
      }
      if (open.has(name)) return undefined;
      open.add(name);
      for (const other of waiting) {
        if (open.has(other)) return undefined;
        stack.push(other);
      }
    }
  }
  return sizes;
}

/** The text with its references to declared entities replaced by their replacement texts, recursively. */
function expand(text: string, entities: Map<string, Declared>): string {
  const pieces: string[] = [];
  const stack: { text: string; at: number }[] = [{ text, at: 0 }];
  while (stack.length > 0) {
    const top = stack[stack.length - 1];
    reference.lastIndex = top.at;
    let match: RegExpExecArray | null;
    while ((match = reference.exec(top.text)) && !entities.has(match[1])) {
      // An undeclared or predefined reference stays as written.
    }
    if (!match) {
      pieces.push(top.text.slice(top.at));
      stack.pop();
      continue;
    }
    pieces.push(top.text.slice(top.at, match.index));
    top.at = reference.lastIndex;
    stack.push({ text: (entities.get(match[1]) as Declared).text, at: 0 });
  }
  return pieces.join("");
}

/**
 * The file's text as the engine will read it, its entities expanded, with the document type
 * declaration taken out; refused when it declares what the engine would fetch or expand out
 * of sight, or when it would expand beyond `expansionBound`.
 */
export function expandEntities(text: string): Expansion {
  const found = internalSubset(text);
  // Declarations outside a document type declaration at the start would escape the count.
  if (found === "none") return /<!(?:ENTITY|ATTLIST)/.test(text) ? refused : { kind: "expanded", text };
  if (!found) return refused;
  const values = declarations(found.subset);
  if (!values) return refused;
  const body = text.slice(found.end);
  if (values.size === 0) return { kind: "expanded", text: body };
  const entities = new Map<string, Declared>();
  for (const [name, value] of values) if (!predefined.has(name)) entities.set(name, { text: value, refers: [] });
  for (const entity of entities.values()) entity.refers = referredIn(entity.text, entities);
  const sizes = expandedSizes(entities);
  if (!sizes) return refused;
  const used = referredIn(body, entities);
  const total = used.reduce((sum, name) => sum + 1 + (sizes.get(name) as number), body.length);
  if (total > expansionBound(text.length)) return refused;
  return { kind: "expanded", text: used.length === 0 ? body : expand(body, entities) };
}
