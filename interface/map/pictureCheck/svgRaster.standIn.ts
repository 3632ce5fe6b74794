// The unit tests' renderer: jsdom starts no worker and runs no renderer, so the picture is
// written anew here as the worker would, and a drawable one counts as drawn.
import { maxPicturePixels } from "./pictureBounds";
import type { Raster, RasterUse } from "./svgRaster";
import { rewriteSvg } from "./svgRewrite";

export type { Raster, RasterUse };

export function prepareRenderer(): void {}

let drawn = 0;

export function drawSvg(svg: Uint8Array, _use: RasterUse, zoom = 1): Promise<Raster> {
  const rewritten = rewriteSvg(svg, maxPicturePixels);
  if (rewritten.kind !== "drawable") return Promise.resolve({ kind: rewritten.kind });
  return Promise.resolve({ kind: "drawn", url: `blob:stand-in/${++drawn}`, aspect: rewritten.size.width / rewritten.size.height, zoom });
}
