import { initialAppState, type AppState } from "../state/appState";
import { createStore, type Store } from "../state/store";
import { playbackTick } from "./playback";
import { createRecordChanges } from "./recordChanges";

/** A container with the start values and the journal's two reactions running. */
export function journalStore(patch: Partial<AppState> = {}): Store<AppState> {
  const store = createStore<AppState>({
    ...initialAppState(new Date(), { mapImage: null, mapConfiguration: undefined, incidents: undefined }),
    ...patch,
  });
  store.startReactions([createRecordChanges(), playbackTick]);
  return store;
}

/** Lets the reactions queued by the last changes run. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 5; i++) await Promise.resolve();
}

export const texts = (store: Store<AppState>) => store.get().lageEntries.map((entry) => entry.text);
