import type { RasterBox } from "./svgRasterMessages";

/** Where a picture is drawn: as the map, or as a sign or symbol in its box. */
export type RasterUse = "map" | "sign";

/**
 * The most a map is drawn at: the window at the largest zoom, on its pixel ratio. The map
 * fills less than the window, so a window made larger afterwards still gets a sharp map at
 * most zoom steps. The renderer's time grows with the pixels it draws, so a map is drawn for
 * the zoom shown first and at the largest only once the view rests zoomed in.
 */
export const largestMapZoom = 1.8;
export const maxMapPixels = 12_000_000;
/** Signs and symbols are drawn in boxes of at most 80 CSS pixels, here on a display of twice the pixel ratio. */
const signSide = 160;

/**
 * The box a picture is drawn in for its use, in a window of this size and pixel ratio; a map
 * for the view's zoom (1 for 100 %), at least the whole board and at most the largest zoom.
 */
export function rasterBox(use: RasterUse, window: { width?: number; height?: number; ratio?: number }, zoom = largestMapZoom): RasterBox {
  if (use === "sign") return { width: signSide, height: signSide, maxPixels: signSide * signSide };
  const scale = Math.min(largestMapZoom, Math.max(1, zoom)) * Math.max(1, window.ratio || 1);
  const side = (length: number | undefined) => Math.max(800, length || 1280) * scale;
  return { width: side(window.width), height: side(window.height), maxPixels: maxMapPixels };
}
