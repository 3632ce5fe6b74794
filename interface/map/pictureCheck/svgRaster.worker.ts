// Draws an SVG from outside as a raster, away from the page's thread and where the page can
// end it: the renderer reads only the picture the program wrote anew, draws SVG's static
// picture alone, fetches nothing, and knows only the font the program ships.
import { initWasm, Resvg } from "@resvg/resvg-wasm";
import { drawRaster } from "./rasterDrawing";
import type { SvgRasterReply, SvgRasterRequest, SvgRasterSetup } from "./svgRasterMessages";

const page = self as unknown as Worker;
let setUp!: (setup: SvgRasterSetup) => void;
// Drawings that come before the setup wait for it.
const ready = new Promise<SvgRasterSetup>((resolve) => (setUp = resolve)).then(async ({ wasm, fonts }) => {
  await initWasm(wasm);
  return fonts.map((font) => new Uint8Array(font));
});
// The page counts a drawing's time from here, not from the renderer's own start.
ready.then(
  () => page.postMessage({ ready: true }),
  () => page.postMessage({ ready: false }),
);

page.onmessage = async ({ data }: MessageEvent<SvgRasterSetup | SvgRasterRequest>) => {
  if ("wasm" in data) {
    setUp(data);
    return;
  }
  let reply: SvgRasterReply;
  try {
    reply = await drawRaster(data, await ready, Resvg);
  } catch {
    reply = { id: data.id, kind: "unreadable" };
  }
  page.postMessage(reply, reply.kind === "drawn" ? [reply.png] : []);
};
