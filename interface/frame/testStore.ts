import { initialAppState, type AppState } from "../state/appState";
import { createStore } from "../state/store";
import type { AppStore } from "../state/useAppState";

/** A state container with the start values of an empty key-value store, for tests. */
export function testStore(patch: Partial<AppState> = {}): AppStore {
  return createStore({ ...initialAppState(new Date(), { mapImage: null, mapConfiguration: undefined, incidents: undefined }), ...patch });
}
