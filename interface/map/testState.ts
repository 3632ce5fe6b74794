import { initialAppState, type AppState } from "../state/appState";

/** A fresh state for the map's tests, with the given values over the start values. */
export function mapTestState(values: Partial<AppState> = {}): AppState {
  return { ...initialAppState(new Date(0), { mapImage: null, mapConfiguration: undefined, incidents: undefined }), ...values };
}
