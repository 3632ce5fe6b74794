import { isList, isRecord } from "./guards";
import type { WorkState } from "./workState";

// The journal is the bulk of a long exercise's work state, and its entries never change once
// made (the container replaces lists whole). So the database keeps the entries apart, in
// pages written once: each save puts the entries that are new since the last one into new
// pages (one page for the entry or two of an ordinary change, several for a journal loaded
// from a file), and the work-state record holds only each entry's place, "page:index", in
// the journal's order. A page goes when none of its entries is in the journal any more. The
// ledger remembers which entry object stands at which place.

/** The work-state record as the database holds it: the journal as the places of its entries. */
export type StoredMainRecord = Omit<WorkState, "lageEntries"> & { lageEntryKeys: string[] };

export interface SavePlan {
  main: StoredMainRecord;
  /** New pages: their keys and entries. */
  puts: [key: string, entries: unknown[]][];
  /** Keys of stored pages that hold no entry of the journal any more. */
  deletes: string[];
}

export interface EntryLedger {
  plan(record: WorkState): SavePlan;
  /** Notes a completed save: its pages are stored, its deletions done. */
  confirm(plan: SavePlan): void;
  /** Notes entries read from the database at their places. */
  remember(entries: readonly unknown[], places: readonly string[]): void;
  /** Pages that a record kept aside uses: their entries may be placed there again, but the pages stay. */
  keep(pages: Iterable<string>): void;
  /** Notes which pages the database holds, after another page may have written it: entries in any other page are written anew. */
  retain(existing: ReadonlySet<string>): void;
  /** Notes pages removed with a discarded record. */
  forget(pages: Iterable<string>): void;
}

/** The page key and the index within the page of an entry's place. */
export function pageOf(place: string): [page: string, index: number] {
  const colon = place.lastIndexOf(":");
  return [place.slice(0, colon), Number(place.slice(colon + 1))];
}

export function createEntryLedger(keyPrefix: string): EntryLedger {
  const placeOf = new WeakMap<object, string>();
  const stored = new Set<string>();
  const kept = new Set<string>();
  let counter = 0;

  return {
    plan(record) {
      const entries: unknown[] = isList(record.lageEntries) ? record.lageEntries : [];
      const puts: [string, unknown[]][] = [];
      let page: { key: string; entries: unknown[]; weight: number } | undefined;
      const placeInNewPage = (entry: unknown) => {
        if (!page || page.weight >= entryPortionWeight) {
          page = { key: `${keyPrefix}-${(counter++).toString(36)}`, entries: [], weight: 0 };
          puts.push([page.key, page.entries]);
        }
        page.weight += entryWeight(entry);
        return `${page.key}:${page.entries.push(entry) - 1}`;
      };
      // Entries that are not objects have no identity to remember; they are rare and small,
      // so each save writes them anew.
      const places = entries.map((entry) => {
        const known = typeof entry === "object" && entry !== null ? placeOf.get(entry) : undefined;
        if (known !== undefined && stored.has(pageOf(known)[0])) return known;
        const place = placeInNewPage(entry);
        if (typeof entry === "object" && entry !== null) placeOf.set(entry, place);
        return place;
      });
      const used = new Set(places.map((place) => pageOf(place)[0]));
      const deletes = [...stored].filter((key) => !used.has(key) && !kept.has(key));
      return { main: replaceField(record, "lageEntries", "lageEntryKeys", places) as StoredMainRecord, puts, deletes };
    },
    confirm(plan) {
      for (const key of plan.deletes) stored.delete(key);
      for (const [key] of plan.puts) stored.add(key);
    },
    remember(entries, places) {
      entries.forEach((entry, index) => {
        const place = places[index]!;
        stored.add(pageOf(place)[0]);
        if (typeof entry === "object" && entry !== null) placeOf.set(entry, place);
      });
    },
    keep(pages) {
      for (const page of pages) kept.add(page);
    },
    retain(existing) {
      for (const page of stored) if (!existing.has(page)) stored.delete(page);
    },
    forget(pages) {
      for (const page of pages) {
        stored.delete(page);
        kept.delete(page);
      }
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

/** The work state from the stored record and the entries read under its keys (or, when they are no list, what stands there). */
export function joinStoredRecord(record: Record<string, unknown>, entries: unknown): Record<string, unknown> {
  return replaceField(record, "lageEntryKeys", "lageEntries", entries);
}
