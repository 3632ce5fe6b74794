// Taking a map picture: the time from the chosen file to the map drawn, for a 15 MB PNG of
// 35 million pixels (a map scanned from A0 at 150 dpi), the time its check takes in the worker
// beside the engine's decode, and the memory of the page's process with pictures of 35 and
// 40 million pixels shown as the map, in Chromium.
// Run `npx vite build` first. With BENCH_BEFORE=<other dist/> the times of that build are
// taken in the same run, alternating with this one's. BENCH_RUNS sets the runs (4).
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { serveDist } from "../scripts/serve-dist.mjs";
import { chromiumArgs } from "../tests/e2e/helpers.mjs";
import { plainPng, pngOf } from "../tests/e2e/pictures.mjs";
import { comparedBuilds, median, takeMap as takeMapPicture } from "./_pictures.mjs";

const runs = Number(process.env.BENCH_RUNS ?? 4);
const builds = comparedBuilds();

/** An RGB map of 4967 × 7022 pixels; two rows in fifteen are noise, so the file comes to about 15 MB. */
function fifteenMegabyteMap() {
  const [width, height] = [4967, 7022];
  const row = 1 + width * 3;
  const raw = Buffer.alloc(row * height);
  let seed = 11;
  for (let y = 0; y < height; y++) {
    const noisy = y % 15 < 2;
    for (let i = 1; i < row; i++) raw[y * row + i] = noisy ? (seed = (seed * 16807) % 2147483647) & 255 : (i * 3 + y) & 255;
  }
  return pngOf(width, height, raw, { colour: 2 }, 1 << 20);
}

/** Chooses the picture as the map and gives the milliseconds until it is drawn whole. */
function takeMap(page, picture) {
  page.on("dialog", (dialog) => {
    console.error(`Meldung: ${dialog.message()}`);
    void dialog.accept();
  });
  page.on("crash", () => console.error("Seite abgestürzt"));
  return takeMapPicture(page, picture, "karte.png", "image/png");
}

/**
 * Takes the map once more under a trace, and gives the milliseconds the worker's thread was
 * busy, and from its first task to its last: the check of the map's image data, which runs
 * beside the engine's own work.
 */
async function checkInWorker(page, picture) {
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  const collect = ({ value }) => events.push(...value);
  cdp.on("Tracing.dataCollected", collect);
  const complete = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
  await cdp.send("Tracing.start", { traceConfig: { includedCategories: ["disabled-by-default-devtools.timeline", "blink.user_timing", "__metadata"] }, transferMode: "ReportEvents" });
  const ms = await takeMap(page, picture);
  await cdp.send("Tracing.end");
  await complete;
  const workerThreads = new Set(events.filter((e) => e.name === "thread_name" && e.args.name === "DedicatedWorker thread").map((e) => `${e.pid}:${e.tid}`));
  const [chosen, shown] = ["karte-gewählt", "karte-gezeigt"].map((mark) => events.find((e) => e.name === mark).ts);
  const tasks = events.filter((e) => e.name === "RunTask" && workerThreads.has(`${e.pid}:${e.tid}`) && e.ts >= chosen && e.ts < shown);
  const busy = tasks.reduce((sum, e) => sum + e.dur / 1000, 0);
  const span = tasks.length ? (Math.max(...tasks.map((e) => e.ts + e.dur)) - Math.min(...tasks.map((e) => e.ts))) / 1000 : 0;
  return { ms, busy, span };
}

/** Resident memory (MiB) of this profile's processes of one type, summed. */
function residentMiB(profile, type) {
  let pids = [];
  try {
    pids = execFileSync("pgrep", ["-f", "--", `--type=${type}.*${profile}|${profile}.*--type=${type}`], { encoding: "utf8" }).split("\n").filter(Boolean);
  } catch {}
  let kib = 0;
  for (const pid of pids) {
    try {
      kib += Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0);
    } catch {}
  }
  return Math.round(kib / 1024);
}

// The runs in their order, so that a stretch of load on the machine shows in both builds.
const summary = (values) => `median ${median(values).toFixed(0)} ms (${values.map((v) => v.toFixed(0)).join(", ")})`;
const load = () => `Last ${loadavg().map((l) => l.toFixed(1)).join(" ")}`;

console.log(`${cpus().length} Kerne, ${load()}`);
const map = fifteenMegabyteMap();
console.log(`Karte: 4967 × 7022 Bildpunkte, ${(map.length / 1e6).toFixed(2)} MB`);

const servers = await Promise.all(builds.map(([, root]) => serveDist(root)));
const times = builds.map(() => []);
for (let run = 0; run < runs; run++) {
  for (const [index, server] of servers.entries()) {
    // A browser of its own each time, so that no run inherits the memory of the one before.
    const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: chromiumArgs });
    const context = await browser.newContext({ viewport: { width: 1600, height: 1000 } });
    // The key-value store cannot hold a map of 15 MB; its message box is not part of the time.
    await context.addInitScript(() => (window.alert = () => {}));
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    times[index].push(await takeMap(page, map));
    await browser.close();
  }
}
for (const [index, [name]] of builds.entries()) console.log(`Karte übernehmen, ${name}: ${summary(times[index])}`);
if (times.length === 2) console.log(`Verhältnis der Mediane: ${(median(times[0]) / median(times[1])).toFixed(2)}; danach ${load()}`);
{
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: chromiumArgs });
  const context = await browser.newContext({ viewport: { width: 1600, height: 1000 } });
  await context.addInitScript(() => (window.alert = () => {}));
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${servers[0].address().port}/`);
  const { ms, busy, span } = await checkInWorker(page, map);
  console.log(`Prüfung im Worker, this build: ${busy.toFixed(0)} ms Arbeit in ${span.toFixed(0)} ms, neben dem Übernehmen in ${ms.toFixed(0)} ms (mit Aufzeichnung)`);
  await browser.close();
}

// Memory: a profile of its own, so that its processes are found by their command line.
for (const [width, height] of [[4967, 7022], [5000, 8000]]) {
  const profile = mkdtempSync(join(tmpdir(), "brevolan-bench-pictures-"));
  const context = await chromium.launchPersistentContext(profile, { executablePath: "/usr/bin/chromium", headless: true, args: chromiumArgs, viewport: { width: 1600, height: 1000 } });
  await context.addInitScript(() => (window.alert = () => {}));
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(`http://127.0.0.1:${servers[0].address().port}/`);
  const before = residentMiB(profile, "renderer");
  const ms = await takeMap(page, await plainPng(width, height));
  let peak = 0;
  let gpu = 0;
  for (let i = 0; i < 20; i++) {
    peak = Math.max(peak, residentMiB(profile, "renderer"));
    gpu = Math.max(gpu, residentMiB(profile, "gpu-process"));
    await page.waitForTimeout(200);
  }
  console.log(`${((width * height) / 1e6).toFixed(0)} Mio. Bildpunkte als Karte: Seitenprozess ${before} → ${peak} MiB (GPU-Prozess ${gpu} MiB), gezeigt nach ${ms.toFixed(0)} ms`);
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
for (const server of servers) server.close();
