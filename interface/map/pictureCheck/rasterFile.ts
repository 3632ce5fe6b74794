import { rasterPng } from "./rasterPng";

// A drawn raster handed to the page as a PNG the engine compressed: a map's PNG is a few
// hundred kilobytes in place of its pixels' megabytes, quick for the page to decode and to
// keep in the local database. Where a worker has no canvas of its own, the pixels go out in
// a PNG stored uncompressed.

/** Premultiplied RGBA pixels, as the renderer gives them, with their colours no longer premultiplied. */
export function straightAlpha(pixels: Uint8Array): Uint8ClampedArray<ArrayBuffer> {
  const straight = new Uint8ClampedArray(pixels);
  for (let at = 3; at < straight.length; at += 4) {
    const alpha = straight[at];
    if (alpha === 0 || alpha === 255) continue;
    for (let c = 3; c > 0; c--) straight[at - c] = Math.round((straight[at - c] * 255) / alpha);
  }
  return straight;
}

async function canvasPng(pixels: Uint8ClampedArray<ArrayBuffer>, width: number, height: number): Promise<ArrayBuffer | undefined> {
  if (typeof OffscreenCanvas === "undefined") return undefined;
  const context = new OffscreenCanvas(width, height).getContext("2d");
  if (!context) return undefined;
  context.putImageData(new ImageData(pixels, width, height), 0, 0);
  return (await context.canvas.convertToBlob({ type: "image/png" })).arrayBuffer();
}

/** A PNG of the renderer's premultiplied RGBA pixels. */
export async function rasterFile(pixels: Uint8Array, width: number, height: number): Promise<ArrayBuffer> {
  const straight = straightAlpha(pixels);
  try {
    const encoded = await canvasPng(straight, width, height);
    if (encoded) return encoded;
  } catch {
    // An engine that cannot encode a canvas here gets the pixels as they are.
  }
  return rasterPng(straight, width, height).buffer as ArrayBuffer;
}
