import { currentKey, keptKey, keptMoment, keptKeys, transaction, type Step } from "./database";
import { holdsDatabaseLock } from "./databaseLock";
import { isList, isRecord, isText } from "./guards";
import { createEntryLedger, entryKeysOf, joinStoredRecord, pageOf, type SavePlan } from "./journalLedger";
import { fromStoredForm, toStoredForm } from "./storedForm";
import { dropUnsavedChanges, readUnsavedChanges, type KeptChanges } from "./unsavedChanges";
import { unreadableFields, type WorkState } from "./workState";

/** What the start read found. */
export interface StartRead {
  /** The stored work state, or undefined when there is none or it is unreadable. */
  record: Record<string, unknown> | undefined;
  /** Something is stored that is no work state at all. */
  recordUnreadable: boolean;
  /** The record's map picture could not be read; everything else was. */
  pictureUnreadable: boolean;
  /** How many of the record's journal entries could not be read; the others were. */
  missingEntries: number;
  /** How many of the record's fields had a value of the wrong type or shape, and were not taken. */
  unreadableFields: number;
  /** The records kept aside, newest first. */
  kept: KeptRecord[];
  /**
   * Changes kept when a page went away before its save had ended, to be put on the record in
   * this order: those the record was kept aside with, then those of the last page.
   */
  unsaved: unknown[];
}

/** A record kept aside, as the start screen names it. */
export interface KeptRecord {
  /** When it was put aside (ISO text); it is known by this moment. */
  keptAt: string;
  /** When its work was last saved (its own `savedAt`), or null when it gives none. */
  savedAt: string | null;
}

export interface SaveOutcome {
  /** The record stored before, put aside whole by this save (the start could not read it, or another page wrote it). */
  kept: KeptRecord | null;
}

export interface WorkStateStorage {
  load(): Promise<StartRead>;
  /** `hidden`: the page is hidden or going away, and may get no further turn. */
  save(record: WorkState, hidden?: boolean): Promise<SaveOutcome>;
  /** Puts a work state aside, beside the current one; gives the moment it was put there (ISO text). */
  keepAside(record: WorkState): Promise<string>;
  /**
   * Exchanges the current record and the one kept aside at the given moment; no save follows
   * in this session, and a second call in it exchanges nothing.
   */
  restoreKept(keptAt: string): Promise<void>;
  /** Removes the record kept aside at the given moment, with the journal pages no other record uses. */
  discardKept(keptAt: string): Promise<void>;
}

// Copying entries into the database costs the main thread in proportion to their size, so a
// save with many new pages (after a backup was loaded) issues them one by one, each from the
// answer to the one before: the page gets its turns in between, and the transaction, which
// stays open while requests are pending, still writes all of them or none.

function putInPortions(store: IDBObjectStore, puts: SavePlan["puts"], step: Step, done: () => void): void {
  let next = 0;
  const issue = () => {
    if (next === puts.length) return done();
    const [key, page] = puts[next++]!;
    store.put(page, key).onsuccess = step(issue);
  };
  issue();
}

/** Puts the kept record under the current key and the current one aside under `asideKey`, in one step. */
function swapKept(keptAt: string, asideKey: string): Promise<void> {
  return transaction("readwrite", ({ workStates }, tx, step) => {
    const current = workStates.get(currentKey);
    const kept = workStates.get(keptKey(keptAt));
    kept.onsuccess = step(() => {
      if (kept.result === undefined) return tx.abort();
      workStates.delete(keptKey(keptAt));
      if (current.result !== undefined) workStates.put(current.result, asideKey);
      workStates.put(kept.result, currentKey);
    });
  });
}

// Changes the last page could not save belong to the record the start could not read; when
// that record is put aside, they go with it, in a field of its own, and come back with it.
const unsavedField = "ungesicherteAenderungen";

function withUnsaved(record: unknown, unsaved: unknown): unknown {
  return isRecord(record) && unsaved !== undefined ? { ...record, [unsavedField]: unsaved } : record;
}

function sessionPrefix(now: Date): string {
  return `${now.getTime().toString(36)}-${Math.random().toString(36).slice(2, 8)}`;
}

interface FoundRecords {
  record: unknown;
  pages: Map<string, unknown>;
  places: string[] | undefined;
  kept: [key: IDBValidKey, record: unknown][];
}

