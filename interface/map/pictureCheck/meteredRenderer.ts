import { initWasm, Resvg } from "@resvg/resvg-wasm";

/** The renderer's count of work: set before a drawing, read after it. */
export interface WorkMeter {
  set(units: number): void;
  left(): number;
  /** The bytes the renderer's memory has grown to; it never shrinks. */
  memoryBytes(): number;
}

/** The renderer's drawing class, with the count of work its build added. */
export interface MeteredRenderer {
  Resvg: typeof Resvg;
  work: WorkMeter;
}

interface MeterExports {
  work_set(units: number): void;
  work_get(): number;
  memory: WebAssembly.Memory;
}

/**
 * Starts the renderer from its metered build. The renderer's loader keeps its instance to
 * itself, so the count's functions are taken from the instance on its way to the loader.
 */
export async function startMeteredRenderer(wasm: BufferSource): Promise<MeteredRenderer> {
  const module = await WebAssembly.compile(wasm);
  const instantiate = WebAssembly.instantiate;
  let exports: Partial<MeterExports> = {};
  WebAssembly.instantiate = (async (...args: Parameters<typeof instantiate>) => {
    const made = (await instantiate(...args)) as WebAssembly.Instance | WebAssembly.WebAssemblyInstantiatedSource;
    exports = ("instance" in made ? made.instance : made).exports as Partial<MeterExports>;
    return made;
  }) as typeof instantiate;
  try {
    await initWasm(module);
  } finally {
    WebAssembly.instantiate = instantiate;
  }
  const { work_set: set, work_get: left, memory } = exports;
  // A renderer without its count would draw without a bound.
  if (!set || !left || !memory) throw new Error("the renderer has no count of work");
  return { Resvg, work: { set, left, memoryBytes: () => memory.buffer.byteLength } };
}
