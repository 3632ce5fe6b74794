// Draws an SVG from outside as a raster, away from the page's thread: the renderer reads only
// the picture the program wrote anew, draws SVG's static picture alone, fetches nothing, knows
// only the fonts the program ships, and stops itself at its count of work and its memory's
// maximum.
import { drawLayers, drawPart, drawRaster } from "./rasterDrawing";
import { startMeteredRenderer } from "./meteredRenderer";
import { warmUp } from "./rendererWarmUp";
import type { SvgLayersRequest, SvgPartRequest, SvgRasterReply, SvgRasterRequest, SvgRasterSetup } from "./svgRasterMessages";

const page = self as unknown as Worker;
/** The renderer's memory a worker keeps for later drawings; one grown past it is replaced. A part's renderer never grows that far. */
const keptMemory = 256 * 2 ** 20;
/**
 * A file larger than this leaves the worker replaced too: reading it leaves far more on the
 * worker's own heap than in the renderer (about 550 MB for a map of 15 MB, 80 MB for one of
 * 3 MB), and the engine gives that back only with the worker.
 */
const keptFileBytes = 4_000_000;
let setUp!: (setup: SvgRasterSetup) => void;
let warmUpAtStart = false;
// Drawings that come before the setup wait for it.
const ready = new Promise<SvgRasterSetup>((resolve) => (setUp = resolve)).then(async ({ module, memory, fonts }) => ({
  renderer: await startMeteredRenderer(module, memory),
  fonts: fonts.map((font) => new Uint8Array(font)),
}));
/** Drawings asked for and not yet answered; the warm-up gives way to them. */
let busy = 0;
let warmedUp = false;
/** Whether the worker is to be replaced: its renderer stopped itself inside, or it grew large. */
let retiring = false;

/**
 * Warms the renderer up once, when nothing is to be drawn: after the whole renderer's first
 * drawing, or, where the setup says so, as soon as the renderer is ready, while the map is
 * written anew. The other part renderers share what it compiled.
 */
function warmUpWhenIdle() {
  if (warmedUp || busy > 0 || retiring) return;
  warmedUp = true;
  void ready.then((setup) => warmUp(setup, () => busy === 0 && !retiring)).catch(() => {});
}

// The page counts a drawing's time from here, not from the renderer's own start.
ready.then(
  () => {
    page.postMessage({ ready: true });
    if (warmUpAtStart) warmUpWhenIdle();
  },
  () => page.postMessage({ ready: false }),
);

/** The buffers a reply hands over rather than copies. */
function handedOver(reply: SvgRasterReply): ArrayBuffer[] {
  if (reply.kind === "drawn") return [reply.png];
  if (reply.kind === "layer") return [reply.pixels];
  if (reply.kind === "cut") return reply.parts.map(({ part }) => part);
  return [];
}

page.onmessage = async ({ data }: MessageEvent<SvgRasterSetup | SvgRasterRequest | SvgPartRequest | SvgLayersRequest>) => {
  if ("module" in data) {
    warmUpAtStart = data.warmUp === true;
    setUp(data);
    return;
  }
  busy++;
  let reply: SvgRasterReply;
  try {
    if ("layers" in data) reply = await drawLayers(data);
    else if ("part" in data) reply = await drawPart(data, ready);
    else {
      const fileBytes = data.svg.byteLength;
      reply = await drawRaster(data, ready);
      if ((await ready).renderer.work.memoryBytes() > keptMemory || fileBytes > keptFileBytes) reply.retire = true;
    }
  } catch (error) {
    // A trap is the renderer stopping itself, at its count or its memory; any other error is
    // the renderer's answer that it cannot read the picture.
    const trapped = error instanceof WebAssembly.RuntimeError;
    reply = { id: data.id, kind: "unreadable", retire: trapped, outOfWork: trapped && (await ready).renderer.work.left() < 0 };
  }
  page.postMessage(reply, handedOver(reply));
  busy--;
  retiring ||= reply.retire === true;
  if ("svg" in data) warmUpWhenIdle();
};
