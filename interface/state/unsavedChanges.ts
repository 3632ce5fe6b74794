import { storedKeys } from "./storedState";
import type { WorkState } from "./workState";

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

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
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

/** The stored record with the changes on it, or the record as it is when they were made on another. */
export function withUnsavedChanges(stored: unknown, changes: unknown): unknown {
  if (!isRecord(stored) || !isRecord(changes) || !isRecord(changes.fields)) return stored;
  if (changes.basedOn !== stored.savedAt || typeof changes.savedAt !== "string") return stored;
  const fields = { ...changes.fields };
  if (changes.journalFrom !== undefined) {
    const entries = stored.lageEntries;
    if (!Array.isArray(entries) || entries.length !== changes.journalFrom || !Array.isArray(fields.lageEntries)) return stored;
    fields.lageEntries = [...entries, ...fields.lageEntries];
  }
  return { ...stored, ...fields, savedAt: changes.savedAt };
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

/** The changes kept when the page last went away, removed from the store. */
export function takeUnsavedChanges(): unknown {
  try {
    const text = localStorage.getItem(noteName);
    localStorage.removeItem(noteName);
    return text === null ? undefined : JSON.parse(text);
  } catch {
    return undefined;
  }
}
