import { currentKey, keptKey, keptMoment, keptKeys, transaction } from "./database";
import { isRecord } from "./guards";
import { createEntryLedger, entryKeysOf, joinStoredRecord, pageOf, type SavePlan } from "./journalLedger";
import { fromStoredForm, toStoredForm } from "./storedForm";
import type { WorkState } from "./workState";

/** What the start read found. */
export interface StartRead {
  /** The stored work state, or undefined when there is none. */
  record: unknown;
  /** The record's map picture could not be read; everything else was. */
  pictureUnreadable: boolean;
  /** When the newest record kept aside was put there (ISO text), or null when none is. */
  keptAt: string | null;
}

export interface SaveOutcome {
  /** The record the start could not read was put aside by this save, at this moment (ISO text). */
  keptAt: string | null;
}

export interface WorkStateStorage {
  load(): Promise<StartRead>;
  save(record: WorkState): Promise<SaveOutcome>;
  /** Exchanges the current record and the newest one kept aside; no save follows in this session. */
  restoreKept(now: Date): Promise<void>;
}

// Copying entries into the database costs the main thread in proportion to their size, so a
// save with many new pages (after a backup was loaded) issues them one by one, each from the
// answer to the one before: the page gets its turns in between, and the transaction, which
// stays open while requests are pending, still writes all of them or none.

function putInPortions(store: IDBObjectStore, puts: SavePlan["puts"], done: () => void): void {
  let next = 0;
  const issue = () => {
    if (next === puts.length) return done();
    const [key, page] = puts[next++]!;
    store.put(page, key).onsuccess = issue;
  };
  issue();
}

/** Puts the newest kept record under the current key and the current one aside, in one step. */
function swapKept(at: Date): Promise<void> {
  return transaction("readwrite", ({ workStates }) => {
    const keys = workStates.getAllKeys(keptKeys());
    keys.onsuccess = () => {
      const newest = keys.result.at(-1);
      if (newest === undefined) return;
      const current = workStates.get(currentKey);
      const kept = workStates.get(newest);
      kept.onsuccess = () => {
        workStates.delete(newest);
        if (current.result !== undefined) workStates.put(current.result, keptKey(at));
        workStates.put(kept.result, currentKey);
      };
    };
  });
}

function sessionPrefix(now: Date): string {
  return `${now.getTime().toString(36)}-${Math.random().toString(36).slice(2, 8)}`;
}

export function createWorkStateStorage(now: () => Date = () => new Date()): WorkStateStorage {
  const ledger = createEntryLedger(sessionPrefix(now()));
  // The start read failed: the record under the current key is unknown to this session and
  // is put aside, whole, by the first save, before anything replaces it.
  let unread = false;
  // While a save puts the unread record aside, later saves wait for its outcome: should it
  // fail, the next one must put the record aside in its turn rather than write over it.
  let keeping: Promise<void> | null = null;
  let restored = false;

  return {
    async load() {
      try {
        const found = await transaction("readonly", ({ workStates, entries }) => {
          const read = { record: undefined as unknown, pages: new Map<string, unknown>(), places: undefined as string[] | undefined, kept: [] as IDBValidKey[] };
          const kept = workStates.getAllKeys(keptKeys());
          kept.onsuccess = () => (read.kept = kept.result);
          const current = workStates.get(currentKey);
          current.onsuccess = () => {
            read.record = current.result;
            read.places = entryKeysOf(current.result);
            for (const key of new Set(read.places?.map((place) => pageOf(place)[0]))) {
              const page = entries.get(key);
              page.onsuccess = () => read.pages.set(key, page.result);
            }
          };
          return read;
        });
        const journal = found.places?.map((place) => {
          const [key, index] = pageOf(place);
          const page = found.pages.get(key);
          if (!Array.isArray(page) || !(index in page)) throw new Error("Lagefilm-Einträge fehlen");
          return page[index] as unknown;
        });
        const newestKept = found.kept.at(-1);
        const keptTime = typeof newestKept === "string" ? keptMoment(newestKept) : null;
        if (!isRecord(found.record)) return { record: found.record, pictureUnreadable: false, keptAt: keptTime };
        const joined = journal ? joinStoredRecord(found.record, journal) : found.record;
        const { record, pictureUnreadable } = await fromStoredForm(joined);
        if (journal && found.places) ledger.remember(journal, found.places);
        return { record, pictureUnreadable, keptAt: keptTime };
      } catch (error) {
        unread = true;
        throw error;
      }
    },

    async save(record) {
      if (restored) throw new Error("Ein aufbewahrter Arbeitsstand wird wiederhergestellt");
      while (keeping) await keeping;
      const keepAside = unread ? keptKey(now()) : null;
      let release: (() => void) | undefined;
      if (keepAside !== null) keeping = new Promise((resolve) => (release = resolve));
      try {
        return await writeRecord(record, keepAside);
      } finally {
        if (release) {
          keeping = null;
          release();
        }
      }
    },

    async restoreKept(at) {
      restored = true;
      try {
        await swapKept(at);
      } catch (error) {
        restored = false;
        throw error;
      }
    },
  };

  async function writeRecord(record: WorkState, keepAside: string | null): Promise<SaveOutcome> {
    const stored = await toStoredForm(record);
    let plan: SavePlan | undefined;
    let putAside = false;
    await transaction("readwrite", ({ workStates, entries }, tx) => {
      plan = ledger.plan(stored);
      const write = (saving: SavePlan) => {
        workStates.put(saving.main, currentKey);
        for (const key of saving.deletes) entries.delete(key);
        // Sent at once rather than at the end of the task, which may be the page's last.
        putInPortions(entries, saving.puts, () => tx.commit?.());
      };
      if (keepAside === null) return write(plan);
      const current = workStates.get(currentKey);
      current.onsuccess = () => {
        putAside = current.result !== undefined;
        if (putAside) workStates.put(current.result, keepAside);
        write(plan!);
      };
    });
    ledger.confirm(plan!);
    unread = false;
    return { keptAt: putAside && keepAside !== null ? keptMoment(keepAside) : null };
  }
}
