import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { SvgLayersRequest, SvgPartRequest, SvgRasterReady, SvgRasterReply, SvgRasterRequest, SvgRasterSetup } from "./svgRasterMessages";

type Sent = SvgRasterSetup | SvgRasterRequest | SvgPartRequest | SvgLayersRequest;

/** A renderer's worker that keeps what it is sent and answers when told. */
class FakeWorker {
  static started: FakeWorker[] = [];
  received: Sent[] = [];
  onmessage: ((event: { data: SvgRasterReply | SvgRasterReady }) => void) | null = null;
  onerror: ((event: { preventDefault(): void }) => void) | null = null;
  terminated = false;
  constructor() {
    FakeWorker.started.push(this);
  }
  postMessage(message: Sent) {
    this.received.push(message);
  }
  terminate() {
    this.terminated = true;
  }
  answer(data: SvgRasterReply | SvgRasterReady) {
    this.onmessage?.({ data });
  }
  requests() {
    return this.received.filter((message): message is SvgRasterRequest => "svg" in message);
  }
}

vi.mock("metered-renderer", () => ({ default: "renderer.wasm", rendererMemory: { module: "renderer", name: "memory", initial: 23, whole: 12288, part: 3072 } }));
vi.mock("./shippedFonts", () => ({ shippedFontUrls: ["regular.ttf", "bold.ttf"] }));
vi.mock("./svgRaster.worker?worker&url", () => ({ default: "worker.js" }));
// Nothing is kept between these drawings.
vi.mock("./rasterStore", () => ({ rasterKey: async () => undefined, storedRaster: async () => undefined, storeRaster: async () => {} }));

const svg = (text: string) => new TextEncoder().encode(text);
const drawn = (id: number): SvgRasterReply => ({ id, kind: "drawn", png: new ArrayBuffer(8), aspect: 2 });

// The module itself, by its file's name: every other import of it gets the unit tests' stand-in.
const realModule = "./svgRaster.ts";

async function loaded() {
  vi.resetModules();
  return ((await import(/* @vite-ignore */ realModule)) as typeof import("./svgRaster")).drawSvg;
}

