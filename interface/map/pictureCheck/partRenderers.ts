import type { SvgLayersRequest, SvgPartRequest, SvgRasterReady, SvgRasterReply, SvgRasterSetup } from "./svgRasterMessages";

// A large map, written anew and cut into parts by the whole renderer's worker, is drawn by
// several renderers' workers at once, each with a lower memory maximum, so that all of them
// together take no more than one whole renderer. They are started as soon as a large map is
// asked for, and compile while the map is written anew; they are kept with what memory they
// grew to, within that maximum. Their rasters are laid over each other by the first and
// handed out as one PNG. Whatever goes wrong in a part other than the count of work, the
// map is drawn whole as before.

/** One part renderer's worker, drawing one request at a time. */
class PartRenderer {
  private readonly worker: Promise<Worker>;
  private pending?: { resolve: (reply: SvgRasterReply) => void; reject: (error: Error) => void };
  ended = false;

  constructor(source: Promise<string>, setup: Promise<SvgRasterSetup>) {
    this.worker = source.then((address) => {
      const worker = new Worker(address);
      worker.onmessage = ({ data }: MessageEvent<SvgRasterReply | SvgRasterReady>) => {
        if ("ready" in data) {
          if (!data.ready) this.end();
          return;
        }
        const pending = this.pending;
        this.pending = undefined;
        pending?.resolve(data);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        this.end();
      };
      setup.then((ready) => worker.postMessage(ready), () => this.end());
      if (this.ended) worker.terminate();
      return worker;
    });
  }

  /** The worker's reply; refused where the worker failed or was ended meanwhile. */
  async draw(request: SvgPartRequest | SvgLayersRequest, transfer: ArrayBuffer[]): Promise<SvgRasterReply> {
    const worker = await this.worker;
    if (this.ended) throw new Error("the part's renderer was ended");
    return new Promise((resolve, reject) => {
      this.pending = { resolve, reject };
      worker.postMessage(request, transfer);
    });
  }

  end() {
    if (this.ended) return;
    this.ended = true;
    this.pending?.reject(new Error("the part's renderer was ended"));
    this.pending = undefined;
    void this.worker.then((worker) => worker.terminate(), () => undefined);
  }
}

let pool: PartRenderer[] = [];

/** Ends every part's worker, so that none draws on. */
export function endPartRenderers() {
  for (const renderer of pool) renderer.end();
  pool = [];
}

/** As many part renderers as the machine has cores and at most `parts`, started where missing. */
export function partRenderers(parts: number, assets: { source: Promise<string>; setup: Promise<SvgRasterSetup> }): PartRenderer[] {
  const at = Math.max(1, Math.min(parts, globalThis.navigator?.hardwareConcurrency ?? 1));
  pool = pool.filter((renderer) => !renderer.ended);
  // One of them warms the shared renderer up while the map is written anew; several at once
  // would compile the same code side by side.
  while (pool.length < at) pool.push(new PartRenderer(assets.source, pool.length === 0 ? assets.setup.then((setup) => ({ ...setup, warmUp: true })) : assets.setup));
  return pool.slice(0, at);
}

/** How a drawing in parts came out: its answer, or that the map is to be drawn whole. */
export type PartsOutcome = { reply: SvgRasterReply } | "whole";

/**
 * Draws the picture's parts, each renderer taking the next part as it finishes one, and lays
 * them over each other. Refused where a part ran out of its count of work; drawn whole where
 * any part failed otherwise.
 */
export async function drawParts(
  cut: { id: number; parts: SvgPartRequest[]; aspect: number },
  assets: { source: Promise<string>; setup: Promise<SvgRasterSetup> },
): Promise<PartsOutcome> {
  const renderers = partRenderers(cut.parts.length, assets);
  const replies: SvgRasterReply[] = [];
  let nextPart = 0;
  let stop = false;
  let refused: SvgRasterReply | undefined;
  try {
    await Promise.all(
      renderers.map(async (renderer) => {
        while (!stop && nextPart < cut.parts.length) {
          const index = nextPart++;
          const part = cut.parts[index];
          const reply = await renderer.draw(part, [part.part]);
          if (reply.retire) renderer.end();
          replies[index] = reply;
          if (reply.kind !== "layer") stop = true;
          // The count decides for the whole picture: the other parts need not draw on.
          if (reply.kind === "unreadable" && reply.outOfWork) {
            refused ??= { id: cut.id, kind: "unreadable" };
            endPartRenderers();
          }
        }
      }),
    );
  } catch {
    if (!refused) endPartRenderers();
  }
  if (refused) return { reply: refused };
  const layers = replies.filter((reply) => reply.kind === "layer");
  if (layers.length !== cut.parts.length) return "whole";
  const [{ width, height }] = layers;
  if (layers.some((layer) => layer.width !== width || layer.height !== height)) return "whole";
  const pixels = layers.map((layer) => layer.pixels);
  const layered: SvgLayersRequest = { id: cut.id, layers: pixels, width, height, aspect: cut.aspect };
  try {
    const reply = await renderers[0].draw(layered, pixels);
    return reply.kind === "drawn" ? { reply } : "whole";
  } catch {
    endPartRenderers();
    return "whole";
  }
}
