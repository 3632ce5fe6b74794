import { useMemo } from "react";
import { useAppState } from "../state/useAppState";
import type { BoardView } from "./coordinates";

const noPan = { x: 0, y: 0 };

/**
 * Zoom and viewport size with the pan left out. The layers of markers and outlines take
 * their transform from this view inside the board overlay, which the pan moves as a whole.
 */
export function useUnpannedView(): BoardView {
  const zoom = useAppState((s) => s.zoom);
  const viewportSize = useAppState((s) => s.viewportSize);
  return useMemo(() => ({ zoom, offset: noPan, viewportSize }), [zoom, viewportSize]);
}