beforeEach(() => {
  FakeWorker.started = [];
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  vi.stubGlobal("Worker", FakeWorker);
  vi.stubGlobal("fetch", async (url: string) => new Response(new TextEncoder().encode(url)));
  // The renderer's bytes stand for the module compiled from them.
  vi.spyOn(WebAssembly, "compile").mockImplementation(async (bytes) => bytes as unknown as WebAssembly.Module);
  let urls = 0;
  vi.stubGlobal("URL", Object.assign(class extends URL {}, { createObjectURL: () => `blob:raster/${++urls}` }));
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

test("drawings asked for together are drawn one at a time in one worker, the first given along with the setup, before the worker says it is ready", async () => {
  const drawSvg = await loaded();
  const map = drawSvg(svg("<svg/>"), "map");
  await vi.advanceTimersByTimeAsync(0);
  const sign = drawSvg(svg("<svg><rect/></svg>"), "sign");
  await vi.advanceTimersByTimeAsync(0);
  const [worker] = FakeWorker.started;
  expect(FakeWorker.started).toHaveLength(1);
  // The worker holds a drawing that comes before its setup until the setup has come.
  expect(worker.received.map((message) => ("module" in message ? "setup" : message.id)).sort()).toEqual([1, "setup"]);
  const setup = worker.received.find((message): message is SvgRasterSetup => "module" in message);
  expect([setup?.module as unknown as ArrayBuffer, ...(setup?.fonts ?? [])].map((bytes) => new TextDecoder().decode(bytes))).toEqual(["renderer.wasm", "regular.ttf", "bold.ttf"]);
  worker.answer({ ready: true });
  // The second drawing's reply does not settle the first.
  worker.answer(drawn(2));
  worker.answer({ id: 1, kind: "tooLarge" });
  await vi.advanceTimersByTimeAsync(0);
  expect(worker.requests().map(({ id, box }) => [id, box.maxPixels])).toEqual([
    [1, 12_000_000],
    [2, 160 * 160],
  ]);
  worker.answer(drawn(2));
  expect(await map).toEqual({ kind: "tooLarge" });
  expect(await sign).toEqual({ kind: "drawn", url: "blob:raster/2", aspect: 2, zoom: 1 });
});

test("a drawing's last net counts from the renderer's ready; past it the worker is ended, the refusal is passing, and the next drawing starts a new worker", async () => {
  const drawSvg = await loaded();
  const first = drawSvg(svg("<svg/>"), "sign");
  const second = drawSvg(svg("<svg/>"), "sign");
  await vi.advanceTimersByTimeAsync(20_000);
  const [ended] = FakeWorker.started;
  expect(ended.terminated).toBe(false);
  ended.answer({ ready: true });
  await vi.advanceTimersByTimeAsync(14_999);
  expect(ended.terminated).toBe(false);
  await vi.advanceTimersByTimeAsync(1);
  expect(ended.terminated).toBe(true);
  expect(await first).toEqual({ kind: "unreadable", passing: true });
  // A late reply of the ended worker settles nothing.
  ended.answer(drawn(2));
  const [, next] = FakeWorker.started;
  expect(next.requests().map(({ id }) => id)).toEqual([2]);
  next.answer({ ready: true });
  next.answer(drawn(2));
  expect(await second).toMatchObject({ kind: "drawn" });
});

test("a renderer that cannot start or fails leaves its drawing not readable", async () => {
  const drawSvg = await loaded();
  const refused = drawSvg(svg("<svg/>"), "sign");
  await vi.advanceTimersByTimeAsync(0);
  FakeWorker.started[0].answer({ ready: false });
  expect(await refused).toEqual({ kind: "unreadable", passing: true });
  const failing = drawSvg(svg("<svg/>"), "map");
  await vi.advanceTimersByTimeAsync(0);
  FakeWorker.started[1].onerror?.({ preventDefault: () => {} });
  expect(await failing).toEqual({ kind: "unreadable", passing: true });
  expect(FakeWorker.started.map(({ terminated }) => terminated)).toEqual([true, true]);
});

test("a worker whose renderer stopped itself, or grew large, is replaced; the refusal is the picture's own", async () => {
  const drawSvg = await loaded();
  const stopped = drawSvg(svg("<svg/>"), "sign");
  const large = drawSvg(svg("<svg/>"), "sign");
  const after = drawSvg(svg("<svg/>"), "sign");
  await vi.advanceTimersByTimeAsync(0);
  FakeWorker.started[0].answer({ ready: true });
  FakeWorker.started[0].answer({ id: 1, kind: "unreadable", retire: true });
  expect(await stopped).toEqual({ kind: "unreadable" });
  await vi.advanceTimersByTimeAsync(0);
  FakeWorker.started[1].answer({ ready: true });
  FakeWorker.started[1].answer({ ...drawn(2), retire: true });
  expect(await large).toMatchObject({ kind: "drawn" });
  await vi.advanceTimersByTimeAsync(0);
  expect(FakeWorker.started.map(({ terminated }) => terminated)).toEqual([true, true, false]);
  expect(FakeWorker.started[2].requests().map(({ id }) => id)).toEqual([3]);
  FakeWorker.started[2].answer({ ready: true });
  FakeWorker.started[2].answer(drawn(3));
  expect(await after).toMatchObject({ kind: "drawn" });
});

describe("a large map drawn in parts", () => {
  // About 1 MB: cut into as many parts as its size allows, drawn by two workers at a time.
  const largeMap = svg(`<svg xmlns="http://www.w3.org/2000/svg">${"<!-- Füllung -->".repeat(65_000)}</svg>`);
  const setupOf = (worker: FakeWorker) => worker.received.find((message): message is SvgRasterSetup => "module" in message);
  const isPartWorker = (worker: FakeWorker) => setupOf(worker)?.memory.maximum === 3072;
  const layer = (id: number): SvgRasterReply => ({ id, kind: "layer", pixels: new ArrayBuffer(16), width: 2, height: 2 });
  const part = (id: number, index: number): SvgPartRequest => ({ id, part: new TextEncoder().encode(`part ${index}`).buffer, zoom: 1, maxPixels: 100, work: { reading: 1, drawing: 1 } });
  const cut = (id: number): SvgRasterReply => ({ id, kind: "cut", parts: [0, 1, 2, 3].map((index) => part(id, index)), aspect: 2 });
  const partIndex = (message: SvgPartRequest) => Number(new TextDecoder().decode(message.part).slice(5));

  /**
   * Answers the whole renderer's cut request with `first`, every part as `answer` says, and a
   * whole drawing asked for after that with `whole`, until the map has settled.
   */
  async function drawnInParts(first: (id: number) => SvgRasterReply, answer: (part: number) => SvgRasterReply, whole?: SvgRasterReply) {
    Object.defineProperty(navigator, "hardwareConcurrency", { value: 2, configurable: true });
    const drawSvg = await loaded();
    let settled = false;
    const map = drawSvg(largeMap, "map").finally(() => (settled = true));
    const answered = new Set<object>();
    for (let turn = 0; turn < 50 && !settled; turn++) {
      await vi.advanceTimersByTimeAsync(0);
      for (const worker of FakeWorker.started) {
        for (const message of worker.received) {
          if (answered.has(message) || "module" in message) continue;
          answered.add(message);
          if ("layers" in message) worker.answer(drawn(message.id));
          else if ("part" in message) worker.answer(answer(partIndex(message)));
          else if (message.cut) worker.answer(first(message.id));
          else if (whole) worker.answer(whole);
        }
      }
    }
    const partWorkers = FakeWorker.started.filter(isPartWorker);
    return { raster: await map, partWorkers, wholeRequests: FakeWorker.started.filter((worker) => !isPartWorker(worker)).flatMap((worker) => worker.requests()) };
  }

  test("is cut by the whole renderer's worker and drawn by two part workers started with it, its layers laid over each other by the first", async () => {
    const { raster, partWorkers, wholeRequests } = await drawnInParts(cut, layer);
    expect(raster).toMatchObject({ kind: "drawn" });
    expect(wholeRequests.map((request) => request.cut)).toEqual([4]);
    expect(partWorkers).toHaveLength(2);
    // One warms the shared renderer up while the map is written anew.
    expect(partWorkers.map((worker) => setupOf(worker)?.warmUp)).toEqual([true, undefined]);
    const parts = partWorkers.flatMap((worker) => worker.received.filter((message): message is SvgPartRequest => "part" in message).map(partIndex));
    expect(parts.sort()).toEqual([0, 1, 2, 3]);
    expect(partWorkers[0].received.some((message) => "layers" in message)).toBe(true);
  });

  test.each([
    ["a part ran out of memory", cut, { kind: "unreadable", retire: true, outOfWork: false }, { kind: "drawn" }, 1],
    ["the map is not cut", drawn, undefined, { kind: "drawn" }, 0],
    ["a part ran out of its count of work", cut, { kind: "unreadable", retire: true, outOfWork: true }, { kind: "unreadable" }, 0],
  ] as const)("where %s, the map is drawn whole or refused as one drawing would", async (_case, first, failure, expected, wholeDrawings) => {
    const { raster, wholeRequests } = await drawnInParts(first, (index) => (index !== 1 || !failure ? layer(1) : { id: 1, ...failure }), drawn(1));
    expect(raster).toEqual(expected.kind === "drawn" ? expect.objectContaining(expected) : expected);
    const whole = wholeRequests.filter((request) => !request.cut);
    expect(whole).toHaveLength(wholeDrawings);
    // Drawn whole, the map is given its own bytes, kept while the parts were drawn.
    for (const request of whole) expect(request.svg.byteLength).toBe(largeMap.byteLength);
  });
});

test("a renderer prepared before any drawing starts one worker with its setup, which draws the first picture asked for", async () => {
  vi.resetModules();
  const { prepareRenderer, drawSvg } = (await import(/* @vite-ignore */ realModule)) as typeof import("./svgRaster");
  prepareRenderer();
  prepareRenderer();
  await vi.advanceTimersByTimeAsync(0);
  expect(FakeWorker.started).toHaveLength(1);
  const [worker] = FakeWorker.started;
  expect(worker.received.map((message) => "module" in message)).toEqual([true]);
  worker.answer({ ready: true });
  const map = drawSvg(svg("<svg/>"), "map");
  await vi.advanceTimersByTimeAsync(0);
  prepareRenderer();
  expect(FakeWorker.started).toHaveLength(1);
  expect(worker.requests().map(({ id }) => id)).toEqual([1]);
  worker.answer(drawn(1));
  expect(await map).toMatchObject({ kind: "drawn" });
});
