import type { MeteredRenderer } from "./meteredRenderer";
import { drawingWork, handOverWork, readingWork } from "./drawingWork";
import { maxPicturePixels } from "./pictureBounds";
import { pngIsWhole } from "./png";
import { rasterFile } from "./rasterFile";
import type { RasterBox, SvgRasterReply, SvgRasterRequest } from "./svgRasterMessages";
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

/**
 * Draws an SVG's bytes as a PNG: written anew first, each embedded PNG checked whole, then
 * drawn by the renderer as large as the box asks and never with more pixels than it allows,
 * within the work the file's size allows. The picture is written anew while the renderer may
 * still be on its way. Where the renderer runs out of work or memory it traps, and this
 * throws its `WebAssembly.RuntimeError`.
 */
export async function drawRaster(request: SvgRasterRequest, setup: RendererSetup | Promise<RendererSetup>): Promise<SvgRasterReply> {
  const rewritten = rewriteSvg(new Uint8Array(request.svg), maxPicturePixels);
  if (rewritten.kind !== "drawable") return { id: request.id, kind: rewritten.kind };
  for (const png of rewritten.pngs) if (!(await pngIsWhole(png))) return { id: request.id, kind: "unreadable" };
  const { width, height } = rewritten.size;
  const zoom = rasterZoom(rewritten.size, request.box);
  if (zoom === undefined) return { id: request.id, kind: "unreadable" };
  const {
    renderer: { Resvg, work },
    fonts,
  } = await setup;
  const bytes = request.svg.byteLength;
  work.set(readingWork(bytes));
  const drawing = new Resvg(rewritten.svg, { fitTo: { mode: "zoom", value: zoom }, font: { fontBuffers: fonts, ...rendererFamilies } });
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
    work.set(drawingWork(bytes, Math.ceil(width * zoom) * Math.ceil(height * zoom)));
    const image = untilTrap(() => drawing.render());
    try {
      const pixels = image.width * image.height;
      if (pixels === 0 || pixels > request.box.maxPixels) return { id: request.id, kind: "unreadable" };
      // Handing the pixels out and freeing the drawing copy them once more.
      work.set(handOverWork(pixels));
      const png = await rasterFile(untilTrap(() => image.pixels), image.width, image.height);
      return { id: request.id, kind: "drawn", png, aspect: width / height };
    } finally {
      if (!trapped) image.free();
    }
  } finally {
    if (!trapped) drawing.free();
  }
}
