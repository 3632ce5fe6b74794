// The external work-state file's road through the real Linux host: the page hands a text of
// the size a long exercise makes (2,000 journal entries × 500 units by default) to
// `write_text_file`, and a ticker in the page notes the longest time the page's thread was
// held (the engine has no long-task entries). `--whole` hands the text over as one string.
//
//   node bench/host-file.mjs [--whole] [probe executable]
//
// The probe executable is the test build of the host (`make host`: build/tests/host/brevolan_probe).
// BENCH_ENTRIES and BENCH_RUNS change the journal's length (2,000) and the number of writes (5).
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const whole = process.argv.includes("--whole");
const probe = process.argv.slice(2).find((a) => !a.startsWith("--")) ??
  fileURLToPath(new URL("../build/tests/host/brevolan_probe", import.meta.url));
if (!existsSync(probe)) {
  console.log(`skipped: no test build of the host at ${probe} (make host)`);
  process.exit(0);
}
if (!process.env.DISPLAY) {
  const args = ["-a", "-s", "-screen 0 1920x1080x24", process.execPath, ...process.argv.slice(1)];
  process.exit(spawnSync("xvfb-run", args, { stdio: "inherit" }).status ?? 1);
}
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

const home = mkdtempSync(join(tmpdir(), "bench-host-file-"));
cfg.path = join(home, "arbeitsstand.brevlo.json");
const script = join(home, "probe.js");
writeFileSync(script, `(async () => {
  const report = (o) => window.webkit.messageHandlers.brevolanProbe.postMessage(JSON.stringify(o));
  const cfg = ${JSON.stringify(cfg)};
  const settle = (p) => p.then((value) => ({ ok: true, value }), (error) => ({ ok: false, error }));
  try { ${body} } catch (e) { report({ step: "error", error: String(e && e.stack || e) }); }
})();`);

const host = spawn(probe, [], {
  env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache"), XDG_CONFIG_HOME: join(home, "config"), BREVOLAN_PROBE_SCRIPT: script },
  stdio: ["ignore", "pipe", "inherit"],
});
const runs = [];
let idle;
let buffer = "";
await new Promise((resolve, reject) => {
  host.stdout.on("data", (chunk) => {
    buffer += chunk;
    for (let nl; (nl = buffer.indexOf("\n")) >= 0; buffer = buffer.slice(nl + 1)) {
      let message;
      try {
        message = JSON.parse(buffer.slice(0, nl));
      } catch {
        continue;
      }
      if (message.step === "run") runs.push(message);
      if (message.step === "idle") idle = message.longest;
      if (message.step === "error") reject(new Error(message.error));
      if (message.step === "end") resolve();
    }
  });
  host.on("exit", () => reject(new Error("the host ended early")));
});
host.kill("SIGKILL");
const size = statSync(cfg.path).size;
const list = (values) => values.map((v) => v.toFixed(0)).join(", ");
console.log(`${cfg.entries} entries × ${cfg.units} units, ${(size / 1e6).toFixed(1)} MB, handed over ${whole ? "as one string" : "in pieces"} (${runs.length} runs):`);
console.log(`  idle for 3 s: longest hold ${idle.toFixed(0)} ms`);
console.log(`  written after ${list(runs.map((r) => r.ms))} ms; longest hold of the page's thread ${list(runs.map((r) => r.longest))} ms; ${runs.every((r) => r.answer.ok) ? "every write answered" : "failed: " + JSON.stringify(runs.find((r) => !r.answer.ok).answer)}`);
rmSync(home, { recursive: true, force: true });