/** The entries found at their places, in the journal's order, with the places of those found; a place that is no text is missing. */
function readableEntries(found: FoundRecords, placeCount: number): { entries: unknown[]; places: string[]; missing: number } {
  const entries: unknown[] = [];
  const places: string[] = [];
  for (const place of found.places ?? []) {
    const [key, index] = pageOf(place);
    const page = found.pages.get(key);
    if (!Array.isArray(page) || !(index in page)) continue;
    entries.push(page[index]);
    places.push(place);
  }
  return { entries, places, missing: placeCount - places.length };
}

function readRecords(): Promise<FoundRecords> {
  return transaction("readonly", ({ workStates, entries }, _tx, step) => {
    const read: FoundRecords = { record: undefined, pages: new Map(), places: undefined, kept: [] };
    const keys = workStates.getAllKeys(keptKeys());
    const kept = workStates.getAll(keptKeys());
    kept.onsuccess = () => (read.kept = kept.result.map((record, index) => [keys.result[index]!, record]));
    const current = workStates.get(currentKey);
    current.onsuccess = step(() => {
      read.record = current.result;
      read.places = entryKeysOf(current.result);
      for (const key of new Set(read.places?.map((place) => pageOf(place)[0]))) {
        const page = entries.get(key);
        page.onsuccess = () => read.pages.set(key, page.result);
      }
    });
    return read;
  });
}

const pagesOf = (record: unknown) => (entryKeysOf(record) ?? []).map((place) => pageOf(place)[0]);

function savedAtOf(record: unknown): string | null {
  return isRecord(record) && isText(record.savedAt) && !Number.isNaN(Date.parse(record.savedAt)) ? record.savedAt : null;
}

// Which record stands under the current key, told by its `savedAt`: a save checks that it is
// the one this page last read or wrote before it writes over it.
const noRecord = undefined;
const withoutTime = Symbol("ohne Zeitstempel");
const notKnown = Symbol("unbekannt");
type RecordMark = string | typeof noRecord | typeof withoutTime | typeof notKnown;

function markOf(record: unknown): RecordMark {
  if (record === undefined) return noRecord;
  return isRecord(record) && isText(record.savedAt) ? record.savedAt : withoutTime;
}

