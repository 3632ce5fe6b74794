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
 * The memory a worker gives the renderer, as the renderer imports it by `module` and `name`:
 * it starts with `initial` pages of 64 KiB and grows to `maximum` at most.
 */
export interface RendererMemory {
  module: string;
  name: string;
  initial: number;
  maximum: number;
}

/**
 * Starts the renderer from its metered build, compiled once for every worker, with a memory of
 * its own within the limits given. The renderer's loader keeps its instance to itself, so the
 * memory is added to the imports and the count's functions are taken from the instance on
 * their way to and from the loader.
 */
export async function startMeteredRenderer(module: WebAssembly.Module, limits: RendererMemory): Promise<MeteredRenderer> {
  const instantiate = WebAssembly.instantiate;
  let exports: Partial<MeterExports> = {};
  WebAssembly.instantiate = (async (source: WebAssembly.Module, imports: WebAssembly.Imports = {}) => {
    const given = { ...imports, [limits.module]: { [limits.name]: new WebAssembly.Memory({ initial: limits.initial, maximum: limits.maximum }) } };
    const made = (await instantiate(source, given)) as WebAssembly.Instance | WebAssembly.WebAssemblyInstantiatedSource;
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
