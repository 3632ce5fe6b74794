// Taking a map picture: the time from the chosen file to the map drawn, for a 15 MB PNG of
// 35 million pixels (a map scanned from A0 at 150 dpi), and the memory of the page's process
// with pictures of 35 and 40 million pixels shown as the map, in Chromium.
// Run `npx vite build` first. With BENCH_BEFORE=<other dist/> the times of that build are
// taken in the same run, alternating with this one's. BENCH_RUNS sets the runs (4).
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serveDist } from "../scripts/serve-dist.mjs";
import { chromiumArgs } from "../tests/e2e/helpers.mjs";
import { plainPng, pngOf } from "../tests/e2e/pictures.mjs";

const here = fileURLToPath(new URL("../dist", import.meta.url));
if (!existsSync(join(here, "index.html"))) {
  console.error("dist/ fehlt: zuerst `npx vite build` ausführen");
  process.exit(1);
}
const runs = Number(process.env.BENCH_RUNS ?? 4);
const builds = [["this build", here], ...(process.env.BENCH_BEFORE ? [["before", process.env.BENCH_BEFORE]] : [])];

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

/** In the page: chooses the picture as the map and gives the milliseconds until it is drawn whole. */
async function takeMap(page, picture) {
  page.on("dialog", (dialog) => {
    console.error(`Meldung: ${dialog.message()}`);
    void dialog.accept();
  });
  page.on("crash", () => console.error("Seite abgestürzt"));
  await page.locator(".start-screen").waitFor();
  await page.evaluate((base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    window.benchFile = new File([bytes], "karte.png", { type: "image/png" });
  }, picture.toString("base64"));
  return page.evaluate(async () => {
    const input = document.querySelector('input[aria-label="Karte wählen"]');
    const files = new DataTransfer();
    files.items.add(window.benchFile);
    const start = performance.now();
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
    for (;;) {
      const image = document.querySelector(".imported-map-image");
      if (image?.complete && image.naturalWidth > 0) {
        await image.decode();
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        return performance.now() - start;
      }
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
  });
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

const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms (${sorted.map((v) => v.toFixed(0)).join(", ")})`;
};

console.log(`${cpus().length} Kerne, Last ${loadavg().map((l) => l.toFixed(1)).join(" ")}`);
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
