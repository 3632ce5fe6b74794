import { isWhole } from "./pictureCheck";
import WholeCheckWorker from "./wholeCheck.worker?worker&inline";

/** A picture's bytes. */
export type WholeCheckRequest = { id: number; picture: ArrayBuffer };
export type WholeCheckReply = { id: number; whole: boolean };

const waiting = new Map<number, (whole: boolean) => void>();
let lastId = 0;

function startWorker(): Worker | undefined {
  if (typeof Worker === "undefined") return undefined;
  let started: Worker;
  try {
    started = new WholeCheckWorker();
  } catch {
    return undefined;
  }
  started.onmessage = ({ data }: MessageEvent<WholeCheckReply>) => {
    waiting.get(data.id)?.(data.whole);
    waiting.delete(data.id);
  };
  started.onerror = (event) => {
    event.preventDefault();
    // The pictures it held count as not whole, and the next picture starts a new worker.
    started.terminate();
    worker = undefined;
    for (const settle of waiting.values()) settle(false);
    waiting.clear();
  };
  return started;
}

// Started with the page, not at the first picture: a worker's start waits for the page's
// thread, which is busy reading that picture by then.
let worker = startWorker();

/**
 * Whether a picture whose header passed is whole, checked in the worker, or here where no
 * worker can start. Bytes are moved to the worker, not copied: they cannot be read here
 * afterwards.
 */
export function isWholeAside(picture: Uint8Array): Promise<boolean> {
  const checker = (worker ??= startWorker());
  if (!checker) return isWhole(picture);
  const moved = ownBuffer(picture);
  const id = ++lastId;
  return new Promise((resolve) => {
    waiting.set(id, resolve);
    checker.postMessage({ id, picture: moved } satisfies WholeCheckRequest, [moved]);
  });
}

function ownBuffer(bytes: Uint8Array): ArrayBuffer {
  const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength && bytes.buffer instanceof ArrayBuffer;
  return whole ? (bytes.buffer as ArrayBuffer) : bytes.slice().buffer;
}
