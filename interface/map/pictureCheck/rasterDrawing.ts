import type { Resvg } from "@resvg/resvg-wasm";
import { maxPicturePixels } from "./pictureBounds";
import { pngIsWhole } from "./png";
import { rasterPng } from "./rasterPng";
import type { SvgRasterReply, SvgRasterRequest } from "./svgRasterMessages";
import { rendererFamilies } from "./shippedFamilies";
import { rewriteSvg } from "./svgRewrite";


/**
 * Draws an SVG's bytes as a PNG: written anew first, each embedded PNG checked whole, then
 * drawn by the renderer as large as the box asks and never with more pixels than it allows.
 */
export async function drawRaster(request: SvgRasterRequest, fonts: Uint8Array[], renderer: typeof Resvg): Promise<SvgRasterReply> {
  const rewritten = rewriteSvg(new Uint8Array(request.svg), maxPicturePixels);
  if (rewritten.kind !== "drawable") return { id: request.id, kind: rewritten.kind };
  for (const png of rewritten.pngs) if (!(await pngIsWhole(png))) return { id: request.id, kind: "unreadable" };
  const { width, height } = rewritten.size;
  const { box } = request;
  const fitted = Math.min(box.width / width, box.height / height, Math.sqrt(box.maxPixels / (width * height)));
  // A picture far longer than wide keeps at least one pixel across, within the pixel bound.
  const zoom = Math.max(fitted, 1 / Math.min(width, height));
  if (Math.ceil(width * zoom) * Math.ceil(height * zoom) > box.maxPixels) return { id: request.id, kind: "unreadable" };
  const drawing = new renderer(rewritten.svg, { fitTo: { mode: "zoom", value: zoom }, font: { fontBuffers: fonts, ...rendererFamilies } });
  try {
    const image = drawing.render();
    try {
      if (image.width * image.height === 0) return { id: request.id, kind: "unreadable" };
      const png = rasterPng(image.pixels, image.width, image.height);
      return { id: request.id, kind: "drawn", png: png.buffer as ArrayBuffer, aspect: width / height };
    } finally {
      image.free();
    }
  } finally {
    drawing.free();
  }
}
