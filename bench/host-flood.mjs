// The real Linux host under a flood of calls in pieces: the page opens 400 calls of
// `write_text_file`, each stopping after its first piece of 1 MiB as a page that went away
// in the middle of a save would, and never finishes them. Notes the resident memory of the
// host and of the web view's page process before the flood, right after it and while the
// host keeps the calls open, and how many calls the host refused.
//
//   node bench/host-flood.mjs [probe executable]
//
// BENCH_CALLS (400) and BENCH_HOLD_S (65, the time memory is followed after the flood).
import { loadavg } from "node:os";
import { join } from "node:path";
import { rmSync } from "node:fs";
import { makeHome, pageProcesses, probeOrSkip, residentMiB, startProbe } from "./_host.mjs";

const probe = probeOrSkip();
const calls = Number(process.env.BENCH_CALLS ?? 400);
const holdS = Number(process.env.BENCH_HOLD_S ?? 65);

const home = makeHome("flood");
const host = startProbe(probe, home, {
  cfg: { folder: join(home, "flut"), calls },
  body: `
    const text = (result) => result.ok ? "ok" : String(result.error);
    const halted = () => {
      const content = [];
      content[Symbol.iterator] = function* () { yield piece; throw new Error("abgebrochen"); };
      return content;
    };
    const piece = "x".repeat(1 << 20);
    report({ step: "ready" });
    await new Promise((r) => setTimeout(r, 1500));
    const results = [];
    for (let i = 0; i < cfg.calls; i++) {
      results.push(text(await settle(window.brevolanHost.invoke("write_text_file", { path: cfg.folder + "/halb-" + i, content: halted() }))));
    }
    const counts = {};
    for (const r of results) counts[r] = (counts[r] ?? 0) + 1;
    report({ step: "flooded", counts });`,
});
try {
  await host.next("ready");
  const memory = () => {
    const pages = pageProcesses(host).map(residentMiB).reduce((a, b) => a + b, 0);
    return `host ${residentMiB(host.child.pid).toFixed(0)} MiB, page ${pages.toFixed(0)} MiB`;
  };
  const before = memory();
  const started = performance.now();
  const { counts } = await host.next("flooded", 120_000);
  const floodMs = performance.now() - started;
  const after = [`right after: ${memory()}`];
  for (const at of [10, 30, holdS].filter((s, i, all) => s <= holdS && all.indexOf(s) === i)) {
    await new Promise((r) => setTimeout(r, Math.max(0, started + floodMs + at * 1000 - performance.now())));
    after.push(`after ${at} s: ${memory()}`);
  }
  const answers = Object.entries(counts).map(([what, n]) => `${n} × ${what}`).join(", ");
  console.log(`${calls} calls stopped after a piece of 1 MiB (load ${loadavg().map((v) => v.toFixed(2)).join(", ")}): answers ${answers}, flood took ${(floodMs / 1000).toFixed(1)} s`);
  console.log(`  resident memory before: ${before}; ${after.join("; ")}`);
} finally {
  await host.stop();
  rmSync(home, { recursive: true, force: true });
}
