/** What the renderer's worker is given once: the renderer's code, to compile, and the shipped fonts. */
export type SvgRasterSetup = { wasm: ArrayBuffer; fonts: ArrayBuffer[] };

/** The box a picture is drawn in at most, in device pixels, and the most pixels its raster may have. */
export interface RasterBox {
  width: number;
  height: number;
  maxPixels: number;
}

/** A picture to draw; with `part`, only that part of it, and `parts` the most it is cut into. */
export type SvgRasterRequest = { id: number; svg: ArrayBuffer; box: RasterBox; part?: { index: number; parts: number } };

/** The parts' premultiplied rasters, in drawing order, to be laid over each other and handed out as one. */
export type SvgLayersRequest = { id: number; layers: ArrayBuffer[]; width: number; height: number; aspect: number };

/**
 * The raster as a PNG, with the picture's own proportions; or why it is not drawn. `retire`
 * says the worker is to be replaced: its renderer stopped inside, at its count of work or its
 * memory's maximum, and its state is past use; or its memory, which never shrinks, grew large.
 */
export type SvgRasterReply = (
  | { id: number; kind: "drawn"; png: ArrayBuffer; aspect: number }
  | { id: number; kind: "unreadable" | "tooLarge" }
  | SvgPartReply
) & { retire?: boolean; outOfWork?: boolean };

/**
 * A part's answer: its premultiplied raster; `empty` where the picture has fewer parts;
 * `whole` where it is not cut and is to be drawn whole. `outOfWork` on a refusal says the
 * renderer's count of work decided it, not its memory.
 */
export type SvgPartReply =
  | { id: number; kind: "layer"; pixels: ArrayBuffer; width: number; height: number; aspect: number }
  | { id: number; kind: "empty" | "whole" };

/** Said once the renderer is ready to draw. */
export type SvgRasterReady = { ready: boolean };
