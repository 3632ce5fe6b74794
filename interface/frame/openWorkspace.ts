import { drawingsUnderWay } from "../map/svgRasters";
import type { AppStore } from "../state/useAppState";

/**
 * How long the way into the workspace waits for the rasters of stored SVGs the start is
 * drawing: long enough for the renderer's first signs, short against the workspace's own
 * first drawing, which keeps the page busy far longer.
 */
export const rasterWaitMs = 400;

/**
 * Opens the workspace. While the stored SVGs' rasters are under way it waits for them, for a
 * short while at most, so that the workspace is drawn once, with its signs, rather than a
 * second time for hundreds of markers once they come.
 */
export function openWorkspace(store: AppStore): void {
  const underWay = drawingsUnderWay();
  if (!underWay) {
    store.set({ started: true });
    return;
  }
  void Promise.race([underWay, new Promise((resolve) => setTimeout(resolve, rasterWaitMs))]).then(() => store.set({ started: true }));
}
