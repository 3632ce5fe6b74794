import type { AppState } from "../state/appState";
import { selectStructureTree } from "../state/derived";
import { isRecord } from "../state/guards";
import { descendantIds } from "../state/tree";
import type { AppStore } from "../state/useAppState";
import { noPopup } from "./values";

export const highlightMs = 7000;

function placedIds(state: AppState): Set<unknown> {
  return new Set(state.markers.map((marker) => (isRecord(marker) ? marker.id : undefined)));
}

/** The placed units below a node in the structure tree, not the node itself. */
export function placedDescendants(state: AppState, nodeId: string): string[] {
  const placed = placedIds(state);
  return descendantIds(selectStructureTree(state), nodeId).filter((id) => placed.has(id));
}

/** The placed units assigned to a section themselves, in the order of the markers. */
export function placedSectionMembers(state: AppState, sectionId: string): string[] {
  const assignments: Record<string, unknown> = isRecord(state.assignments) ? state.assignments : {};
  return state.markers.flatMap((marker) => (isRecord(marker) && typeof marker.id === "string" && assignments[marker.id] === sectionId ? [marker.id] : []));
}

// The one pending end of the related highlight; a new highlight ends the former at once.
let pendingEnd: ReturnType<typeof setTimeout> | undefined;

function highlight(store: AppStore, patch: Partial<AppState>): void {
  clearTimeout(pendingEnd);
  store.set(patch);
  pendingEnd = setTimeout(() => {
    pendingEnd = undefined;
    store.set({ highlightedIds: [] });
  }, highlightMs);
}

/** "⌖ Zugeordnet finden (7 Sek.)": outlines the placed units below the node and closes the drawer. */
export function highlightDescendants(store: AppStore, nodeId: string): void {
  highlight(store, { highlightedIds: placedDescendants(store.get(), nodeId), popup: noPopup });
}

/** Outlines the placed units of a section; the popup stays as it is. */
export function highlightSection(store: AppStore, sectionId: string): void {
  highlight(store, { highlightedIds: placedSectionMembers(store.get(), sectionId) });
}
