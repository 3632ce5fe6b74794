import type { AppState } from "./appState";
import { isRecord } from "./guards";
import { valueTooDeep } from "./jsonContent";
import { isStoredKey, storedKeys } from "./storedState";
import { storedValueFits, takeStoredValue, type WorkState } from "./workState";

// A save that starts while the page goes away does not always finish: a browser may close the
// database with the document and drop the transaction in flight. So the change such a save
// carries is also written at once into the page's key-value store, which keeps it
// synchronously, and the next start takes it back when the database still holds the state it
// was made on. Only what differs from that state is written: the key-value store is small.

const noteName = "brevolan-ungesicherte-aenderungen";
const noteLimit = 1_000_000;

interface UnsavedChanges {
  /** `savedAt` of the record the changes were made on. */
  basedOn: string;
  savedAt: string;
  fields: Record<string, unknown>;
  /** Set when the journal only grew: `fields.lageEntries` holds the entries from this index. */
  journalFrom?: number;
}

/** The fields of `record` that differ from `base`; of a journal that only grew, its new entries. */
export function unsavedChanges(record: WorkState, base: WorkState): UnsavedChanges {
  const fields: Record<string, unknown> = {};
  let journalFrom: number | undefined;
  const [entries, before] = [record.lageEntries, base.lageEntries];
  for (const key of storedKeys) {
    if (Object.is(record[key], base[key])) continue;
    if (key === "lageEntries" && entries.length > before.length && before.every((entry, i) => entries[i] === entry)) {
      journalFrom = before.length;
      fields[key] = entries.slice(before.length);
    } else {
      fields[key] = record[key];
    }
  }
  return { basedOn: base.savedAt, savedAt: record.savedAt, fields, ...(journalFrom === undefined ? {} : { journalFrom }) };
}

/** What a start makes of changes kept by the last page: the stored keys they set, and the keys it dropped. */
export interface UnsavedPatch {
  patch: Partial<AppState>;
  dropped: string[];
}

/**
 * The changes on the stored record, or undefined when they were made on another. The entry
 * comes from outside the program like a file, so each field is held to the rules a backup
 * import applies (its type, the depth limit); a field failing them is dropped.
 */
export function unsavedChangesPatch(stored: Record<string, unknown>, changes: unknown): UnsavedPatch | undefined {
  if (!isRecord(changes) || !isRecord(changes.fields)) return undefined;
  if (changes.basedOn !== stored.savedAt || typeof changes.savedAt !== "string") return undefined;
  const fields: Record<string, unknown> = { ...changes.fields };
  const dropped: string[] = [];
  if (changes.journalFrom !== undefined) {
    const entries = stored.lageEntries;
    if (Array.isArray(entries) && entries.length === changes.journalFrom && Array.isArray(fields.lageEntries)) fields.lageEntries = [...entries, ...fields.lageEntries];
    else {
      delete fields.lageEntries;
      dropped.push("lageEntries");
    }
  }
  const patch: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(fields)) {
    if (isStoredKey(key) && storedValueFits(key, value) && !valueTooDeep(key, value)) takeStoredValue(patch, key, value);
    else dropped.push(key);
  }
  return { patch: patch as Partial<AppState>, dropped };
}

/** Keeps the changes at once; nothing is kept when they are too large for the store. */
export function keepUnsavedChanges(record: WorkState, base: WorkState): void {
  try {
    const text = JSON.stringify(unsavedChanges(record, base));
    if (text.length <= noteLimit) localStorage.setItem(noteName, text);
    else localStorage.removeItem(noteName);
  } catch {
    // A full or missing store: the save in flight is the only chance left.
  }
}

/** The changes the last page kept, as written and as read. */
export interface KeptChanges {
  text: string;
  value: unknown;
}

/** The changes kept when the page last went away; they stay in the store until a save holds them. */
export function readUnsavedChanges(): KeptChanges | undefined {
  try {
    const text = localStorage.getItem(noteName);
    if (text === null) return undefined;
    let value: unknown;
    try {
      value = JSON.parse(text);
    } catch {
      value = null;
    }
    return { text, value };
  } catch {
    return undefined;
  }
}

/** Removes the changes once stored, unless a page has kept newer ones since. */
export function dropUnsavedChanges(kept: KeptChanges): void {
  try {
    if (localStorage.getItem(noteName) === kept.text) localStorage.removeItem(noteName);
  } catch {
    // Left in the store, they are made on a state the database no longer holds and are not applied.
  }
}
