import type { AppState } from "../state/appState";
import { isRecord } from "../state/guards";
import { clampToBoard, clientToMap, type ClientPoint, type ScreenBox } from "./coordinates";
import type { Marker } from "./records";
import { noPopup } from "./values";

// Operations on the units on the map. Each gives the patch it makes; the board and the
// drawers only wire their events to them.

export const removedToastText = "Einheit wurde von der Lagekarte entfernt.";

/** The markers without the one of this node; entries that are no markers are kept as they are. */
function withoutMarker(markers: readonly unknown[], nodeId: string): Marker[] {
  return markers.filter((marker) => !(isRecord(marker) && marker.id === nodeId)) as Marker[];
}

export function hasMarker(markers: readonly unknown[], nodeId: string): boolean {
  return markers.some((marker) => isRecord(marker) && marker.id === nodeId);
}

/**
 * Puts a unit at a mouse point, clamped to the board less its margins, last in the list so
 * it lies on top; selects it and closes the popup. The arming is the caller's to end.
 */
export function placeMarker(state: AppState, nodeId: string, client: ClientPoint, box: ScreenBox | undefined): Partial<AppState> {
  const point = clientToMap(client, box, state);
  if (!point || !box) return {};
  const { x, y } = clampToBoard(point, box.width, box.height);
  return {
    markers: [...withoutMarker(state.markers, nodeId), { id: nodeId, x, y }],
    selectedNodeId: nodeId,
    popup: noPopup,
  };
}

/** Takes a unit off the map (also one without a marker): disarms, closes the popup, confirms by toast. */
export function removeMarker(state: AppState, nodeId: string): Partial<AppState> {
  return {
    markers: withoutMarker(state.markers, nodeId),
    armedNodeId: null,
    popup: noPopup,
    selectedNodeId: state.selectedNodeId === nodeId ? "" : state.selectedNodeId,
    toastText: removedToastText,
  };
}

/** A unit dropped on the structure tree leaves the map quietly; arming and selection stay. */
export function takeOffMap(state: AppState, nodeId: string): Partial<AppState> {
  return { markers: withoutMarker(state.markers, nodeId), popup: noPopup };
}

/** A left click on a unit marker selects it and arms it to be moved. */
export function armPlacedUnit(nodeId: string): Partial<AppState> {
  return { selectedNodeId: nodeId, armedNodeId: nodeId, armedElementId: null, popup: noPopup };
}

/** A right-click on a unit marker selects it, disarms and opens its drawer. */
export function openUnitDrawer(nodeId: string): Partial<AppState> {
  return { selectedNodeId: nodeId, armedNodeId: null, popup: { type: "marker", markerId: nodeId } };
}

/** "⌖ Symbol verschieben": the next click on the board puts the unit there; the selection stays. */
export function armToMove(nodeId: string): Partial<AppState> {
  return { armedElementId: null, armedNodeId: nodeId, popup: noPopup };
}
