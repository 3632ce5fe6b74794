import type { AppState } from "../state/appState";
import type { ClientPoint, ScreenBox } from "./coordinates";
import { armedItem, extendArea, finishArea, moveElement, placeElement, startArea } from "./elementOperations";
import { placeMarker } from "./markerOperations";
import { noPopup } from "./values";

// Which mouse action on the board does what: the first condition that holds decides.

export interface BoardPointer extends ClientPoint {
  button: number;
  /** The event's target lies inside a unit marker. */
  onUnit: boolean;
  /** The event's target lies inside an element marker. */
  onElement: boolean;
}

/** Where a pan began: the mouse point and the offset at that moment. */
export interface PanStart {
  x: number;
  y: number;
  ox: number;
  oy: number;
}

export function boardPress(state: AppState, pointer: BoardPointer, box: ScreenBox | undefined): Partial<AppState> {
  if (pointer.button !== 0 || pointer.onUnit || pointer.onElement) return {};
  if (state.armedNodeId !== null) return { popup: noPopup };
  if (armedItem(state)?.geometry === "Fläche") return startArea(state, pointer, box);
  return { popup: noPopup, panning: true };
}

export function boardMove(state: AppState, pointer: ClientPoint, box: ScreenBox | undefined, pan: PanStart): Partial<AppState> {
  if (state.areaDraft) return extendArea(state, pointer, box);
  if (state.panning) return { offset: { x: pan.ox + pointer.clientX - pan.x, y: pan.oy + pointer.clientY - pan.y } };
  return {};
}

/** A release, or the mouse leaving the board, finishes a drawing and ends the pan. */
export function boardRelease(state: AppState): Partial<AppState> {
  return { ...(state.areaDraft ? finishArea(state) : {}), panning: false };
}

export function boardClick(state: AppState, pointer: BoardPointer, box: ScreenBox | undefined): Partial<AppState> {
  if (pointer.onUnit || pointer.onElement) return {};
  if (state.armedNodeId !== null) return { ...placeMarker(state, state.armedNodeId, pointer, box), armedNodeId: null };
  const item = armedItem(state);
  if (item?.geometry === "Punkt") return { ...placeElement(state, item.id, pointer, box), armedElementId: null };
  return {};
}

/** A right-click places the armed unit, else opens the context menu at the viewport point. */
export function boardContextMenu(state: AppState, pointer: BoardPointer, box: ScreenBox | undefined): Partial<AppState> {
  if (pointer.onUnit) return {};
  if (state.armedNodeId !== null) return { ...placeMarker(state, state.armedNodeId, pointer, box), armedNodeId: null };
  if (!box) return {};
  return { popup: { type: "map", x: pointer.clientX - box.left, y: pointer.clientY - box.top } };
}

/** What a drop carries: one id of each drag data type, the empty text where absent. */
export interface DropData {
  placementId: string;
  itemId: string;
  /** From the node type, else "text/plain", else the dragged node id. */
  nodeId: string;
}

/** A drop never arms or disarms; it selects only by placing a unit. */
export function dropOnBoard(state: AppState, data: DropData, pointer: ClientPoint, box: ScreenBox | undefined): Partial<AppState> {
  if (data.placementId) return moveElement(state, data.placementId, pointer, box);
  if (data.itemId) return placeElement(state, data.itemId, pointer, box);
  if (data.nodeId) return placeMarker(state, data.nodeId, pointer, box);
  return {};
}
