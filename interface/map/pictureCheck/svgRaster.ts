import wasmUrl, { rendererMemory } from "metered-renderer";
import { drawParts, endPartRenderers, partRenderers } from "./partRenderers";
import { rasterBox, type RasterUse } from "./rasterBox";
import { rasterKey, storedRaster, storeRaster } from "./rasterStore";
import { shippedFontUrls } from "./shippedFonts";
import { maxParts } from "./svgParts";
import type { RasterBox, SvgRasterReady, SvgRasterReply, SvgRasterRequest, SvgRasterSetup } from "./svgRasterMessages";
import workerUrl from "./svgRaster.worker?worker&url";

// SVGs from outside reach the engine only as rasters the renderer's workers drew. The worker,
// its renderer and the fonts are loaded at the first SVG or one about to come, so a start
// without one loads nothing more. The renderer stops itself at its count of work and its memory's maximum; a
// worker whose drawing failed in any way is ended, and the next drawing starts a new one. A
// large map is written anew and cut into parts by the whole renderer's worker, and its parts
// are drawn by several part workers at once.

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
  /** The most parts the picture may be drawn in at once; signs are drawn whole. */
  parts: number;
  settle: (settled: { reply: SvgRasterReply; passing: boolean }) => void;
}

interface Renderer {
  worker: Worker;
  /** Whether the worker said its renderer is ready: a drawing's time counts from then. */
  ready: boolean;
}

let shared: Promise<{ module: WebAssembly.Module; fonts: ArrayBuffer[] }> | undefined;
let workerSource: Promise<string> | undefined;

async function fetched(url: string): Promise<ArrayBuffer> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(url);
  return response.arrayBuffer();
}

// Fetched and compiled once a session, off the page's thread, and given to every worker
// started: the engine shares the compiled renderer between them, so that what one worker's
// drawings compiled of it serves the others too. Each worker gives it a memory of its own.
function loadSetup(part = false): Promise<SvgRasterSetup> {
  shared ??= Promise.all([fetched(wasmUrl).then((wasm) => WebAssembly.compile(wasm)), Promise.all(shippedFontUrls.map(fetched))]).then(([module, fonts]) => ({ module, fonts }));
  const { module: name, name: field, initial } = rendererMemory;
  return shared.then(({ module, fonts }) => ({ module, fonts, memory: { module: name, name: field, initial, maximum: part ? rendererMemory.part : rendererMemory.whole } }));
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
    endPartRenderers();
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
        if (data.kind === "cut") void drawCut(data);
        else finish(data);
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

const partAssets = () => ({ source: loadWorkerSource(), setup: loadSetup(true) });

/**
 * Gives the drawing under way to the whole renderer's worker; a large map with a cut asked
 * for, which the worker answers with the map's parts where it cuts it.
 */
async function drawWhole(waiting: Waiting, cut: boolean): Promise<void> {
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
  // A cut map keeps its bytes here, should its parts fail and the map be drawn whole.
  const request = cut ? { ...waiting.request, svg: waiting.request.svg.slice(0), cut: waiting.parts } : waiting.request;
  started.worker.postMessage(request, [request.svg]);
  if (started.ready) startTimer();
}

/** Draws a cut map's parts; where they fail otherwise than by the count of work, the map whole. */
async function drawCut(cut: Extract<SvgRasterReply, { kind: "cut" }>): Promise<void> {
  const waiting = drawing?.waiting;
  if (!waiting) return;
  const outcome = await drawParts(cut, partAssets());
  if (drawing?.waiting !== waiting) return;
  if (outcome !== "whole") return finish(outcome.reply);
  // The parts' renderers give their memory up before the whole renderer takes its own.
  endPartRenderers();
  await drawWhole(waiting, false);
}

async function next(): Promise<void> {
  if (drawing) return;
  const waiting = queue.shift();
  if (!waiting) return;
  // Taken at once, so that a drawing asked for meanwhile waits its turn.
  drawing = { waiting };
  // The parts' renderers compile while the whole renderer's worker writes the map anew.
  if (waiting.parts > 1) partRenderers(waiting.parts, partAssets());
  await drawWhole(waiting, waiting.parts > 1);
}

function drawInWorker(bytes: ArrayBuffer, box: RasterBox, use: RasterUse, zoom: number): Promise<Raster & { png?: Blob }> {
  return new Promise<{ reply: SvgRasterReply; passing: boolean }>((settle) => {
    queue.push({ request: { id: ++lastId, svg: bytes, box }, bound: drawingBounds[use], parts: use === "map" ? maxParts(bytes.byteLength) : 1, settle });
    void next();
  }).then(({ reply, passing }) => {
    if (reply.kind === "drawn") {
      const png = new Blob([reply.png], { type: "image/png" });
      return { kind: "drawn", url: URL.createObjectURL(png), aspect: reply.aspect, zoom, png };
    }
    const kind = reply.kind === "tooLarge" ? "tooLarge" : "unreadable";
    return passing ? { kind, passing } : { kind };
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
