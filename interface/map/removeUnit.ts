import { showToast } from "../frame/toast";
import type { AppStore } from "../state/useAppState";
import { removeMarker, removedToastText } from "./markerOperations";

export const removedToastMs = 2500;

/** Takes a unit off the map; the toast's timer is never cancelled, so it also ends a later toast. */
export function removeUnit(store: AppStore, nodeId: string): void {
  store.set((state) => removeMarker(state, nodeId));
  showToast(store, removedToastText, removedToastMs);
}
