import type { AppState } from "../state/appState";
import { selectStructureTree } from "../state/derived";
import { isRecord, isText, recordsOf, type JsonRecord } from "../state/guards";
import { nodeIndex, type NodeIndex } from "../state/nodeIndex";
import type { ScenarioItem } from "../library/records";
import type { Placement } from "../map/records";

// Lookups over stored lists and maps that came from files as they stood:
// entries that are not records, or lack a text id, are passed over.

let markerCache: { markers: unknown; ids: string[] } | undefined;

/** Built again only when the structure tree is. */
export function selectNodeIndex(state: Pick<AppState, "watchPool" | "activeWatchIds">): NodeIndex {
  return nodeIndex(selectStructureTree(state));
}

/** The label of a node, or the id itself when the tree does not hold it. */
export function labelIn(index: NodeIndex, id: string): string {
  return index.byId.get(id)?.node.label ?? id;
}

/** The ids of the units on the map, in the order of `markers`. */
export function selectMarkerIds(state: Pick<AppState, "markers">): string[] {
  if (markerCache?.markers !== state.markers) {
    const ids = recordsOf<JsonRecord>(state.markers).map((marker) => marker.id).filter(isText);
    markerCache = { markers: state.markers, ids };
  }
  return markerCache.ids;
}

/** A map's own entry for a key; inherited names such as "constructor" are no entries. */
export function entryOf(map: unknown, key: string): unknown {
  return isRecord(map) && Object.hasOwn(map, key) ? map[key] : undefined;
}

/** The first record of a list with this id; nothing for an id that is no text. */
function byId<T extends { id: string }>(list: unknown, id: unknown): T | undefined {
  return isText(id) ? recordsOf<T>(list).find((entry) => entry.id === id) : undefined;
}

export const itemOf = (items: unknown, id: unknown) => byId<ScenarioItem>(items, id);
export const placementOf = (placements: unknown, id: unknown) => byId<Placement>(placements, id);

/** A text field of a record from outside, or "" when it holds no text. */
export function textOf(value: unknown): string {
  return isText(value) ? value : "";
}
