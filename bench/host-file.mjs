// The external work-state file's road through the real Linux host: the page hands a text of
// the size a long exercise makes (2,000 journal entries × 500 units by default) to
// `write_text_file`, and a ticker in the page notes the longest time the page's thread was
// held (the engine has no long-task entries). `--whole` hands the text over as one string.
//
//   node bench/host-file.mjs [--whole] [probe executable]
//
// The probe executable is the test build of the host (`make host`: build/tests/host/brevolan_probe).
// BENCH_ENTRIES and BENCH_RUNS change the journal's length (2,000) and the number of writes (5).
import { rmSync, statSync } from "node:fs";
import { join } from "node:path";
import { makeHome, probeOrSkip, startProbe } from "./_host.mjs";

const whole = process.argv.includes("--whole");
const probe = probeOrSkip();
const cfg = { entries: Number(process.env.BENCH_ENTRIES ?? 2000), units: 500, runs: Number(process.env.BENCH_RUNS ?? 5), whole };

const body = `
  if (location.protocol !== "brevolan:") return;
  const entry = (i) => JSON.stringify({
    id: "lage-auto-" + i, at: new Date(1767258000000 + i * 60000).toISOString(), text: "„Einheit " + i + "“ verschoben",
    snapshot: { markers: Array.from({ length: cfg.units }, (_, n) => ({ id: "fahrzeug-" + n, x: n * 1.5 + i, y: n / 3, label: "HLF " + n })) },
  }, null, 2).replaceAll("\\n", "\\n    ");
  const pieces = ["{\\n  \\"lageEntries\\": "];
  for (let i = 0; i < cfg.entries; i++) pieces.push(i === 0 ? "[\\n    " : ",\\n    ", entry(i));
  pieces.push("\\n  ]\\n}");
  let last = performance.now();
  let longest = 0;
  setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - last - 10);
    last = now;
  }, 10);
  // What the ticker sees with nothing to do: the machine's own noise.
  await new Promise((resolve) => setTimeout(resolve, 500));
  longest = 0;
  await new Promise((resolve) => setTimeout(resolve, 3000));
  report({ step: "idle", longest });
  for (let run = 0; run < cfg.runs; run++) {
    await new Promise((resolve) => setTimeout(resolve, 500));
    longest = 0;
    last = performance.now();
    const start = performance.now();
    const content = cfg.whole ? pieces.join("") : pieces;
    const answer = await settle(window.brevolanHost.invoke("write_text_file", { path: cfg.path, content }));
    report({ step: "run", ms: performance.now() - start, longest, answer });
  }
  report({ step: "end" });`;

const home = makeHome("host-file");
cfg.path = join(home, "arbeitsstand.brevlo.json");
const host = startProbe(probe, home, { cfg, body });
try {
  await host.next("end", 30_000 + cfg.runs * 120_000);
  const runs = host.reports("run");
  const idle = host.reports("idle")[0].longest;
  const size = statSync(cfg.path).size;
  const list = (values) => values.map((v) => v.toFixed(0)).join(", ");
  console.log(`${cfg.entries} entries × ${cfg.units} units, ${(size / 1e6).toFixed(1)} MB, handed over ${whole ? "as one string" : "in pieces"} (${runs.length} runs):`);
  console.log(`  idle for 3 s: longest hold ${idle.toFixed(0)} ms`);
  console.log(`  written after ${list(runs.map((r) => r.ms))} ms; longest hold of the page's thread ${list(runs.map((r) => r.longest))} ms; ${runs.every((r) => r.answer.ok) ? "every write answered" : "failed: " + JSON.stringify(runs.find((r) => !r.answer.ok).answer)}`);
} finally {
  await host.stop();
  rmSync(home, { recursive: true, force: true });
}
