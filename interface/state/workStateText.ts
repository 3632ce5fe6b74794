import { entryPortionWeight, entryWeight } from "./journalLedger";
import { toJsonText } from "./jsonText";
import { nextTurn } from "./storedForm";

// The external file is rewritten after every save, and over a long exercise its text grows to
// a hundred megabytes, nearly all of it the journal. Entries never change once made and most
// fields stay the same between saves, so the text of each is made once and kept with the value
// it was made from, and the file is handed on as these pieces, never joined in the page: the
// same text, character for character, as the whole record written at once. Entries new to the
// file (all of them, the first time) are written in portions, with the page's turns in between.

const entryTexts = new WeakMap<object, string>();
const fieldTexts = new WeakMap<object, string>();
// Large texts (a map image as data URL) are kept by value, the last one only.
const longTextFrom = 4096;
let lastLongText: { value: string; text: string } | undefined;

/** The JSON text of a value as it stands at the given depth: its inner lines indented to match. */
function textAt(value: unknown, depth: number): string | undefined {
  const text = toJsonText(value);
  return text === undefined || depth === 0 ? text : text.replaceAll("\n", "\n" + "  ".repeat(depth));
}

function kept(cache: WeakMap<object, string>, value: unknown, depth: number): string | undefined {
  if (typeof value === "string" && value.length >= longTextFrom) {
    if (lastLongText?.value !== value) lastLongText = { value, text: toJsonText(value) };
    return lastLongText.text;
  }
  if (typeof value !== "object" || value === null) return textAt(value, depth);
  let text = cache.get(value);
  if (text === undefined) {
    text = textAt(value, depth);
    if (text !== undefined) cache.set(value, text);
  }
  return text;
}

function pushJournal(pieces: string[], entries: unknown[]): void {
  if (entries.length === 0) {
    pieces.push("[]");
    return;
  }
  entries.forEach((entry, index) => pieces.push(index === 0 ? "[\n    " : ",\n    ", kept(entryTexts, entry, 2) ?? "null"));
  pieces.push("\n  ]");
}

async function prepareEntryTexts(entries: unknown[]): Promise<void> {
  let weight = 0;
  for (const entry of entries) {
    if (typeof entry !== "object" || entry === null || entryTexts.has(entry)) continue;
    kept(entryTexts, entry, 2);
    weight += entryWeight(entry);
    if (weight < entryPortionWeight) continue;
    weight = 0;
    await nextTurn();
  }
}

/** The work state in its JSON form as pieces whose joined text is `toJsonText` of the whole record. */
export async function workStateText(record: { lageEntries?: unknown }): Promise<string[]> {
  if (Array.isArray(record.lageEntries)) await prepareEntryTexts(record.lageEntries);
  const pieces: string[] = [];
  for (const [key, value] of Object.entries(record)) {
    const journal = key === "lageEntries" && Array.isArray(value);
    const text = journal ? "" : kept(fieldTexts, value, 1);
    if (text === undefined) continue;
    pieces.push(pieces.length === 0 ? "{\n  " : ",\n  ", toJsonText(key) + ": ");
    if (journal) pushJournal(pieces, value);
    else pieces.push(text);
  }
  pieces.push(pieces.length === 0 ? "{}" : "\n}");
  return pieces;
}
