import type { AppState } from "../state/appState";
import type { Reaction } from "../state/store";
import { journalEntriesFor, journalNames } from "./journalDiff";
import type { Snapshot } from "./records";
import { liveCollections, takeSnapshot } from "./snapshot";

/**
 * The reaction `recordChanges`: after every change of the situation, compares it with the
 * baseline and, while recording, appends one entry per difference. The baseline follows
 * the live state on every run, so small movements never add up to an entry. It is held
 * here rather than in the container because setting it must not draw anything. The
 * container replaces collections whole and never changes them in place, so the baseline
 * keeps them as they are; only the entries, which outlive them, get a copy.
 */
export function createRecordChanges(): Reaction<AppState> {
  let baseline: Snapshot | undefined;
  return {
    name: "recordChanges",
    watch: (s) => [s.recording, s.markers, s.scenarioPlacements, s.commands, s.vehicleStatuses, s.scenarioItems],
    run(state, store) {
      const current = liveCollections(state);
      const before = baseline;
      baseline = current;
      if (!state.recording || !before) return;
      const entries = journalEntriesFor(before, current, journalNames(state));
      if (entries.length === 0) return;
      const snapshot = takeSnapshot(current);
      store.set((s) => ({ lageEntries: [...s.lageEntries, ...entries.map((entry) => ({ ...entry, snapshot }))] }));
    },
  };
}
