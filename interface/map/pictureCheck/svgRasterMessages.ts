import type { RendererMemory } from "./meteredRenderer";

/**
 * What the renderer's worker is given once: the renderer, compiled once for every worker, the
 * memory it is to have, and the shipped fonts; `warmUp` where it is to warm the renderer up as
 * soon as it is ready, not only after its first drawing.
 */
export type SvgRasterSetup = { module: WebAssembly.Module; memory: RendererMemory; fonts: ArrayBuffer[]; warmUp?: boolean };

/** The box a picture is drawn in at most, in device pixels, and the most pixels its raster may have. */
export interface RasterBox {
  width: number;
  height: number;
  maxPixels: number;
}

/** A picture to draw; with `cut`, the most parts a large picture may be cut into, for several renderers to draw at once. */
export type SvgRasterRequest = { id: number; svg: ArrayBuffer; box: RasterBox; cut?: number };

/** The work a renderer may spend on a drawing: on reading the picture, and on drawing it. */
export type DrawingAllowance = { reading: number; drawing: number };

/**
 * One part of a picture cut into parts: its document as the program wrote it anew, in UTF-8,
 * drawn as it is at the whole picture's zoom, within the work the whole picture gave it.
 */
export type SvgPartRequest = { id: number; part: ArrayBuffer; zoom: number; maxPixels: number; work: DrawingAllowance };

/** The parts' premultiplied rasters, in drawing order, to be laid over each other and handed out as one. */
export type SvgLayersRequest = { id: number; layers: ArrayBuffer[]; width: number; height: number; aspect: number };

/**
 * The raster as a PNG, with the picture's own proportions; or why it is not drawn; or the
 * picture cut into its parts, to be drawn by the part renderers; or a part's premultiplied
 * raster. `retire` says the worker is to be replaced: its renderer stopped inside, at its
 * count of work or its memory's maximum, and its state is past use; or its memory, which
 * never shrinks, grew large. `outOfWork` on a refusal says the count of work decided it.
 */
export type SvgRasterReply = (
  | { id: number; kind: "drawn"; png: ArrayBuffer; aspect: number }
  | { id: number; kind: "unreadable" | "tooLarge" }
  | { id: number; kind: "cut"; parts: SvgPartRequest[]; aspect: number }
  | { id: number; kind: "layer"; pixels: ArrayBuffer; width: number; height: number }
) & { retire?: boolean; outOfWork?: boolean };

/** Said once the renderer is ready to draw. */
export type SvgRasterReady = { ready: boolean };