export function createWorkStateStorage(now: () => Date = () => new Date()): WorkStateStorage {
  let ledger = createEntryLedger(sessionPrefix(now()));
  // The start did not read the record under the current key whole: it is put aside, whole,
  // by the first save, before anything replaces it.
  let unread = false;
  // The record this page last read or wrote under the current key.
  let expected: RecordMark = notKnown;
  // While a save puts the unread record aside, later saves wait for its outcome: should it
  // fail, the next one must put the record aside in its turn rather than write over it.
  let keeping: Promise<void> | null = null;
  let restored = false;
  // The changes the last page kept, until a save has stored them (applied at start, or put
  // aside with the record they were made on).
  let unsaved: KeptChanges | undefined;
  let lastKept = 0;

  /** A key for a record put aside now; two records put aside in the same millisecond get two. */
  function newKeptKey(): string {
    lastKept = Math.max(now().getTime(), lastKept + 1);
    return keptKey(new Date(lastKept));
  }

  return {
    async load() {
      unsaved = readUnsavedChanges();
      // A page that waited for another to end reads again: what it read before may be gone.
      ledger = createEntryLedger(sessionPrefix(now()));
      expected = notKnown;
      try {
        const found = await readRecords();
        const kept = found.kept
          .filter((pair): pair is [string, unknown] => typeof pair[0] === "string")
          .map(([key, record]) => ({ keptAt: keptMoment(key), savedAt: savedAtOf(record) }))
          .reverse();
        ledger.keep(found.kept.flatMap(([, record]) => pagesOf(record)));
        expected = markOf(found.record);
        const read = { record: undefined, recordUnreadable: false, pictureUnreadable: false, missingEntries: 0, unreadableFields: 0, kept, unsaved: [] };
        if (found.record === undefined) return read;
        // Anything but a record under the current key (null, a number, a text) is a record that cannot be read.
        if (!isRecord(found.record)) {
          unread = true;
          return { ...read, recordUnreadable: true };
        }
        const { [unsavedField]: keptWith, ...main } = found.record;
        const places = main.lageEntryKeys;
        const journal = isList(places) ? readableEntries(found, places.length) : undefined;
        // Journal places that are no list stand where the journal stands, and are judged as one.
        const joined = "lageEntryKeys" in main ? joinStoredRecord(main, journal ? journal.entries : places) : main;
        const { record, pictureUnreadable } = await fromStoredForm(joined);
        const missingEntries = journal?.missing ?? 0;
        const unreadable = unreadableFields(record).length;
        unread = pictureUnreadable || missingEntries > 0 || unreadable > 0;
        if (journal) ledger.remember(journal.entries, journal.places);
        // The record goes aside as it is, so the pages it uses must stay with it.
        if (unread) ledger.keep(pagesOf(found.record));
        const changes = [keptWith, unsaved?.value].filter((value) => value !== undefined);
        return { ...read, record, pictureUnreadable, missingEntries, unreadableFields: unreadable, unsaved: changes };
      } catch (error) {
        unread = true;
        throw error;
      }
    },

    async save(record, hidden = false) {
      if (restored) throw new Error("Ein aufbewahrter Arbeitsstand wird wiederhergestellt");
      while (keeping) await keeping;
      const keepUnread = unread;
      let release: (() => void) | undefined;
      if (keepUnread) keeping = new Promise((resolve) => (release = resolve));
      try {
        return await writeRecord(record, keepUnread, hidden && !keepUnread && holdsDatabaseLock());
      } finally {
        if (release) {
          keeping = null;
          release();
        }
      }
    },

    async keepAside(record) {
      const key = newKeptKey();
      try {
        const stored = await toStoredForm(record);
        await transaction("readwrite", ({ workStates }) => void workStates.put(stored, key));
      } catch (error) {
        // Work that could not go aside stays in place of the stored record, which then goes
        // aside at the first save, as one the start could not read.
        unread = true;
        throw error;
      }
      return keptMoment(key);
    },

    async restoreKept(keptAt) {
      if (restored) return;
      restored = true;
      try {
        await swapKept(keptAt, newKeptKey());
      } catch (error) {
        restored = false;
        throw error;
      }
    },

    discardKept(keptAt) {
      return transaction("readwrite", ({ workStates, entries }, _tx, step) => {
        const key = keptKey(keptAt);
        const current = workStates.get(currentKey);
        const keys = workStates.getAllKeys(keptKeys());
        const kept = workStates.getAll(keptKeys());
        kept.onsuccess = step(() => {
          const index = keys.result.indexOf(key);
          if (index < 0) return;
          const others = [current.result, ...kept.result.filter((_, i) => i !== index)];
          const used = new Set(others.flatMap(pagesOf));
          const unused = [...new Set(pagesOf(kept.result[index]))].filter((page) => !used.has(page));
          workStates.delete(key);
          for (const page of unused) entries.delete(page);
          ledger.forget(unused);
        });
      });
    },
  };

  /**
   * Writes the record after checking, in the same transaction, that the one below is what this
   * page last read or wrote. A page that is going away gets no turn between that read and the
   * write, so a hidden page that holds the lock writes `atOnce`, unchecked: no other page of
   * the program writes meanwhile.
   */
  async function writeRecord(record: WorkState, keepUnread: boolean, atOnce: boolean): Promise<SaveOutcome> {
    const stored = await toStoredForm(record);
    let plan: SavePlan | undefined;
    let kept: KeptRecord | null = null;
    await transaction("readwrite", ({ workStates, entries }, tx, step) => {
      // Planned only once the record below is known: what this page knows of the stored
      // pages holds only while it alone has written them.
      const write = () => {
        plan = ledger.plan(stored);
        workStates.put(plan.main, currentKey);
        for (const key of plan.deletes) entries.delete(key);
        // Sent at once rather than at the end of the task, which may be the page's last.
        putInPortions(entries, plan.puts, step, () => tx.commit?.());
      };
      if (atOnce) return write();
      const current = workStates.get(currentKey);
      current.onsuccess = step(() => {
        const found: unknown = current.result;
        const writtenElsewhere = markOf(found) !== expected;
        if (found !== undefined && (keepUnread || writtenElsewhere)) {
          const key = newKeptKey();
          workStates.put(keepUnread ? withUnsaved(found, unsaved?.value) : found, key);
          ledger.keep(pagesOf(found));
          kept = { keptAt: keptMoment(key), savedAt: savedAtOf(found) };
        }
        if (!writtenElsewhere) return write();
        // Another page wrote since: only pages that still exist hold entries, and every kept
        // record's pages must stay, including those it put aside.
        const pages = entries.getAllKeys();
        const keptRecords = workStates.getAll(keptKeys());
        keptRecords.onsuccess = step(() => {
          ledger.retain(new Set(pages.result.filter((page): page is string => typeof page === "string")));
          ledger.keep(keptRecords.result.flatMap(pagesOf));
          write();
        });
      });
    });
    ledger.confirm(plan!);
    expected = markOf(plan!.main);
    unread = false;
    if (unsaved) dropUnsavedChanges(unsaved);
    unsaved = undefined;
    return { kept };
  }
}
