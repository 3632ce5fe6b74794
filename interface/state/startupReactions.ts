import type { AppState } from "./appState";
import type { Autosave } from "./autosave";
import { holdBackFirstMapImage, joinLateNotes, prepareForStoredSvgs, withholdFaultyPictures } from "./filePictures";
import { isText } from "./guards";
import { incidentsEntry, writeEntry } from "./keyValueEntries";
import { browserPorts, type PersistencePorts } from "./persistence";
import { joinedTexts, missingEntriesText, statusTexts, unreadableFieldsText } from "./statusTexts";
import type { Reaction, Store } from "./store";
import { storedKeys } from "./storedState";
import { unsavedChangesPatch } from "./unsavedChanges";
import { applyStartupRecord, buildWorkState, type WorkState } from "./workState";
import type { KeptRecord, StartRead } from "./workStateStorage";

/** The changes of the stored record and of the changes kept with it, the texts that say what became of them. */
export function startReadPatch(read: StartRead): { record: Partial<AppState>; changes: Partial<AppState>; texts: string[]; notices: string[] } {
  const texts: string[] = [];
  if (read.record === undefined) return { record: {}, changes: {}, texts: [statusTexts.fresh], notices: [] };
  texts.push(statusTexts.loaded);
  if (read.pictureUnreadable) texts.push(statusTexts.pictureUnreadable);
  if (read.missingEntries > 0) texts.push(missingEntriesText(read.missingEntries));
  if (read.unreadableFields > 0) texts.push(unreadableFieldsText(read.unreadableFields));
  let changes: Partial<AppState> = {};
  let dropped = false;
  for (const note of read.unsaved) {
    const applied = unsavedChangesPatch(read.record, note);
    if (!applied) continue;
    changes = { ...changes, ...applied.patch };
    dropped ||= applied.dropped.length > 0;
  }
  return { record: applyStartupRecord(read.record), changes, texts, notices: dropped ? [statusTexts.unsavedDropped] : [] };
}

const storedValues = (state: AppState) => storedKeys.map((key) => state[key]);

/**
 * Reads the stored work state and puts it in place of the start values; saving is armed
 * afterwards, at once unless the read was not whole. Work done in the workspace while the read
 * was under way goes aside first, to be had back from the start screen. While another window
 * holds the database, this one shows what is stored and saves nothing; once that window has
 * ended, it reads again and puts its own work aside the same way.
 */
export function loadOnStart(ports: PersistencePorts = browserPorts, autosave?: Pick<Autosave, "startFrom">): Reaction<AppState> {
  return {
    name: "loadOnStart",
    watch: () => [],
    run(state, store) {
      let cancelled = false;
      // This window's own work: every change since these values.
      let base = storedValues(state);
      const ownWork = () => storedValues(store.get()).some((value, index) => !Object.is(value, base[index]));
      const failed = () => store.set({ loaded: true, otherWindowHoldsDatabase: false, storedRecordUnread: true, statusText: statusTexts.readFailed });

      holdBackFirstMapImage(state.mapImage);
      // The key-value store's map image is there before the stored record is read.
      prepareForStoredSvgs(state);

      const readAsWriter = async (keptText: string) => {
        let read: StartRead;
        try {
          read = await ports.loadWorkState();
        } catch {
          await withholdFaultyPictures(state.mapImage);
          if (!cancelled) failed();
          return;
        }
        let svgNotes: Promise<string[]> | undefined;
        const notices = await withholdFaultyPictures(state.mapImage, read, (later) => (svgNotes = later));
        if (cancelled) return;
        const kept = [...read.kept];
        if (read.record !== undefined && ownWork()) {
          try {
            const work = buildWorkState(store.get(), ports.now());
            kept.unshift({ keptAt: await ports.keepWorkState(work), savedAt: work.savedAt });
          } catch {
            // The storage now keeps the stored record aside at the first save, as after a failed read.
            if (!cancelled) failed();
            return;
          }
          if (cancelled) return;
          notices.push(keptText);
        }
        finishRead(store, read, kept, notices, autosave);
        // SVGs are drawn once their rasters are ready; the start says afterwards which cannot be.
        void svgNotes?.then((late) => {
          if (!cancelled) joinLateNotes(store, late);
        });
      };

      // Shows what the other window stored; work done here stays as it is, and unsaved.
      const readAsGuest = async () => {
        const read = await ports.loadWorkState().catch(() => undefined);
        await withholdFaultyPictures(state.mapImage, read);
        if (cancelled) return;
        const show = read !== undefined && read.record !== undefined && !ownWork();
        store.set({ ...(show ? startReadPatch(read).record : {}), loaded: true, keptRecords: read?.kept ?? [], statusText: statusTexts.otherWindow });
        // What is shown is no work of this window's; work done before it arrived stays its own.
        if (show) base = storedValues(store.get());
      };

      const lock = ports.requestDatabaseLock();
      void lock.atOnce.then(async (atOnce) => {
        if (atOnce) return readAsWriter(statusTexts.keptWhileLoading);
        store.set({ otherWindowHoldsDatabase: true, statusText: statusTexts.otherWindow });
        await readAsGuest();
        await lock.held;
        if (!cancelled) await readAsWriter(statusTexts.keptFromThisWindow);
      });
      return () => {
        cancelled = true;
      };
    },
  };
}

function finishRead(store: Store<AppState>, read: StartRead, kept: KeptRecord[], notices: string[], autosave?: Pick<Autosave, "startFrom">): void {
  if (read.recordUnreadable) {
    store.set({ loaded: true, otherWindowHoldsDatabase: false, storedRecordUnread: true, keptRecords: kept, statusText: statusTexts.readFailed });
    return;
  }
  const outcome = startReadPatch(read);
  const partial = read.pictureUnreadable || read.missingEntries > 0 || read.unreadableFields > 0;
  const allNotices = [...notices, ...outcome.notices];
  if (read.record !== undefined && isText(read.record.savedAt)) {
    // What the database holds: the base of the changes a page that goes away before its first save keeps.
    const stored = { ...buildWorkState({ ...store.get(), ...outcome.record }), savedAt: read.record.savedAt } as WorkState;
    autosave?.startFrom(stored);
  }
  store.set({
    ...outcome.record,
    ...outcome.changes,
    loaded: true,
    otherWindowHoldsDatabase: false,
    keptRecords: kept,
    storedRecordUnread: partial,
    statusText: joinedTexts(...outcome.texts, ...allNotices),
    startNotice: joinedTexts(...allNotices),
  });
}

export const mirrorIncidents: Reaction<AppState> = {
  name: "mirrorIncidents",
  watch: (state) => [state.incidents],
  run(state) {
    writeEntry(incidentsEntry, JSON.stringify(state.incidents));
  },
};
