import { useEffect, useSyncExternalStore } from "react";
import type { RasterUse } from "./pictureCheck/svgRaster";
import { isPictureData } from "./pictures";
import { isSvgDataUrl, onRasterSettled, rasterOf, settledRaster, showRaster } from "./svgRasters";

/**
 * What the engine is given to draw for a stored picture: a PNG or JPEG as it is, an SVG's
 * raster once drawn, nothing for a picture that may not be shown or is not drawn yet.
 */
export function shownPicture(value: unknown, use: RasterUse): string | undefined {
  if (!isPictureData(value)) return undefined;
  if (!isSvgDataUrl(value)) return value;
  const raster = settledRaster(value, use);
  if (!raster) void rasterOf(value, use);
  return raster?.kind === "drawn" ? raster.url : undefined;
}

export function useShownPicture(value: unknown, use: RasterUse): string | undefined {
  const svg = typeof value === "string" && isSvgDataUrl(value) ? value : undefined;
  useEffect(() => (svg ? showRaster(svg, use) : undefined), [svg, use]);
  return useSyncExternalStore(onRasterSettled, () => shownPicture(value, use));
}
