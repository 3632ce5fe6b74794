import { dataUrlContent } from "./pictureCheck/dataUrl";
import { largestMapZoom } from "./pictureCheck/rasterBox";
import { drawSvg, type Raster, type RasterUse } from "./pictureCheck/svgRaster";

// The rasters of SVG pictures, drawn once a picture, use and session: three hundred vehicles
// sharing one sign draw it once. The SVG itself stays where it is stored; only its raster
// reaches the engine. A map's raster, millions of pixels, is given back once nothing shows
// it; a refusal that says nothing of the picture is drawn again when next asked for. A map is
// drawn for the board at 100 % first, which is quick, and at the largest zoom once the view
// rests zoomed in: the sharper raster then takes its place.

// By use, then by the data URL itself, whose hash the engine keeps with the string.
const rasters: Record<RasterUse, Map<string, Promise<Raster>>> = { map: new Map(), sign: new Map() };
const settled: Record<RasterUse, Map<string, Raster>> = { map: new Map(), sign: new Map() };
/** How many shown pictures use each map raster. */
const shown = new Map<string, number>();
const listeners = new Set<() => void>();
/** The map rasters being drawn sharper, each for the raster it is to replace. */
const sharpening = new Map<string, Raster>();
/** How long a map raster no longer shown is kept, for a view that shows it again at once. */
const keptUnshownMs = 2000;

export function isSvgDataUrl(dataUrl: string): boolean {
  return /^data:image\/svg\+xml[;,]/i.test(dataUrl);
}

/**
 * The raster of an SVG held as a data URL, drawn at its first request; `bytes`, where the
 * caller holds the data URL's bytes already, spares decoding them again.
 */
export function rasterOf(dataUrl: string, use: RasterUse, bytes?: Uint8Array): Promise<Raster> {
  let raster = rasters[use].get(dataUrl);
  const before = settled[use].get(dataUrl);
  if (!raster || (before?.kind !== "drawn" && before?.passing)) {
    settled[use].delete(dataUrl);
    const svg = bytes ?? dataUrlContent(dataUrl)?.bytes;
    const drawing = (svg ? drawSvg(svg, use) : Promise.resolve<Raster>({ kind: "unreadable" })).then((drawn) => {
      if (rasters[use].get(dataUrl) !== drawing) {
        if (drawn.kind === "drawn") URL.revokeObjectURL(drawn.url);
        return drawn;
      }
      settled[use].set(dataUrl, drawn);
      settledChanged();
      return drawn;
    });
    raster = drawing;
    rasters[use].set(dataUrl, raster);
  }
  return raster;
}

function settledChanged() {
  for (const listener of listeners) listener();
}

/**
 * Draws a map's raster at the largest zoom once the view rests at a zoom (1 for 100 %) larger
 * than the raster was drawn for; the sharper one replaces it once drawn. Where the larger
 * drawing is refused, the raster shown stays and is not drawn larger again this session.
 */
export function sharpenMap(dataUrl: string, zoom: number): void {
  const raster = settled.map.get(dataUrl);
  if (raster?.kind !== "drawn" || raster.zoom >= Math.min(zoom, largestMapZoom) || sharpening.has(dataUrl)) return;
  const svg = dataUrlContent(dataUrl)?.bytes;
  if (!svg) return;
  sharpening.set(dataUrl, raster);
  void drawSvg(svg, "map", largestMapZoom).then((sharper) => {
    sharpening.delete(dataUrl);
    // Given back or replaced meanwhile: the sharper raster has no place.
    if (settled.map.get(dataUrl) !== raster) {
      if (sharper.kind === "drawn") URL.revokeObjectURL(sharper.url);
      return;
    }
    const kept: Raster = sharper.kind === "drawn" ? sharper : { ...raster, zoom: largestMapZoom };
    settled.map.set(dataUrl, kept);
    rasters.map.set(dataUrl, Promise.resolve(kept));
    if (sharper.kind === "drawn") URL.revokeObjectURL(raster.url);
    settledChanged();
  });
}

function releaseUnshown(dataUrl: string) {
  if ((shown.get(dataUrl) ?? 0) > 0) return;
  const raster = settled.map.get(dataUrl);
  if (!raster) return;
  settled.map.delete(dataUrl);
  rasters.map.delete(dataUrl);
  if (raster.kind === "drawn") URL.revokeObjectURL(raster.url);
}

/** Marks a map raster as shown until the returned function is called; the last to stop gives it back. */
export function showRaster(dataUrl: string, use: RasterUse): () => void {
  if (use !== "map") return () => {};
  shown.set(dataUrl, (shown.get(dataUrl) ?? 0) + 1);
  return () => {
    const left = (shown.get(dataUrl) ?? 1) - 1;
    if (left > 0) shown.set(dataUrl, left);
    else {
      shown.delete(dataUrl);
      setTimeout(() => releaseUnshown(dataUrl), keptUnshownMs);
    }
  };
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
