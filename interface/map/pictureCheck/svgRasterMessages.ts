/** What the renderer's worker is given once: the renderer's code, to compile, and the shipped fonts. */
export type SvgRasterSetup = { wasm: ArrayBuffer; fonts: ArrayBuffer[] };

/** The box a picture is drawn in at most, in device pixels, and the most pixels its raster may have. */
export interface RasterBox {
  width: number;
  height: number;
  maxPixels: number;
}

export type SvgRasterRequest = { id: number; svg: ArrayBuffer; box: RasterBox };

/**
 * The raster as a PNG, with the picture's own proportions; or why it is not drawn. `retire`
 * says the worker is to be replaced: its renderer stopped inside, at its count of work or its
 * memory's maximum, and its state is past use; or its memory, which never shrinks, grew large.
 */
export type SvgRasterReply = ({ id: number; kind: "drawn"; png: ArrayBuffer; aspect: number } | { id: number; kind: "unreadable" | "tooLarge" }) & { retire?: boolean };

/** Said once the renderer is ready to draw. */
export type SvgRasterReady = { ready: boolean };
