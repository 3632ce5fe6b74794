import type { AppState } from "../state/appState";
import { isRecord } from "../state/guards";

export function selectNode(id: string): Partial<AppState> {
  return { selectedNodeId: id };
}

/** Arms the unit for placing on the map, or disarms it when it is armed already; an armed element ends. */
export function armNode(state: Pick<AppState, "armedNodeId">, id: string): Partial<AppState> {
  return { armedElementId: null, armedNodeId: state.armedNodeId === id ? null : id };
}

/** A tree row's click, Enter or Space: selects the unit, then arms or disarms it. */
export function activateRow(state: Pick<AppState, "armedNodeId">, id: string): Partial<AppState> {
  return { ...selectNode(id), ...armNode(state, id) };
}

/** The dragged unit: the node type, then plain text, then the page's dragged node id. */
/** A unit dragged back onto the tree leaves the map; no toast, selection and arming stay. */
export function dropOnTree(state: Pick<AppState, "markers">, id: string): Partial<AppState> {
  if (id === "") return {};
  return {
    markers: state.markers.filter((marker) => !(isRecord(marker) && marker.id === id)),
    popup: { type: "none" },
  };
}
