import { useMemo } from "react";
import { useAppState } from "../state/useAppState";
import type { BoardView } from "./coordinates";

/** Zoom, pan and viewport size as one value, new only when one of them changes. */
export function useBoardView(): BoardView {
  const zoom = useAppState((s) => s.zoom);
  const offset = useAppState((s) => s.offset);
  const viewportSize = useAppState((s) => s.viewportSize);
  return useMemo(() => ({ zoom, offset, viewportSize }), [zoom, offset, viewportSize]);
}
