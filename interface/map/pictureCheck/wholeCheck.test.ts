import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { colourPng } from "../../../tests/e2e/pictures.mjs";
import type { WholeCheckReply, WholeCheckRequest } from "./wholeCheck";

/** A worker that keeps what it is sent, moved as a real one moves it, and answers when told. */
class FakeWorker {
  static started: FakeWorker[] = [];
  received: WholeCheckRequest[] = [];
  onmessage: ((event: { data: WholeCheckReply }) => void) | null = null;
  onerror: ((event: { preventDefault(): void }) => void) | null = null;
  terminated = false;
  constructor() {
    FakeWorker.started.push(this);
  }
  postMessage(message: WholeCheckRequest, transfer: Transferable[]) {
    this.received.push(structuredClone(message, { transfer }));
  }
  terminate() {
    this.terminated = true;
  }
  reply(data: WholeCheckReply) {
    this.onmessage?.({ data });
  }
}

vi.mock("./wholeCheck.worker?worker&inline", () => ({ default: FakeWorker }));

async function loaded() {
  vi.resetModules();
  return (await import("./wholeCheck")).isWholeAside;
}

describe("isWholeAside", () => {
  beforeEach(() => {
    FakeWorker.started = [];
    vi.stubGlobal("Worker", FakeWorker);
  });
  afterEach(() => vi.unstubAllGlobals());

  test("moves bytes to the one worker and answers each picture from its own reply", async () => {
    const isWholeAside = await loaded();
    const first = new Uint8Array([1, 2, 3]);
    const checks = [isWholeAside(first), isWholeAside(new Uint8Array([9, 4, 5, 6]).subarray(1, 3))];
    const [worker] = FakeWorker.started;
    expect(FakeWorker.started).toHaveLength(1);
    expect(first.byteLength).toBe(0);
    const [moved, part] = worker.received.map(({ picture }) => picture);
    // A view of part of a buffer sends that part, not the buffer around it.
    expect([[...new Uint8Array(moved)], [...new Uint8Array(part)]]).toEqual([[1, 2, 3], [4, 5]]);
    for (const [index, whole] of [true, false].entries()) worker.reply({ id: worker.received[index].id, whole });
    expect(await Promise.all(checks)).toEqual([true, false]);
  });

  test("a worker that fails leaves the pictures it held not whole, and the next picture starts another", async () => {
    const isWholeAside = await loaded();
    const held = isWholeAside(new Uint8Array([1]));
    const [failed] = FakeWorker.started;
    failed.onerror?.({ preventDefault: () => {} });
    expect(await held).toBe(false);
    expect(failed.terminated).toBe(true);
    const next = isWholeAside(new Uint8Array([2]));
    expect(FakeWorker.started).toHaveLength(2);
    FakeWorker.started[1].reply({ id: FakeWorker.started[1].received[0].id, whole: true });
    expect(await next).toBe(true);
  });

  test("where no worker can start, the picture is checked here", async () => {
    vi.stubGlobal("Worker", undefined);
    const isWholeAside = await loaded();
    const png = colourPng(4, 3);
    expect(await isWholeAside(new Uint8Array(png))).toBe(true);
    expect(await isWholeAside(new Uint8Array(png.subarray(0, png.length - 20)))).toBe(false);
    expect(FakeWorker.started).toHaveLength(0);
  });
});
