import { isList, isRecord } from "./guards";

/**
 * How deep lists and records may nest in a file, counted from its top value. The browser
 * engine copies a value into the local database, and writes it as indented JSON, on the
 * call stack, so a value nested a few thousand levels deep is taken from a file but can
 * never be saved or exported again. Real files nest about ten levels; the margin to the
 * engine's limit (about 3,600 levels in Chromium) leaves room for a deeper stack at the
 * moment of saving.
 */
export const maxNesting = 1000;

// The limit holds for each value the program stores, as it stands in a file: one level below
// the file's top record. Every file the program writes puts its stored values at that level,
// so what it took it can write and take again; only the journal holds copies of the
// collections, each three levels further down (the journal's list, the entry, its snapshot),
// and is allowed those three levels more.
const valueNesting = maxNesting - 1;
const journalLevels = 3;
const journalKey = "lageEntries";

/** Whether a stored value, under its key, nests deeper than a file may hold it. */
export function valueTooDeep(key: string, value: unknown): boolean {
  return nestsDeeperThan(value, key === journalKey ? valueNesting + journalLevels : valueNesting);
}

/** Whether a file's top value holds a value nested deeper than the program can store and write again. */
export function contentTooDeep(content: unknown): boolean {
  if (isRecord(content)) return Object.entries(content).some(([key, value]) => valueTooDeep(key, value));
  // A file that is one bare list (of stations, of library items) is that stored value itself.
  return nestsDeeperThan(content, valueNesting);
}

/** The German reason the importers give for a file nested deeper. */
export const tooDeepText = `zu tief verschachtelt (mehr als ${maxNesting} Ebenen)`;

/** A file's text as JSON: the parsed value, or why there is none. */
export type JsonContent = { kind: "parsed"; value: unknown } | { kind: "invalid"; message: string } | { kind: "tooDeep" };

/** A file's JSON, or the file could not be read at all. */
export type JsonFileContent = JsonContent | { kind: "unreadable" };

/** Whether lists and records nest deeper than the limit; walks without recursion, so any depth is measured. */
export function nestsDeeperThan(value: unknown, limit: number): boolean {
  const pending: [unknown, number][] = [[value, 1]];
  for (let next = pending.pop(); next; next = pending.pop()) {
    const [current, depth] = next;
    const children = isList(current) ? current : isRecord(current) ? Object.values(current) : undefined;
    if (!children) continue;
    if (depth > limit) return true;
    for (const child of children) if (typeof child === "object" && child !== null) pending.push([child, depth + 1]);
  }
  return false;
}

export function jsonContentOf(text: string): JsonContent {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    return { kind: "invalid", message: error instanceof Error ? error.message : "" };
  }
  return contentTooDeep(value) ? { kind: "tooDeep" } : { kind: "parsed", value };
}
