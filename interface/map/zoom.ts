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

/**
 * A wheel event sets the zoom at once; markers and outlines keep the drawing of the zoom at
 * which the wheel began to turn, scaled to the new zoom, so a turn of many steps draws none of
 * them anew until it ends.
 */
export function wheelZoom(state: Pick<MapValues, "zoom" | "wheelPreviewZoom">, deltaY: number): Pick<MapValues, "zoom" | "wheelPreviewZoom"> {
  return { ...zoomBy(state, wheelStep(deltaY)), wheelPreviewZoom: state.wheelPreviewZoom ?? state.zoom };
}

export const wheelRest: Pick<MapValues, "wheelPreviewZoom"> = { wheelPreviewZoom: null };

export function resetView(): Pick<MapValues, "zoom" | "offset"> {
  return { zoom: 100, offset: { x: 0, y: 0 } };
}
