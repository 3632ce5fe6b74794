import type { MeteredRenderer } from "./meteredRenderer";
import { drawingWork, handOverWork, readingWork } from "./drawingWork";
import { maxPicturePixels } from "./pictureBounds";
import { pngIsWhole } from "./png";
import { rasterFile } from "./rasterFile";
import { layOver } from "./rasterLayers";
import type { DrawingAllowance, RasterBox, SvgLayersRequest, SvgPartRequest, SvgRasterReply, SvgRasterRequest } from "./svgRasterMessages";
import { rendererFamilies } from "./shippedFamilies";
import { rewriteSvg } from "./svgRewrite";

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

/** Premultiplied RGBA pixels the renderer drew. */
interface Rendered {
  pixels: Uint8Array;
  width: number;
  height: number;
}

/**
 * Draws a document the program wrote anew at the zoom given, within the work allowed; undefined
 * where the renderer reads it but draws no pixels or more than `maxPixels`. Where the renderer
 * runs out of work or memory it traps, and this throws its `WebAssembly.RuntimeError`.
 */
function rendered(svg: string | Uint8Array, zoom: number, allowance: DrawingAllowance, maxPixels: number, { renderer: { Resvg, work }, fonts }: RendererSetup): Rendered | undefined {
  work.set(allowance.reading);
  const drawing = new Resvg(svg, { fitTo: { mode: "zoom", value: zoom }, font: { fontBuffers: fonts, ...rendererFamilies } });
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
    work.set(allowance.drawing);
    const image = untilTrap(() => drawing.render());
    try {
      const pixels = image.width * image.height;
      if (pixels === 0 || pixels > maxPixels) return undefined;
      // Handing the pixels out and freeing the drawing copy them once more.
      work.set(handOverWork(pixels));
      return { pixels: untilTrap(() => image.pixels), width: image.width, height: image.height };
    } finally {
      if (!trapped) image.free();
    }
  } finally {
    if (!trapped) drawing.free();
  }
}

/**
 * Draws an SVG's bytes as a PNG: written anew first, each embedded PNG checked whole, then
 * drawn by the renderer as large as the box asks and never with more pixels than it allows,
 * within the work the file's size allows. The picture is written anew while the renderer may
 * still be on its way. Where the renderer runs out of work or memory it traps, and this
 * throws its `WebAssembly.RuntimeError`. With a cut asked for, a picture the rewriter cuts
 * is not drawn here but handed out as its parts, each with its share of the drawing's work.
 */
export async function drawRaster(request: SvgRasterRequest, setup: RendererSetup | Promise<RendererSetup>): Promise<SvgRasterReply> {
  const { id, box } = request;
  const rewritten = rewriteSvg(new Uint8Array(request.svg), maxPicturePixels, request.cut ?? 1);
  if (rewritten.kind !== "drawable") return { id, kind: rewritten.kind };
  for (const png of rewritten.pngs) if (!(await pngIsWhole(png))) return { id, kind: "unreadable" };
  const { width, height } = rewritten.size;
  const aspect = width / height;
  const zoom = rasterZoom(rewritten.size, box);
  if (zoom === undefined) return { id, kind: "unreadable" };
  const bytes = request.svg.byteLength;
  const pixels = Math.ceil(width * zoom) * Math.ceil(height * zoom);
  if (rewritten.parts) {
    const whole = rewritten.svg.length;
    const encoder = new TextEncoder();
    const parts = rewritten.parts.map((part): SvgPartRequest => ({
      id,
      part: encoder.encode(part).buffer as ArrayBuffer,
      zoom,
      maxPixels: box.maxPixels,
      work: { reading: readingWork(bytes), drawing: drawingWork(Math.ceil((bytes * part.length) / whole), pixels) },
    }));
    return { id, kind: "cut", parts, aspect };
  }
  const drawn = rendered(rewritten.svg, zoom, { reading: readingWork(bytes), drawing: drawingWork(bytes, pixels) }, box.maxPixels, await setup);
  if (!drawn) return { id, kind: "unreadable" };
  return { id, kind: "drawn", png: await rasterFile(drawn.pixels, drawn.width, drawn.height), aspect };
}

/** Draws one part of a picture cut into parts, handing out its premultiplied pixels. */
export async function drawPart(request: SvgPartRequest, setup: RendererSetup | Promise<RendererSetup>): Promise<SvgRasterReply> {
  const drawn = rendered(new Uint8Array(request.part), request.zoom, request.work, request.maxPixels, await setup);
  if (!drawn) return { id: request.id, kind: "unreadable" };
  return { id: request.id, kind: "layer", pixels: drawn.pixels.buffer as ArrayBuffer, width: drawn.width, height: drawn.height };
}

/** The parts' rasters laid over each other and handed out as one PNG. */
export async function drawLayers(request: SvgLayersRequest): Promise<SvgRasterReply> {
  const pixels = layOver(request.layers.map((layer) => new Uint8Array(layer)));
  return { id: request.id, kind: "drawn", png: await rasterFile(pixels, request.width, request.height), aspect: request.aspect };
}
