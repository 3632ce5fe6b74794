// The SVG renderer bounds its own work and memory, whatever the engine running it does: its
// WebAssembly is rewritten in the build so that every function entry, return and loop turn
// takes one unit from a count the worker sets before each drawing, and a drawing that runs
// out traps inside the renderer; its memory gets a maximum, past which the renderer's
// allocator fails and traps as well. Neither engine can be relied on to stop a worker that is
// busy in WebAssembly, or to give back the memory of one it was asked to end.
import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import binaryen from "binaryen";

/** The most memory the renderer may take, in 64 KiB pages: 768 MiB, about twice what a 15 MB map drawn at 12 million pixels needs; with the page beside it the page's process stays under 1.5 GB. */
export const rendererMaxPages = 12288;
/** The most memory a renderer drawing one of a picture's parts may take: 192 MiB, so that four at once stay within one whole renderer's maximum. */
export const partRendererMaxPages = 3072;

const require = createRequire(import.meta.url);
const sourcePath = require.resolve("@resvg/resvg-wasm/index_bg.wasm");
const cacheDir = join(dirname(fileURLToPath(import.meta.url)), "../node_modules/.cache/metered-renderer/");
// Raised whenever what `meter` writes changes, so that no build takes an older rewrite.
const rewriteVersion = "1";

// binaryen's pass inserts a call to this import at each place that is to be counted.
const counted = "log_execution";
const workLeft = "work_left";

function meter(source) {
  const module = binaryen.readBinary(source);
  module.runPasses(["log-execution"]);
  module.removeFunction(counted);
  module.addGlobal(workLeft, binaryen.i64, true, module.i64.const(0n));
  const left = () => module.global.get(workLeft, binaryen.i64);
  module.addFunction(
    counted,
    binaryen.i32,
    binaryen.none,
    [],
    module.block(null, [
      module.global.set(workLeft, module.i64.sub(left(), module.i64.const(1n))),
      module.if(module.i64.lt_s(left(), module.i64.const(0n)), module.unreachable()),
    ]),
  );
  // The count crosses to the page as a double: exact up to 2^53 units.
  module.addFunction("work_set", binaryen.f64, binaryen.none, [], module.global.set(workLeft, module.i64.trunc_s.f64(module.local.get(0, binaryen.f64))));
  module.addFunction("work_get", binaryen.none, binaryen.f64, [], module.f64.convert_s.i64(left()));
  module.addFunctionExport("work_set", "work_set");
  module.addFunctionExport("work_get", "work_get");
  // The count's own call is inlined into every counted place; nothing else is touched.
  binaryen.setOptimizeLevel(2);
  binaryen.setShrinkLevel(0);
  binaryen.setAlwaysInlineMaxSize(12);
  module.runPasses(["inlining", "simplify-locals-nostructure", "vacuum"]);
  if (!module.validate()) throw new Error("the metered renderer does not validate");
  const binary = module.emitBinary();
  module.dispose();
  return withMemoryMaximum(binary, rendererMaxPages);
}

function readLeb(bytes, at) {
  let value = 0;
  let shift = 0;
  for (;;) {
    const byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    shift += 7;
    if (byte < 0x80) return { value, at };
  }
}

function leb(value) {
  const out = [];
  do {
    let byte = value % 128;
    value = Math.floor(value / 128);
    if (value > 0) byte |= 0x80;
    out.push(byte);
  } while (value > 0);
  return out;
}

/** The module with its one memory's limits given a maximum, in place of any it had; binaryen's API sets one only by dropping the data. */
export function withMemoryMaximum(binary, maxPages) {
  for (let at = 8; at < binary.length; ) {
    const id = binary[at];
    const size = readLeb(binary, at + 1);
    const end = size.at + size.value;
    if (id === 5) {
      const count = readLeb(binary, size.at);
      if (count.value !== 1 || binary[count.at] > 1) throw new Error("expected one memory");
      const initial = readLeb(binary, count.at + 1);
      if (initial.value > maxPages) throw new Error("the memory's maximum is below its start");
      const body = [...leb(1), 1, ...leb(initial.value), ...leb(maxPages)];
      return new Uint8Array([...binary.subarray(0, at), 5, ...leb(body.length), ...body, ...binary.subarray(end)]);
    }
    at = end;
  }
  throw new Error("the module has no memory of its own");
}

/** The metered renderer's bytes, rewritten once per renderer and rewrite and kept for later builds; with its memory's maximum lowered for drawing parts. */
export function meteredRendererBytes({ part = false } = {}) {
  const whole = meteredWholeRenderer();
  return part ? withMemoryMaximum(whole, partRendererMaxPages) : whole;
}

function meteredWholeRenderer() {
  const source = readFileSync(sourcePath);
  const key = createHash("sha256").update(source).update(rewriteVersion).update(String(rendererMaxPages)).digest("hex").slice(0, 16);
  const cached = `${cacheDir}${key}.wasm`;
  try {
    return readFileSync(cached);
  } catch {
    const metered = meter(source);
    mkdirSync(cacheDir, { recursive: true });
    writeFileSync(cached, metered);
    return metered;
  }
}

const moduleId = "metered-renderer";

/**
 * Serves `import url, { partRendererUrl } from "metered-renderer"`: the addresses of the
 * metered renderer and of its build for drawing parts, each emitted as an asset of its own.
 */
export function meteredRenderer() {
  return {
    name: "metered-renderer",
    resolveId: (id) => (id === moduleId ? `\0${moduleId}` : undefined),
    load(id) {
      if (id !== `\0${moduleId}`) return undefined;
      const address = (name, source) => {
        if (this.meta.watchMode || !this.emitFile) return JSON.stringify(`data:application/wasm;base64,${Buffer.from(source).toString("base64")}`);
        return `import.meta.ROLLUP_FILE_URL_${this.emitFile({ type: "asset", name, source })}`;
      };
      const whole = address("renderer.wasm", meteredRendererBytes());
      const part = address("renderer-part.wasm", meteredRendererBytes({ part: true }));
      return `export default ${whole};\nexport const partRendererUrl = ${part};`;
    },
  };
}
