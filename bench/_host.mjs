// What the benchmarks in the real Linux host share: finding the test build, an X server of
// their own, starting the host with a page script and reading what the script reports.
import { execFileSync, spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const testBuild = (name) => fileURLToPath(new URL(`../build/tests/host/${name}`, import.meta.url));
export const xwin = (...args) => execFileSync(testBuild("xwin"), args, { encoding: "utf8" });

/**
 * The probe executable given on the command line, or this tree's test build (`make host`).
 * Without it, or without the named tools of this tree's test build, the benchmark says so
 * and ends; without a display it runs itself again under an X server of its own.
 */
export function probeOrSkip(...tools) {
  const probe = process.argv.slice(2).find((a) => !a.startsWith("--")) ?? testBuild("brevolan_probe");
  for (const needed of [probe, ...tools.map(testBuild)]) {
    if (existsSync(needed)) continue;
    console.log(`skipped: no test build of the host at ${needed} (make host)`);
    process.exit(0);
  }
  runUnderDisplay();
  return probe;
}

/** Without a display, runs this benchmark again under an X server of its own and ends with it. */
export function runUnderDisplay() {
  if (process.env.DISPLAY) return;
  const args = ["-a", "-s", "-screen 0 1920x1080x24", process.execPath, ...process.argv.slice(1)];
  process.exit(spawnSync("xvfb-run", args, { stdio: "inherit" }).status ?? 1);
}

export const makeHome = (name) => mkdtempSync(join(tmpdir(), `bench-${name}-`));

/**
 * Starts the host on `home` as its user's data; `body` runs in the page with `report(object)`,
 * `settle(promise)` and `cfg`. The host leads a process group with its web processes.
 */
export function startProbe(probe, home, { body = "", cfg = {}, env = {} } = {}) {
  const script = join(home, `probe-${Math.random().toString(36).slice(2)}.js`);
  writeFileSync(script, `(async () => {
    const report = (o) => window.webkit.messageHandlers.brevolanProbe.postMessage(JSON.stringify(o));
    const cfg = ${JSON.stringify(cfg)};
    const settle = (p) => p.then((value) => ({ ok: true, value }), (error) => ({ ok: false, error }));
    try { ${body} } catch (e) { report({ step: "error", error: String(e && e.stack || e) }); }
  })();`);
  const child = spawn(probe, [], {
    env: {
      ...process.env, HOME: home, XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache"),
      XDG_CONFIG_HOME: join(home, "config"), BREVOLAN_PROBE_SCRIPT: script, ...env,
    },
    stdio: ["ignore", "pipe", "ignore"],
    detached: true,
  });
  const messages = [];
  let buffer = "";
  child.stdout.on("data", (chunk) => {
    buffer += chunk;
    for (let nl; (nl = buffer.indexOf("\n")) >= 0; buffer = buffer.slice(nl + 1)) {
      try {
        messages.push(JSON.parse(buffer.slice(0, nl)));
      } catch {}
    }
  });
  const started = performance.now();
  const exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal, ms: performance.now() - started })));
  return {
    child,
    exited,
    seen: (step) => messages.some((m) => m.step === step),
    reports: (step) => messages.filter((m) => m.step === step),
    /** The first report of `step`; fails when the host ends, the page reports an error or time runs out. */
    async next(step, timeoutMs = 30_000) {
      let ended = false;
      exited.then(() => (ended = true));
      for (const end = performance.now() + timeoutMs; ; await new Promise((r) => setTimeout(r, 20))) {
        const found = messages.find((m) => m.step === step || m.step === "error");
        if (found?.step === "error") throw new Error(found.error);
        if (found) return found;
        if (ended) throw new Error(`the host ended before "${step}"`);
        if (performance.now() > end) throw new Error(`no "${step}" within ${timeoutMs} ms`);
      }
    },
    /** Ends the host with its web processes, and waits until it has gone. */
    async stop() {
      try {
        process.kill(-child.pid, "SIGKILL");
      } catch {}
      await exited;
    },
  };
}

/** The web view's page processes of a host, in its process group. */
export function pageProcesses(host) {
  const found = spawnSync("pgrep", ["-g", String(host.child.pid), "-f", "WebKitWebProcess"], { encoding: "utf8" });
  return found.stdout.split("\n").filter(Boolean).map(Number);
}

/** A process's resident memory in MiB, or NaN once it has gone. */
export function residentMiB(pid) {
  try {
    return Number(/VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]) / 1024;
  } catch {
    return NaN;
  }
}
