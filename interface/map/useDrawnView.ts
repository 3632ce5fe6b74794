import { useMemo } from "react";
import { useAppState } from "../state/useAppState";
import type { BoardView } from "./coordinates";

const noPan = { x: 0, y: 0 };

/**
 * The view that markers and outlines are drawn for: the pan left out, since they stand inside
 * the board overlay that the pan moves as a whole, and while the wheel turns the zoom at which
 * it began (the overlay scales the drawing to the current zoom).
 */
export function useDrawnView(): BoardView {
  const zoom = useAppState((s) => s.wheelPreviewZoom ?? s.zoom);
  const viewportSize = useAppState((s) => s.viewportSize);
  return useMemo(() => ({ zoom, offset: noPan, viewportSize }), [zoom, viewportSize]);
}
