import { maxZoom, minZoom } from "../state/lagebildFile";
import type { MapValues } from "./values";

export const zoomStep = 10;

/** The zoom after a step, held within the range; offset stays, so the board's centre is the pivot. */
export function zoomBy(state: Pick<MapValues, "zoom">, step: number): Pick<MapValues, "zoom"> {
  return { zoom: Math.min(maxZoom, Math.max(minZoom, state.zoom + step)) };
}

/** Every wheel event is one step, whatever its size: towards the user (or sideways) zooms out. */
export function wheelStep(deltaY: number): number {
  return deltaY < 0 ? zoomStep : -zoomStep;
}

export function resetView(): Pick<MapValues, "zoom" | "offset"> {
  return { zoom: 100, offset: { x: 0, y: 0 } };
}
