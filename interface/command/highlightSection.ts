import type { AppStore } from "../state/useAppState";
import { entryOf, selectMarkerIds } from "./lookups";

// Stands in for the map's own highlight until the map brings it.

export const highlightMs = 7000;
let timer: ReturnType<typeof setTimeout> | undefined;

/** Outlines for 7000 ms the units on the map assigned to the section; a new highlight ends the running one. */
export function highlightSection(store: AppStore, sectionId: string): void {
  clearTimeout(timer);
  const state = store.get();
  store.set({ highlightedIds: selectMarkerIds(state).filter((id) => entryOf(state.assignments, id) === sectionId) });
  timer = setTimeout(() => store.set({ highlightedIds: [] }), highlightMs);
}
