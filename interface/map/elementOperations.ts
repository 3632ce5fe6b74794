import type { AppState } from "../state/appState";
import { isRecord } from "../state/guards";
import { makeId } from "../state/makeId";
import type { ScenarioItem } from "../library/records";
import { clientToMap, type ClientPoint, type ScreenBox } from "./coordinates";
import type { BoardPoint, Placement } from "./records";
import { noPopup } from "./values";

// Operations on the elements on the map. Elements are never clamped to the board box.

/** The library item a placement or the arming names: the first with that id. */
export function itemById(items: readonly unknown[], id: string | null): ScenarioItem | undefined {
  if (id === null) return undefined;
  return items.find((item) => isRecord(item) && item.id === id) as ScenarioItem | undefined;
}

export function armedItem(state: AppState): ScenarioItem | undefined {
  return itemById(state.scenarioItems, state.armedElementId);
}

/** A click on a palette row arms its item, or disarms it; an armed unit stays armed. */
export function togglePaletteItem(state: AppState, itemId: string): Partial<AppState> {
  return { armedElementId: state.armedElementId === itemId ? null : itemId };
}

/** Appends a point element at a mouse point; arming, selection and popup stay. */
export function placeElement(state: AppState, itemId: string, client: ClientPoint, box: ScreenBox | undefined): Partial<AppState> {
  const point = clientToMap(client, box, state);
  if (!point) return {};
  return { scenarioPlacements: [...state.scenarioPlacements, { id: makeId("lageelement"), itemId, x: point.x, y: point.y }] };
}

// An anchor from a file that gives no number leaves its outline where it is.
function shift(to: number, from: unknown): number {
  const by = to - Number(from);
  return Number.isFinite(by) ? by : 0;
}

function shifted(points: unknown, dx: number, dy: number): unknown {
  // An outline from a file that is not a list of points is carried along unchanged.
  if (!Array.isArray(points)) return points;
  return points.map((point) => (isRecord(point) ? { ...point, x: Number(point.x) + dx, y: Number(point.y) + dy } : point));
}

/** Moves an element's anchor to a mouse point; an outline keeps its shape and the list its order. */
export function moveElement(state: AppState, placementId: string, client: ClientPoint, box: ScreenBox | undefined): Partial<AppState> {
  const point = clientToMap(client, box, state);
  if (!point) return {};
  let moved = false;
  const scenarioPlacements = state.scenarioPlacements.map((placement) => {
    if (!isRecord(placement) || placement.id !== placementId) return placement;
    moved = true;
    const next: Placement = { ...placement, x: point.x, y: point.y };
    if ("points" in placement) next.points = shifted(placement.points, shift(point.x, placement.x), shift(point.y, placement.y)) as BoardPoint[];
    return next;
  });
  return moved ? { scenarioPlacements } : {};
}

/** The element drawer's "× Von Karte entfernen": that placement alone goes; orders naming it stay. */
export function removePlacement(state: AppState, placementId: string): Partial<AppState> {
  return {
    scenarioPlacements: state.scenarioPlacements.filter((placement) => !(isRecord(placement) && placement.id === placementId)),
    popup: noPopup,
  };
}

/** A press with a "Fläche" item armed begins an outline at that point; the popup closes in any case. */
export function startArea(state: AppState, client: ClientPoint, box: ScreenBox | undefined): Partial<AppState> {
  const point = clientToMap(client, box, state);
  const item = armedItem(state);
  if (!point || !item) return { popup: noPopup };
  return { areaDraft: { itemId: item.id, points: [point] }, popup: noPopup };
}

/** Smallest step between two taken points, in board units. */
export const areaStep = 5;

/** The second point is always taken; after that only points more than one step from the last. */
export function extendArea(state: AppState, client: ClientPoint, box: ScreenBox | undefined): Partial<AppState> {
  const draft = state.areaDraft;
  const point = clientToMap(client, box, state);
  if (!draft || !point) return {};
  const last = draft.points[draft.points.length - 1];
  if (draft.points.length > 1 && Math.hypot(point.x - last.x, point.y - last.y) <= areaStep) return {};
  return { areaDraft: { itemId: draft.itemId, points: [...draft.points, point] } };
}

/** Ends a drawing: three or more points become an area anchored at their mean, and the item is disarmed. */
export function finishArea(state: AppState): Partial<AppState> {
  const draft = state.areaDraft;
  if (!draft || draft.points.length < 3) return { areaDraft: null };
  const mean = (axis: "x" | "y") => draft.points.reduce((sum, point) => sum + point[axis], 0) / draft.points.length;
  const area: Placement = { id: makeId("lageflaeche"), itemId: draft.itemId, x: mean("x"), y: mean("y"), points: draft.points };
  return { scenarioPlacements: [...state.scenarioPlacements, area], areaDraft: null, armedElementId: null };
}
