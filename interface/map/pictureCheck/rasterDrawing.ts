import type { MeteredRenderer } from "./meteredRenderer";
import { drawingWork, handOverWork, readingWork } from "./drawingWork";
import { maxPicturePixels } from "./pictureBounds";
import { pngIsWhole } from "./png";
import { rasterFile } from "./rasterFile";
import { layOver } from "./rasterLayers";
import type { RasterBox, SvgLayersRequest, SvgRasterReply, SvgRasterRequest } from "./svgRasterMessages";
import { rendererFamilies } from "./shippedFamilies";
import { type RewrittenSvg, rewriteSvg } from "./svgRewrite";


/**
 * The zoom a picture of this size is drawn at to fill the box, within its pixel bound; undefined
 * where even one pixel across would take more. The renderer rounds the picture's size up to
 * whole pixels and the zoomed size up again, so a row and a column are kept for each rounding.
 */
export function rasterZoom(size: { width: number; height: number }, box: RasterBox): number | undefined {
  const width = Math.ceil(size.width);
  const height = Math.ceil(size.height);
  // The largest zoom z with (width·z + 1)·(height·z + 1) ≤ maxPixels.
  const sum = width + height;
  const withinBound = (Math.sqrt(sum * sum + 4 * width * height * (box.maxPixels - 1)) - sum) / (2 * width * height);
  const exact = Math.sqrt(box.maxPixels / (width * height));
  const fitsExactly = Math.ceil(width * exact) * Math.ceil(height * exact) <= box.maxPixels;
  const fitted = Math.min(box.width / width, box.height / height, fitsExactly ? exact : withinBound * (1 - 1e-6));
  // A picture far longer than wide keeps at least one pixel across, within the pixel bound.
  const zoom = Math.max(fitted, 1 / Math.min(width, height));
  return Math.ceil(width * zoom) * Math.ceil(height * zoom) <= box.maxPixels ? zoom : undefined;
}

/** The renderer ready to draw, and the fonts it is given. */
export interface RendererSetup {
  renderer: MeteredRenderer;
  fonts: Uint8Array[];
}

type Drawable = Extract<RewrittenSvg, { kind: "drawable" }>;

/** The picture whose parts this worker draws, written anew once for all of them it is given. */
let lastWritten: { id: number; written: Drawable | SvgRasterReply } | undefined;

/** The picture written anew and its embedded PNGs checked whole; or the reply that refuses it. */
async function writtenAnew(request: SvgRasterRequest): Promise<Drawable | SvgRasterReply> {
  if (request.part && lastWritten?.id === request.id) return lastWritten.written;
  const rewritten = rewriteSvg(new Uint8Array(request.svg), maxPicturePixels, request.part?.parts ?? 1);
  let written: Drawable | SvgRasterReply = rewritten.kind === "drawable" ? rewritten : { id: request.id, kind: rewritten.kind };
  if (rewritten.kind === "drawable") for (const png of rewritten.pngs) if (!(await pngIsWhole(png))) written = { id: request.id, kind: "unreadable" };
  lastWritten = request.part ? { id: request.id, written } : undefined;
  return written;
}

/**
 * Draws an SVG's bytes as a PNG: written anew first, each embedded PNG checked whole, then
 * drawn by the renderer as large as the box asks and never with more pixels than it allows,
 * within the work the file's size allows. The picture is written anew while the renderer may
 * still be on its way. Where the renderer runs out of work or memory it traps, and this
 * throws its `WebAssembly.RuntimeError`. With a part asked for, only that part is drawn and
 * its premultiplied pixels handed out, its drawing's work following the part's share of the file.
 */
export async function drawRaster(request: SvgRasterRequest, setup: RendererSetup | Promise<RendererSetup>): Promise<SvgRasterReply> {
  const rewritten = await writtenAnew(request);
  if (!("svg" in rewritten)) return rewritten;
  const { id, part } = request;
  const drawn = part && rewritten.parts?.[part.index];
  if (part && !rewritten.parts) return { id, kind: "whole" };
  if (part && drawn === undefined) return { id, kind: "empty" };
  const { width, height } = rewritten.size;
  const aspect = width / height;
  const zoom = rasterZoom(rewritten.size, request.box);
  if (zoom === undefined) return { id, kind: "unreadable" };
  const {
    renderer: { Resvg, work },
    fonts,
  } = await setup;
  const bytes = request.svg.byteLength;
  const drawingBytes = drawn === undefined ? bytes : Math.ceil((bytes * drawn.length) / rewritten.svg.length);
  work.set(readingWork(bytes));
  const drawing = new Resvg(drawn ?? rewritten.svg, { fitTo: { mode: "zoom", value: zoom }, font: { fontBuffers: fonts, ...rendererFamilies } });
  // After a trap the renderer's objects stay marked as in use, and freeing them would throw
  // in place of the trap; the worker is replaced anyway.
  let trapped = false;
  const untilTrap = <T>(step: () => T): T => {
    try {
      return step();
    } catch (error) {
      trapped ||= error instanceof WebAssembly.RuntimeError;
      throw error;
    }
  };
  try {
    work.set(drawingWork(drawingBytes, Math.ceil(width * zoom) * Math.ceil(height * zoom)));
    const image = untilTrap(() => drawing.render());
    try {
      const pixels = image.width * image.height;
      if (pixels === 0 || pixels > request.box.maxPixels) return { id, kind: "unreadable" };
      // Handing the pixels out and freeing the drawing copy them once more.
      work.set(handOverWork(pixels));
      const premultiplied = untilTrap(() => image.pixels);
      if (drawn !== undefined) return { id, kind: "layer", pixels: premultiplied.buffer as ArrayBuffer, width: image.width, height: image.height, aspect };
      return { id, kind: "drawn", png: await rasterFile(premultiplied, image.width, image.height), aspect };
    } finally {
      if (!trapped) image.free();
    }
  } finally {
    if (!trapped) drawing.free();
  }
}

/** The parts' rasters laid over each other and handed out as one PNG. */
export async function drawLayers(request: SvgLayersRequest): Promise<SvgRasterReply> {
  const pixels = layOver(request.layers.map((layer) => new Uint8Array(layer)));
  return { id: request.id, kind: "drawn", png: await rasterFile(pixels, request.width, request.height), aspect: request.aspect };
}
