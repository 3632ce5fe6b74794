import type { AppState } from "./appState";
import { incidentsEntry, writeEntry } from "./keyValueEntries";
import { browserPorts, type PersistencePorts } from "./persistence";
import { statusTexts } from "./statusTexts";
import type { Reaction } from "./store";
import { applyStartupRecord } from "./workState";
import type { StartRead } from "./workStateStorage";
import { takeUnsavedChanges, withUnsavedChanges } from "./unsavedChanges";

/** The one step with which the start read ends. */
export function startReadPatch(read: StartRead): Partial<AppState> {
  const base = { loaded: true, keptRecordAt: read.keptAt };
  if (read.record === undefined || read.record === null) return { ...base, statusText: statusTexts.fresh };
  const applied = { ...applyStartupRecord(read.record), ...base };
  if (read.pictureUnreadable) return { ...applied, storedRecordUnread: true, statusText: statusTexts.pictureUnreadable };
  return { ...applied, statusText: statusTexts.loaded };
}

/** Reads the stored work state once; saving is armed afterwards, at once unless the read failed. */
export function loadOnStart(ports: PersistencePorts = browserPorts): Reaction<AppState> {
  return {
    name: "loadOnStart",
    watch: () => [],
    run(_state, store) {
      let cancelled = false;
      const unsaved = takeUnsavedChanges();
      ports.loadWorkState().then(
        (read) => {
          if (!cancelled) store.set(startReadPatch({ ...read, record: withUnsavedChanges(read.record, unsaved) }));
        },
        () => {
          if (!cancelled) store.set({ loaded: true, storedRecordUnread: true, statusText: statusTexts.readFailed });
        },
      );
      return () => {
        cancelled = true;
      };
    },
  };
}

export const mirrorIncidents: Reaction<AppState> = {
  name: "mirrorIncidents",
  watch: (state) => [state.incidents],
  run(state) {
    writeEntry(incidentsEntry, JSON.stringify(state.incidents));
  },
};
