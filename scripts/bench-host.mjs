// Host benchmark: start time to the interface's first drawing, resident memory with the
// interface open, size of the executable and the time to serve each asset; the same
// dist/ in a Chromium --app window is measured the same way in the same run.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" node scripts/bench-host.mjs [runs]
//
// Needs `make host` first (build/brevolan, build/tests/host/brevolan_probe_app and
// build/tests/host/serve_assets_bench).
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
const build = path.join(root, "build");
const probe = path.join(build, "tests/host/brevolan_probe_app");
const runs = Number(process.argv[2] ?? 5);
const chromium = "/usr/bin/chromium";

// Runs in the page: waits until the interface has mounted, lets two frames pass (the
// first drawing is on screen), then reports the time and the resource timings.
const pageProbe = (send) => `(() => {
  const done = () => {
    const nav = performance.getEntriesByType("navigation")[0];
    const assets = [
      ...(nav ? [{ name: "index.html", ms: nav.responseEnd - nav.requestStart }] : []),
      ...performance.getEntriesByType("resource").map((e) => ({ name: e.name.split("/").pop(), ms: e.responseEnd - e.requestStart })),
    ];
    ${send}({ step: "painted", at: Date.now(), assets });
  };
  const wait = () => {
    const root = document.getElementById("root");
    if (root && root.childElementCount > 0) requestAnimationFrame(() => requestAnimationFrame(done));
    else requestAnimationFrame(wait);
  };
  wait();
})();`;

// Resident, proportional (shared pages divided among their users) and private memory.
function memoryKiB(pid) {
  const out = { rss: 0, pss: 0, priv: 0 };
  try {
    for (const line of fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").split("\n")) {
      const [key, value] = line.split(/:\s+/);
      if (key === "Rss") out.rss = parseInt(value);
      if (key === "Pss") out.pss = parseInt(value);
      if (key === "Private_Clean" || key === "Private_Dirty") out.priv += parseInt(value);
    }
  } catch {}
  return out;
}

function descendants(pid) {
  const parents = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!parents.has(ppid)) parents.set(ppid, []);
      parents.get(ppid).push(Number(entry));
    } catch {}
  }
  const out = [];
  const walk = (p) => (parents.get(p) ?? []).forEach((c) => (out.push(c), walk(c)));
  walk(pid);
  return out;
}

function memory(pid) {
  const own = memoryKiB(pid);
  const others = descendants(pid).map(memoryKiB).reduce((sum, m) => sum + m.rss, 0);
  return { ownMiB: own.rss / 1024, ownPssMiB: own.pss / 1024, ownPrivateMiB: own.priv / 1024, othersMiB: others / 1024 };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function measure(start) {
  const { child, painted } = start();
  const exited = new Promise((resolve) => child.on("exit", resolve));
  const report = await Promise.race([painted, sleep(30000).then(() => null)]);
  await sleep(1500);
  const mem = memory(child.pid);
  child.kill("SIGKILL");
  for (const p of descendants(child.pid)) try { process.kill(p, "SIGKILL"); } catch {}
  await exited;
  return report && { ...report, ...mem };
}

function startHost() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "brevolan-bench-"));
  const script = path.join(home, "probe.js");
  fs.writeFileSync(script, pageProbe("((o) => window.webkit.messageHandlers.brevolanProbe.postMessage(JSON.stringify(o)))"));
  const t0 = Date.now();
  const child = spawn(probe, [], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, "data"), XDG_CACHE_HOME: path.join(home, "cache"), BREVOLAN_PROBE_SCRIPT: script },
    stdio: ["ignore", "pipe", "ignore"],
  });
  const painted = new Promise((resolve) => {
    let buffer = "";
    child.stdout.on("data", (chunk) => {
      buffer += chunk;
      for (const line of buffer.split("\n").slice(0, -1)) {
        try {
          const m = JSON.parse(line);
          if (m.step === "painted") resolve({ startMs: m.at - t0, assets: m.assets });
        } catch {}
      }
      buffer = buffer.slice(buffer.lastIndexOf("\n") + 1);
    });
  });
  return { child, painted };
}

// dist/ over loopback, with the same page probe reporting back to the server.
async function distServer() {
  let onReport = () => {};
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
  const server = http.createServer((req, res) => {
    if (req.method === "POST") {
      let body = "";
      req.on("data", (c) => (body += c));
      req.on("end", () => (res.end(), onReport(JSON.parse(body))));
      return;
    }
    const file = path.join(root, "dist", req.url === "/" ? "index.html" : req.url.split("?")[0]);
    if (!fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    let bytes = fs.readFileSync(file);
    if (file.endsWith(".html")) {
      const inject = `<script>${pageProbe("((o) => fetch('/report', { method: 'POST', body: JSON.stringify(o) }))")}</script>`;
      bytes = Buffer.from(bytes.toString("utf8").replace("</head>", `${inject}</head>`));
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
    res.end(bytes);
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return { server, url: `http://127.0.0.1:${server.address().port}/`, expect: (fn) => (onReport = fn) };
}

function startChromium(dist) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "brevolan-bench-chromium-"));
  const t0 = Date.now();
  const painted = new Promise((resolve) => dist.expect((m) => resolve({ startMs: m.at - t0, assets: m.assets })));
  const child = spawn(chromium, [
    `--app=${dist.url}`, `--user-data-dir=${profile}`, "--no-sandbox", "--disable-gpu", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--window-size=1440,900",
  ], { stdio: "ignore" });
  return { child, painted };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const fmt = (x) => x.toFixed(1);

function summarise(name, results) {
  const ok = results.filter(Boolean);
  const assets = {};
  for (const r of ok) for (const a of r.assets) (assets[a.name] ??= []).push(a.ms);
  return {
    name,
    runs: ok.length,
    startMs: fmt(median(ok.map((r) => r.startMs))),
    processMiB: fmt(median(ok.map((r) => r.ownMiB))),
    processPssMiB: fmt(median(ok.map((r) => r.ownPssMiB))),
    processPrivateMiB: fmt(median(ok.map((r) => r.ownPrivateMiB))),
    childProcessesMiB: fmt(median(ok.map((r) => r.othersMiB))),
    assetMs: Object.fromEntries(Object.entries(assets).map(([k, v]) => [k, fmt(median(v))])),
  };
}

const host = [];
const browser = [];
const dist = await distServer();
for (let i = 0; i < runs; i++) {
  host.push(await measure(startHost));
  browser.push(await measure(() => startChromium(dist)));
}
dist.server.close();

const exe = path.join(build, "brevolan");
const stripped = path.join(os.tmpdir(), "brevolan-stripped");
execFileSync("strip", ["-o", stripped, exe]);
const serving = execFileSync(path.join(build, "tests/host/serve_assets_bench"), { encoding: "utf8" })
  .trim().split("\n").map((l) => JSON.parse(l));

console.log(JSON.stringify({
  host: summarise("brevolan (WebKitGTK)", host),
  chromium: summarise("chromium --app", browser),
  executableKiB: { asBuilt: Math.round(fs.statSync(exe).size / 1024), stripped: Math.round(fs.statSync(stripped).size / 1024) },
  hostServeMicroseconds: serving,
}, null, 2));
