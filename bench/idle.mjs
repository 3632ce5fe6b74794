// The workspace left idle with its clock running, in headless Chromium against the built page:
// the CPU time of the whole browser (all the processes the driver started) over 10 s, once the first drawing has
// settled, in % of one core (100 = one core for one second). Builds side by side, run after run:
//   node bench/idle.mjs [--runs 3] [name=dist-folder …]
import { readdirSync, readFileSync } from "node:fs";
import { loadavg } from "node:os";
import { resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { enterWorkspace, openPage, startSession, statusLine } from "../tests/e2e/helpers.mjs";

const { values: options, positionals } = parseArgs({ allowPositionals: true, options: { runs: { type: "string", default: "3" } } });
const builds = (positionals.length ? positionals : [`dist=${fileURLToPath(new URL("../dist", import.meta.url))}`]).map((arg) => {
  const [name, folder] = arg.includes("=") ? arg.split("=") : [arg, arg];
  return { name, root: resolve(folder) };
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** CPU ticks (1/100 s) of this process's descendants: the browser that the driver started. */
function browserTicks() {
  const children = new Map();
  const ticks = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
      children.set(Number(fields[1]), [...(children.get(Number(fields[1])) ?? []), Number(entry)]);
    } catch {}
  }
  const sum = (pid) => (ticks.get(pid) ?? 0) + (children.get(pid) ?? []).reduce((s, child) => s + sum(child), 0);
  return sum(process.pid) - ticks.get(process.pid);
}

async function idleCpu(root) {
  const session = await startSession(root);
  try {
    const { page } = await openPage(session);
    await enterWorkspace(page);
    await statusLine(page).filter({ hasText: /^Automatisch/ }).waitFor();
    await sleep(8000);
    const before = browserTicks();
    await sleep(10_000);
    return browserTicks() - before;
  } finally {
    await session.close();
  }
}

const results = builds.map(() => []);
for (let run = 0; run < Number(options.runs); run++) {
  for (const [i, build] of builds.entries()) {
    const load = loadavg()[0];
    results[i].push(await idleCpu(build.root));
    console.log(`run ${run + 1} ${build.name.padEnd(8)} load ${load.toFixed(1).padStart(4)} | idle workspace ${(results[i].at(-1) / 10).toFixed(1)} % of a core`);
  }
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (const [i, build] of builds.entries()) console.log(`median ${build.name.padEnd(8)} ${(median(results[i]) / 10).toFixed(1)} %`);
