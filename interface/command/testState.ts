import { initialAppState, type AppState } from "../state/appState";

/** A first-start state at a fixed moment, with the given changes; for tests. */
export function testState(changes: Partial<AppState> = {}, now = new Date("2026-05-01T08:00:00.000Z")): AppState {
  return { ...initialAppState(now, { mapImage: null, mapConfiguration: undefined, incidents: undefined }), ...changes };
}
