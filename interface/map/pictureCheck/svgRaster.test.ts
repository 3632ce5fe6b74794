import { afterEach, beforeEach, expect, test, vi } from "vitest";
import type { SvgRasterReady, SvgRasterReply, SvgRasterRequest, SvgRasterSetup } from "./svgRasterMessages";

type Sent = SvgRasterSetup | SvgRasterRequest;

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
    return this.received.filter((message): message is SvgRasterRequest => "id" in message);
  }
}

vi.mock("metered-renderer", () => ({ default: "renderer.wasm" }));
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
  let urls = 0;
  vi.stubGlobal("URL", Object.assign(class extends URL {}, { createObjectURL: () => `blob:raster/${++urls}` }));
});
afterEach(() => {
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
  expect(worker.received.map((message) => ("wasm" in message ? "setup" : message.id)).sort()).toEqual([1, "setup"]);
  const setup = worker.received.find((message): message is SvgRasterSetup => "wasm" in message);
  expect([setup?.wasm, ...(setup?.fonts ?? [])].map((bytes) => new TextDecoder().decode(bytes))).toEqual(["renderer.wasm", "regular.ttf", "bold.ttf"]);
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

test("a renderer prepared before any drawing starts one worker with its setup, which draws the first picture asked for", async () => {
  vi.resetModules();
  const { prepareRenderer, drawSvg } = (await import(/* @vite-ignore */ realModule)) as typeof import("./svgRaster");
  prepareRenderer();
  prepareRenderer();
  await vi.advanceTimersByTimeAsync(0);
  expect(FakeWorker.started).toHaveLength(1);
  const [worker] = FakeWorker.started;
  expect(worker.received.map((message) => "wasm" in message)).toEqual([true]);
  worker.answer({ ready: true });
  const map = drawSvg(svg("<svg/>"), "map");
  await vi.advanceTimersByTimeAsync(0);
  prepareRenderer();
  expect(FakeWorker.started).toHaveLength(1);
  expect(worker.requests().map(({ id }) => id)).toEqual([1]);
  worker.answer(drawn(1));
  expect(await map).toMatchObject({ kind: "drawn" });
});
