import { createRecordChanges } from "../journal/recordChanges";
import { playbackTick } from "../journal/playback";
import { clockTick } from "../command/clockTick";
import { initialAppState, type AppState } from "../state/appState";
import { createAutosave } from "../state/autosave";
import { readKeyValueSeeds } from "../state/keyValueEntries";
import { browserPorts, type PersistencePorts } from "../state/persistence";
import { flushOnHide } from "../state/flushOnHide";
import { loadOnStart, mirrorIncidents } from "../state/startupReactions";
import { createStore, type Reaction } from "../state/store";
import { guardFileDrops } from "../map/fileDropGuard";
import { measureViewport } from "../map/measureViewport";
import type { AppStore } from "../state/useAppState";
import { handleWindowKeys } from "./windowKeys";

export interface Application {
  store: AppStore;
  /** Starts the reactions and the page listeners; gives the function that stops them. */
  start(): () => void;
}

/** The state container with its start values and its reactions in their fixed order. */
export function createApplication(ports: PersistencePorts = browserPorts, now: Date = new Date()): Application {
  const store = createStore<AppState>(initialAppState(now, readKeyValueSeeds()));
  const autosave = createAutosave(ports);
  // One reaction a line, in the order in which they run after each step.
  const reactions: Reaction<AppState>[] = [
    loadOnStart(ports, autosave),
    autosave.reaction,
    createRecordChanges(),
    clockTick,
    mirrorIncidents,
    playbackTick,
    handleWindowKeys,
    measureViewport,
  ];
  return {
    store,
    start() {
      const stopReactions = store.startReactions(reactions);
      const stopFlush = flushOnHide(autosave);
      const stopFileDrops = guardFileDrops();
      return () => {
        stopFileDrops();
        stopFlush();
        stopReactions();
      };
    },
  };
}
