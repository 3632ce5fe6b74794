import { isList, isRecord } from "./guards";
import type { WorkState } from "./workState";

// The journal is the bulk of a long exercise's work state, and its entries never change once
// made (the container replaces lists whole). So the database keeps each entry as a record of
// its own, written once, and the work-state record holds only the entries' keys in their
// order. The ledger remembers which entry object is stored under which key.

/** The work-state record as the database holds it: the journal as the keys of its entries. */
export type StoredMainRecord = Omit<WorkState, "lageEntries"> & { lageEntryKeys: string[] };

export interface SavePlan {
  main: StoredMainRecord;
  /** Entries not yet known to be stored, with their keys. */
  puts: [key: string, entry: unknown][];
  /** Keys of stored entries that the journal no longer holds. */
  deletes: string[];
}

export interface EntryLedger {
  plan(record: WorkState): SavePlan;
  /** Notes a completed save: its entries are stored, its deletions done. */
  confirm(plan: SavePlan): void;
  /** Notes entries read from the database under their keys. */
  remember(entries: readonly unknown[], keys: readonly string[]): void;
}

export function createEntryLedger(keyPrefix: string): EntryLedger {
  const keyOf = new WeakMap<object, string>();
  const stored = new Set<string>();
  let counter = 0;
  const newKey = () => `${keyPrefix}-${(counter++).toString(36)}`;
  // Entries that are not objects have no identity to remember; they are rare and small,
  // so each save writes them anew.
  const keyFor = (entry: unknown) => {
    if (typeof entry !== "object" || entry === null) return newKey();
    let key = keyOf.get(entry);
    if (key === undefined) {
      key = newKey();
      keyOf.set(entry, key);
    }
    return key;
  };

  return {
    plan(record) {
      const entries: unknown[] = isList(record.lageEntries) ? record.lageEntries : [];
      const keys = entries.map(keyFor);
      const puts: [string, unknown][] = [];
      const planned = new Set<string>();
      entries.forEach((entry, index) => {
        const key = keys[index]!;
        if (stored.has(key) || planned.has(key)) return;
        planned.add(key);
        puts.push([key, entry]);
      });
      const kept = new Set(keys);
      const deletes = [...stored].filter((key) => !kept.has(key));
      return { main: replaceField(record, "lageEntries", "lageEntryKeys", keys) as StoredMainRecord, puts, deletes };
    },
    confirm(plan) {
      for (const key of plan.deletes) stored.delete(key);
      for (const [key] of plan.puts) stored.add(key);
    },
    remember(entries, keys) {
      entries.forEach((entry, index) => {
        const key = keys[index]!;
        stored.add(key);
        if (typeof entry === "object" && entry !== null) keyOf.set(entry, key);
      });
    },
  };
}

/** About as much work as the main thread does in a few milliseconds when copying or writing entries. */
export const entryPortionWeight = 20_000;

/** How much copying or writing an entry costs, counted in the records of its snapshot. */
export function entryWeight(entry: unknown): number {
  const snapshot = isRecord(entry) && isRecord(entry.snapshot) ? entry.snapshot : {};
  const length = (value: unknown) => (isList(value) ? value.length : 0);
  return 1 + length(snapshot.markers) + length(snapshot.scenarioPlacements) + length(snapshot.commands);
}

/** The keys of a record in the new form, or undefined for a record that holds its journal itself. */
export function entryKeysOf(record: unknown): string[] | undefined {
  if (!isRecord(record) || !isList(record.lageEntryKeys)) return undefined;
  return record.lageEntryKeys.filter((key): key is string => typeof key === "string");
}

// The journal's keys stand where the journal stood, so that both forms keep the field order.
function replaceField(record: object, from: string, to: string, value: unknown): Record<string, unknown> {
  const replaced: Record<string, unknown> = {};
  for (const [key, field] of Object.entries(record)) {
    if (key === from) replaced[to] = value;
    else replaced[key] = field;
  }
  return replaced;
}

/** The work state from the stored record and the entries read under its keys. */
export function joinStoredRecord(record: Record<string, unknown>, entries: unknown[]): Record<string, unknown> {
  return replaceField(record, "lageEntryKeys", "lageEntries", entries);
}
