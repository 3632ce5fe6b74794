import wasmUrl from "metered-renderer";
import { rasterBox, type RasterUse } from "./rasterBox";
import { rasterKey, storedRaster, storeRaster } from "./rasterStore";
import { shippedFontUrls } from "./shippedFonts";
import type { RasterBox, SvgRasterReady, SvgRasterReply, SvgRasterRequest, SvgRasterSetup } from "./svgRasterMessages";
import workerUrl from "./svgRaster.worker?worker&url";

// SVGs from outside reach the engine only as rasters the renderer's worker drew. The worker,
// its renderer and the fonts are loaded at the first SVG or one about to come, so a start without one loads
// nothing more. The renderer stops itself at its count of work and its memory's maximum; a
// worker whose drawing failed in any way is ended, and the next drawing starts a new one.

export type { RasterUse };

/** A drawn raster says the view's zoom it was drawn for (1 for 100 %). */
export type Raster = { kind: "drawn"; url: string; aspect: number; zoom: number } | { kind: "unreadable" | "tooLarge"; passing?: boolean };

/**
 * How long a drawing may take at most: a last net only, far above what the renderer's own
 * count of work allows on a slow, busy machine, should a worker hang outside the renderer.
 */
export const drawingBounds: Record<RasterUse, number> = { map: 120_000, sign: 15_000 };

interface Waiting {
  request: SvgRasterRequest;
  bound: number;
  settle: (settled: { reply: SvgRasterReply; passing: boolean }) => void;
}

interface Renderer {
  worker: Worker;
  /** Whether the worker said its renderer is ready: a drawing's time counts from then. */
  ready: boolean;
}

let setup: Promise<SvgRasterSetup> | undefined;
let workerSource: Promise<string> | undefined;

async function fetched(url: string): Promise<ArrayBuffer> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(url);
  return response.arrayBuffer();
}

// Fetched once a session and given to every worker started, which compiles the renderer on
// its own thread: a page busy drawing its workspace does not hold the first raster back.
function loadSetup(): Promise<SvgRasterSetup> {
  setup ??= Promise.all([fetched(wasmUrl), ...shippedFontUrls.map(fetched)]).then(([wasm, ...fonts]) => ({ wasm, fonts }));
  return setup;
}

// The worker's script is started from the page's own copy of it, so that no host needs to
// serve a worker from its scheme.
function loadWorkerSource(): Promise<string> {
  workerSource ??= fetched(workerUrl).then((bytes) => URL.createObjectURL(new Blob([bytes], { type: "text/javascript" })));
  return workerSource;
}

const queue: Waiting[] = [];
let renderer: Promise<Renderer> | undefined;
let running: Renderer | undefined;
/** The drawing under way; its timer runs once the worker's renderer is ready. */
let drawing: { waiting: Waiting; timer?: ReturnType<typeof setTimeout> } | undefined;
let lastId = 0;

function endWorker() {
  running?.worker.terminate();
  running = undefined;
  renderer = undefined;
}

function startTimer() {
  if (!drawing || drawing.timer !== undefined) return;
  const { id } = drawing.waiting.request;
  drawing.timer = setTimeout(() => {
    endWorker();
    finish({ id, kind: "unreadable" }, true);
  }, drawing.waiting.bound);
}

// The worker starts while the renderer and the fonts are still on their way; its first
// drawing is given to it at once, and it draws once its setup has come and it is ready.
function startWorker(): Promise<Renderer> {
  const setupLoaded = loadSetup();
  renderer ??= loadWorkerSource().then((source) => {
    const started: Renderer = { worker: new Worker(source), ready: false };
    running = started;
    const failed = () => {
      if (running !== started) return;
      endWorker();
      if (drawing) finish({ id: drawing.waiting.request.id, kind: "unreadable" }, true);
    };
    started.worker.onmessage = ({ data }: MessageEvent<SvgRasterReply | SvgRasterReady>) => {
      if (running !== started) return;
      if (!("ready" in data)) {
        if (!drawing || data.id !== drawing.waiting.request.id) return;
        if (data.retire) {
          endWorker();
          // Its successor compiles the renderer meanwhile, so that the next drawing finds it ready.
          void startWorker().catch(() => {});
        }
        finish(data);
      } else if (!data.ready) failed();
      else {
        started.ready = true;
        startTimer();
      }
    };
    started.worker.onerror = (event) => {
      event.preventDefault();
      failed();
    };
    setupLoaded.then((ready) => started.worker.postMessage(ready), failed);
    return started;
  });
  return renderer;
}

/**
 * Starts the renderer's worker before any drawing, where SVGs are soon to be drawn: it
 * compiles the renderer meanwhile, so that the first drawing finds it ready.
 */
export function prepareRenderer(): void {
  void startWorker().catch(() => {});
}

/** Settles the drawing under way; `passing` where the reply says nothing of the picture. */
function finish(reply: SvgRasterReply, passing = false) {
  if (!drawing || reply.id !== drawing.waiting.request.id) return;
  clearTimeout(drawing.timer);
  const { settle } = drawing.waiting;
  drawing = undefined;
  settle({ reply, passing });
  void next();
}

async function next(): Promise<void> {
  if (drawing) return;
  const waiting = queue.shift();
  if (!waiting) return;
  // Taken at once, so that a drawing asked for meanwhile waits its turn.
  drawing = { waiting };
  let started: Renderer;
  try {
    started = await startWorker();
  } catch {
    // No renderer can start here: nothing from outside is drawn.
    endWorker();
    finish({ id: waiting.request.id, kind: "unreadable" }, true);
    return;
  }
  if (drawing?.waiting !== waiting) return;
  started.worker.postMessage(waiting.request, [waiting.request.svg]);
  if (started.ready) startTimer();
}

function drawInWorker(bytes: ArrayBuffer, box: RasterBox, use: RasterUse, zoom: number): Promise<Raster & { png?: Blob }> {
  return new Promise<{ reply: SvgRasterReply; passing: boolean }>((settle) => {
    queue.push({ request: { id: ++lastId, svg: bytes, box }, bound: drawingBounds[use], settle });
    void next();
  }).then(({ reply, passing }) => {
    if (reply.kind === "drawn") {
      const png = new Blob([reply.png], { type: "image/png" });
      return { kind: "drawn", url: URL.createObjectURL(png), aspect: reply.aspect, zoom, png };
    }
    return passing ? { kind: reply.kind, passing } : { kind: reply.kind };
  });
}

/**
 * Draws an SVG's bytes in the renderer's worker, one drawing at a time, each within its
 * renderer's bounds; a map for the view's zoom given. A map drawn before for the same box is
 * taken from the rasters kept.
 */
export async function drawSvg(svg: Uint8Array, use: RasterUse, zoom = 1): Promise<Raster> {
  const bytes = svg.slice().buffer as ArrayBuffer;
  const box = rasterBox(use, { width: globalThis.innerWidth, height: globalThis.innerHeight, ratio: globalThis.devicePixelRatio }, zoom);
  // Signs are small and drawn quickly; a map's raster is worth keeping.
  const key = use === "map" ? await rasterKey(svg, box) : undefined;
  const kept = key ? await storedRaster(key) : undefined;
  if (kept) return { kind: "drawn", url: URL.createObjectURL(kept.png), aspect: kept.aspect, zoom };
  const { png, ...raster } = await drawInWorker(bytes, box, use, zoom);
  if (key && png && raster.kind === "drawn") void storeRaster(key, { png, aspect: raster.aspect });
  return raster;
}
