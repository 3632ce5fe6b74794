import { dataUrlContent } from "./pictureCheck/dataUrl";
import { drawSvg, type Raster, type RasterUse } from "./pictureCheck/svgRaster";

// The rasters of SVG pictures, drawn once a picture, use and session: three hundred vehicles
// sharing one sign draw it once. The SVG itself stays where it is stored; only its raster
// reaches the engine.

// By use, then by the data URL itself, whose hash the engine keeps with the string.
const rasters: Record<RasterUse, Map<string, Promise<Raster>>> = { map: new Map(), sign: new Map() };
const settled: Record<RasterUse, Map<string, Raster>> = { map: new Map(), sign: new Map() };
const listeners = new Set<() => void>();

export function isSvgDataUrl(dataUrl: string): boolean {
  return /^data:image\/svg\+xml[;,]/i.test(dataUrl);
}

/**
 * The raster of an SVG held as a data URL, drawn at its first request; `bytes`, where the
 * caller holds the data URL's bytes already, spares decoding them again.
 */
export function rasterOf(dataUrl: string, use: RasterUse, bytes?: Uint8Array): Promise<Raster> {
  let raster = rasters[use].get(dataUrl);
  if (!raster) {
    const svg = bytes ?? dataUrlContent(dataUrl)?.bytes;
    raster = (svg ? drawSvg(svg, use) : Promise.resolve<Raster>({ kind: "unreadable" })).then((drawn) => {
      settled[use].set(dataUrl, drawn);
      for (const listener of listeners) listener();
      return drawn;
    });
    rasters[use].set(dataUrl, raster);
  }
  return raster;
}

/** Settles once every drawing asked for so far has; undefined when none is under way. */
export function drawingsUnderWay(): Promise<void> | undefined {
  const pending = (["map", "sign"] as const).flatMap((use) => [...rasters[use]].filter(([dataUrl]) => !settled[use].has(dataUrl)).map(([, raster]) => raster));
  return pending.length === 0 ? undefined : Promise.all(pending).then(() => undefined);
}

/** The raster of a picture once drawn, else undefined. */
export function settledRaster(dataUrl: string, use: RasterUse): Raster | undefined {
  return settled[use].get(dataUrl);
}

export function onRasterSettled(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
