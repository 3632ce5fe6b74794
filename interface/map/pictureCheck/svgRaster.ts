import wasmUrl from "@resvg/resvg-wasm/index_bg.wasm?url";
import { shippedFontUrls } from "./shippedFonts";
import type { RasterBox, SvgRasterReady, SvgRasterReply, SvgRasterRequest, SvgRasterSetup } from "./svgRasterMessages";
import workerUrl from "./svgRaster.worker?worker&url";

// SVGs from outside reach the engine only as rasters the renderer's worker drew. The worker,
// its renderer and the fonts are loaded at the first SVG, so a start without one loads
// nothing more; a drawing that takes longer than its bound ends the worker, and the next
// drawing starts a new one.

export type RasterUse = "map" | "sign";

export type Raster = { kind: "drawn"; url: string; aspect: number } | { kind: "unreadable" | "tooLarge" };

/**
 * How long a drawing may take, measured on a busy two-core machine. The Linux window's engine
 * runs the renderer at about half the speed of Chromium's: there a legend of 1,000 symbols
 * or a map embedding a photo of 12 million pixels takes 2.5–3.5 s, signs and symbols a tenth
 * of a second.
 */
export const drawingBounds: Record<RasterUse, number> = { map: 6000, sign: 1000 };

/**
 * The most a map is drawn at: the window at the largest zoom, on its pixel ratio. The map
 * fills less than the window, so a window made larger afterwards still gets a sharp map at
 * most zoom steps; the renderer's time grows with the pixels it draws.
 */
const largestZoom = 1.8;
const maxMapPixels = 12_000_000;
/** Signs and symbols are drawn in boxes of at most 80 CSS pixels, here on a display of twice the pixel ratio. */
const signSide = 160;

function boxFor(use: RasterUse): RasterBox {
  if (use === "sign") return { width: signSide, height: signSide, maxPixels: signSide * signSide };
  const scale = largestZoom * Math.max(1, globalThis.devicePixelRatio || 1);
  const side = (length: number | undefined) => Math.max(800, length || 1280) * scale;
  return { width: side(globalThis.innerWidth), height: side(globalThis.innerHeight), maxPixels: maxMapPixels };
}

interface Waiting {
  request: SvgRasterRequest;
  bound: number;
  settle: (reply: SvgRasterReply) => void;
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
    // Past its bound the drawing counts as not readable, whatever the file holds.
    endWorker();
    finish({ id, kind: "unreadable" });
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
      if (drawing) finish({ id: drawing.waiting.request.id, kind: "unreadable" });
    };
    started.worker.onmessage = ({ data }: MessageEvent<SvgRasterReply | SvgRasterReady>) => {
      if (running !== started) return;
      if (!("ready" in data)) {
        if (drawing && data.id === drawing.waiting.request.id) finish(data);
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

function finish(reply: SvgRasterReply) {
  if (!drawing || reply.id !== drawing.waiting.request.id) return;
  clearTimeout(drawing.timer);
  const { settle } = drawing.waiting;
  drawing = undefined;
  settle(reply);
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
    finish({ id: waiting.request.id, kind: "unreadable" });
    return;
  }
  if (drawing?.waiting !== waiting) return;
  started.worker.postMessage(waiting.request, [waiting.request.svg]);
  if (started.ready) startTimer();
}

/** Draws an SVG's bytes in the renderer's worker, one drawing at a time, each within its bound. */
export function drawSvg(svg: Uint8Array, use: RasterUse): Promise<Raster> {
  const bytes = svg.slice().buffer as ArrayBuffer;
  return new Promise<SvgRasterReply>((settle) => {
    queue.push({ request: { id: ++lastId, svg: bytes, box: boxFor(use) }, bound: drawingBounds[use], settle });
    void next();
  }).then((reply) =>
    reply.kind === "drawn" ? { kind: "drawn", url: URL.createObjectURL(new Blob([reply.png], { type: "image/png" })), aspect: reply.aspect } : { kind: reply.kind },
  );
}
