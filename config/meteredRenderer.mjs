// The SVG renderer bounds its own work and memory, whatever the engine running it does: its
// WebAssembly is rewritten in the build so that every function entry, return and loop turn
// takes one unit from a count the worker sets before each drawing, and a drawing that runs
// out traps inside the renderer; its memory is given to it by the worker, with a maximum past
// which the renderer's allocator fails and traps as well. With its memory given rather than
// its own, one compiled module serves every worker, the whole renderer's and the parts'. Neither engine can be relied on to stop a worker that is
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
/** Where the renderer's memory is imported from. */
export const rendererMemoryImport = { module: "renderer", name: "memory" };

const require = createRequire(import.meta.url);
const sourcePath = require.resolve("@resvg/resvg-wasm/index_bg.wasm");
const cacheDir = join(dirname(fileURLToPath(import.meta.url)), "../node_modules/.cache/metered-renderer/");
// Raised whenever what `meter` writes changes, so that no build takes an older rewrite.
const rewriteVersion = "2";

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
  return withImportedMemory(binary);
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

function section(bytes, at) {
  const size = readLeb(bytes, at + 1);
  return { id: bytes[at], start: at, body: size.at, end: size.at + size.value };
}

const utf8 = (text) => [...new TextEncoder().encode(text)];
const named = (text) => [...leb(utf8(text).length), ...utf8(text)];

/**
 * The module with its one memory imported, as `rendererMemoryImport` names it, in place of its
 * own: limited below by the size it starts at, above by the memory the worker gives it.
 * binaryen's API changes a memory only by dropping its data.
 */
export function withImportedMemory(binary) {
  const sections = [];
  for (let at = 8; at < binary.length; ) {
    const found = section(binary, at);
    sections.push(found);
    at = found.end;
  }
  const memory = sections.find(({ id }) => id === 5);
  const imports = sections.find(({ id }) => id === 2);
  if (!memory || !imports) throw new Error("expected a memory of its own and imports");
  const count = readLeb(binary, memory.body);
  if (count.value !== 1 || binary[count.at] > 1) throw new Error("expected one memory");
  const initial = readLeb(binary, count.at + 1);
  const importCount = readLeb(binary, imports.body);
  const entry = [...named(rendererMemoryImport.module), ...named(rendererMemoryImport.name), 2, 0, ...leb(initial.value)];
  const importBody = Buffer.concat([Uint8Array.from(leb(importCount.value + 1)), binary.subarray(importCount.at, imports.end), Uint8Array.from(entry)]);
  const out = [binary.subarray(0, 8)];
  for (const found of sections) {
    if (found === memory) continue;
    if (found === imports) out.push(Uint8Array.from([2, ...leb(importBody.length)]), importBody);
    else out.push(binary.subarray(found.start, found.end));
  }
  return new Uint8Array(Buffer.concat(out));
}

/** The pages the renderer's memory starts with: its given memory may not be smaller. */
export function rendererStartPages(binary) {
  const module = new WebAssembly.Module(binary);
  const imported = WebAssembly.Module.imports(module).find(({ module: from, name }) => from === rendererMemoryImport.module && name === rendererMemoryImport.name);
  if (!imported) throw new Error("the renderer imports no memory");
  for (let at = 8; at < binary.length; ) {
    const found = section(binary, at);
    if (found.id === 2) {
      let place = readLeb(binary, found.body).at;
      for (;;) {
        const from = readLeb(binary, place);
        const fromName = new TextDecoder().decode(binary.subarray(from.at, from.at + from.value));
        const name = readLeb(binary, from.at + from.value);
        const nameText = new TextDecoder().decode(binary.subarray(name.at, name.at + name.value));
        const kind = binary[name.at + name.value];
        place = name.at + name.value + 1;
        if (kind === 2 && fromName === rendererMemoryImport.module && nameText === rendererMemoryImport.name) return readLeb(binary, place + 1).value;
        // Skip what this import describes: a function's type, a table, a memory's limits, a global.
        if (kind === 0) place = readLeb(binary, place).at;
        else if (kind === 1) place = skipLimits(binary, place + 1);
        else if (kind === 2) place = skipLimits(binary, place);
        else place += 2;
      }
    }
    at = found.end;
  }
  throw new Error("the renderer imports no memory");
}

function skipLimits(binary, at) {
  const flag = binary[at];
  const initial = readLeb(binary, at + 1);
  return flag & 1 ? readLeb(binary, initial.at).at : initial.at;
}

/** The metered renderer's bytes, rewritten once per renderer and rewrite and kept for later builds. */
export function meteredRendererBytes() {
  const source = readFileSync(sourcePath);
  const key = createHash("sha256").update(source).update(rewriteVersion).digest("hex").slice(0, 16);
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
 * Serves `import url, { rendererMemory } from "metered-renderer"`: the address of the metered
 * renderer, emitted as an asset of its own, and the limits of the memory a worker gives it.
 */
export function meteredRenderer() {
  return {
    name: "metered-renderer",
    resolveId: (id) => (id === moduleId ? `\0${moduleId}` : undefined),
    load(id) {
      if (id !== `\0${moduleId}`) return undefined;
      const source = meteredRendererBytes();
      const memory = JSON.stringify({ ...rendererMemoryImport, initial: rendererStartPages(source), whole: rendererMaxPages, part: partRendererMaxPages });
      const address =
        this.meta.watchMode || !this.emitFile
          ? JSON.stringify(`data:application/wasm;base64,${Buffer.from(source).toString("base64")}`)
          : `import.meta.ROLLUP_FILE_URL_${this.emitFile({ type: "asset", name: "renderer.wasm", source })}`;
      return `export default ${address};\nexport const rendererMemory = ${memory};`;
    },
  };
}
