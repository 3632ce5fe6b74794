import type { AppState } from "./appState";
import { incidentsEntry, writeEntry } from "./keyValueEntries";
import { browserPorts, type PersistencePorts } from "./persistence";
import { statusTexts } from "./statusTexts";
import type { Reaction } from "./store";
import { applyStartupRecord } from "./workState";

/** Reads the stored work state once; whatever the outcome, saving is armed afterwards. */
export function loadOnStart(ports: PersistencePorts = browserPorts): Reaction<AppState> {
  return {
    name: "loadOnStart",
    watch: () => [],
    run(_state, store) {
      let cancelled = false;
      ports.loadWorkState().then(
        (record) => {
          if (cancelled) return;
          if (record === undefined || record === null) {
            store.set({ loaded: true, statusText: statusTexts.fresh });
          } else {
            store.set({ ...applyStartupRecord(record), loaded: true, statusText: statusTexts.loaded });
          }
        },
        () => {
          if (!cancelled) store.set({ loaded: true, statusText: statusTexts.readFailed });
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
