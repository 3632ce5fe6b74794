// SVG pictures, in Chromium: the time from a chosen 1 MB SVG map (an ordinary drawing of
// streets, houses and names) to the map drawn; and the time from the page's start to the
// workspace drawn with 300 vehicles on the map sharing one SVG sign, and with no SVG at all:
// once with "Brevolan" clicked as soon as it can be, and once from a click a second after the
// start screen, at a user's pace. The start with a stored 1 MB SVG map, its raster kept from
// the start before and not, against the same picture as PNG.
// Beside them, for GIS exports of 1, 3, 7 and 15 MB (BENCH_SIZES), the same engine's own
// drawing of the same file (a bare <img>, decoded and painted) and the program's time from
// chosen to drawn, with the renderer's worker warm and as the first SVG of a session.
// Run `npx vite build` first. With BENCH_BEFORE=<other dist/> the times of that build are
// taken in the same run, alternating with this one's. BENCH_RUNS sets the runs (5).
import { cpus, loadavg } from "node:os";
import { chromium } from "playwright-core";
import { serveDist } from "../scripts/serve-dist.mjs";
import { chromiumArgs } from "../tests/e2e/helpers.mjs";
import { largeWatchPool } from "../tests/e2e/large-pool.mjs";
import { gisExport, ordinarySvg } from "../tests/e2e/svg-pictures.mjs";
import { comparedBuilds, median, takeMap } from "./_pictures.mjs";

const runs = Number(process.env.BENCH_RUNS ?? 5);
const builds = comparedBuilds();

/** An ordinary map of about 1 MB: a street grid, 4,000 houses with classes, names along the streets. */
async function megabyteMap() {
  const base = await ordinarySvg(3000, 2000);
  const houses = Array.from({ length: 4000 }, (_, i) => `<rect class="haus" x="${(i * 37) % 2900}" y="${(i * 53) % 1900}" width="${12 + (i % 9)}" height="${10 + (i % 7)}" transform="rotate(${i % 30} ${(i * 37) % 2900} ${(i * 53) % 1900})"/>`);
  const streets = Array.from({ length: 400 }, (_, i) => `<path style="fill:none;stroke:#f5c242;stroke-width:${2 + (i % 4)}" d="M${(i * 71) % 3000} 0 C ${(i * 13) % 3000} 700 ${(i * 29) % 3000} 1300 ${(i * 47) % 3000} 2000"/>`);
  const names = Array.from({ length: 600 }, (_, i) => `<text class="name" x="${(i * 97) % 2900}" y="${20 + ((i * 61) % 1960)}">Straße ${i + 1}</text>`);
  let text = base.replace("</svg>", `<g>${streets.join("")}${houses.join("")}${names.join("")}</g></svg>`);
  while (text.length < 1_000_000) text = text.replace("</svg>", `<!-- ${"Füllung ".repeat(1000)} --></svg>`);
  return Buffer.from(text);
}

/** A sign as drawing programs write a tactical sign. */
const signSvg = Buffer.from(
  '<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40" viewBox="0 0 60 40"><rect x="2" y="2" width="56" height="36" fill="#fff" stroke="#c00" stroke-width="3"/><path d="M2 38 L58 2" stroke="#c00" stroke-width="3"/><text x="30" y="26" font-family="Arial" font-size="14" text-anchor="middle" fill="#c00">LF</text></svg>',
);

/** Stores a work state of 300 placed vehicles, each with the sign when one is given. */
async function storeVehicles(page, sign) {
  await page.locator(".start-screen").waitFor();
  await page.evaluate(async (sign) => {
    const request = (r) => new Promise((resolve, reject) => ((r.onsuccess = () => resolve(r.result)), (r.onerror = () => reject(r.error))));
    for (;;) {
      const db = await request(indexedDB.open("brevolan-daten"));
      const stored = db.objectStoreNames.contains("arbeitsstaende") ? await request(db.transaction("arbeitsstaende").objectStore("arbeitsstaende").get("aktueller-arbeitsstand")) : undefined;
      db.close();
      if (stored) break;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const pool = window.benchPool;
    const vehicles = pool.flatMap((station) => station.vehicles);
    if (sign) for (const vehicle of vehicles) vehicle.tacticalSignImage = sign;
    const db = await request(indexedDB.open("brevolan-daten"));
    const store = db.transaction("arbeitsstaende", "readwrite").objectStore("arbeitsstaende");
    const record = await request(store.get("aktueller-arbeitsstand"));
    const markers = vehicles.map((vehicle, i) => ({ id: vehicle.id, x: 40 + (i % 20) * 30, y: 40 + Math.floor(i / 20) * 30 }));
    const tx = db.transaction("arbeitsstaende", "readwrite");
    tx.objectStore("arbeitsstaende").put({ ...record, watchPool: pool, activeWatchIds: pool.map((s) => s.id), markers, incidentName: "Bench" }, "aktueller-arbeitsstand");
    await new Promise((resolve) => (tx.oncomplete = resolve));
    db.close();
  }, sign);
}

/**
 * The milliseconds to the workspace drawn with all 300 vehicles and their signs: from the
 * page's start with "Brevolan" clicked at once, or, given a pause, from a click that long
 * after the start screen.
 */
async function startWithVehicles(page, withSign, pause) {
  await page.reload();
  const button = page.getByRole("button", { name: "Brevolan" });
  if (!pause) await button.click();
  else await button.waitFor();
  return page.evaluate(
    async ([withSign, pause]) => {
      let clicked = 0;
      if (pause) {
        await new Promise((resolve) => setTimeout(resolve, pause));
        clicked = performance.now();
        [...document.querySelectorAll("button")].find((button) => button.textContent.includes("Brevolan")).click();
      }
      for (;;) {
        const markers = document.querySelectorAll(".map-marker");
        const signs = [...document.querySelectorAll(".marker-tactical-image")];
        if (markers.length >= 300 && (!withSign || (signs.length >= 300 && signs.every((image) => image.complete && image.naturalWidth > 0)))) {
          await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
          return performance.now() - clicked;
        }
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
    },
    [withSign, pause],
  );
}

const sizes = (process.env.BENCH_SIZES ?? "1,3,7,15").split(",").filter(Boolean).map(Number);

/** The SVG drawn by Chromium itself as a PNG of its own size. */
async function pngOf(svg) {
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: chromiumArgs });
  const page = await browser.newPage();
  const url = await page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/svg+xml;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    [canvas.width, canvas.height] = [image.naturalWidth, image.naturalHeight];
    canvas.getContext("2d").drawImage(image, 0, 0);
    return canvas.toDataURL("image/png");
  }, svg.toString("base64"));
  await browser.close();
  return url;
}

async function backToStart(page) {
  await page.locator(".map-settings-modal button", { hasText: "×" }).click();
  await page.getByTitle("Startseite").click();
  await page.locator(".start-screen").waitFor();
}

/** Stores the work state with the map given as a data URL, as the program stores a chosen map. */
async function storeMap(page, dataUrl) {
  await page.locator(".start-screen").waitFor();
  await page.evaluate(async (dataUrl) => {
    const request = (r) => new Promise((resolve, reject) => ((r.onsuccess = () => resolve(r.result)), (r.onerror = () => reject(r.error))));
    let record;
    for (;;) {
      const db = await request(indexedDB.open("brevolan-daten"));
      record = db.objectStoreNames.contains("arbeitsstaende") ? await request(db.transaction("arbeitsstaende").objectStore("arbeitsstaende").get("aktueller-arbeitsstand")) : undefined;
      db.close();
      if (record) break;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    localStorage.setItem("brevolan-map-image", dataUrl);
    const db = await request(indexedDB.open("brevolan-daten"));
    const tx = db.transaction("arbeitsstaende", "readwrite");
    tx.objectStore("arbeitsstaende").put({ ...record, mapImage: new Blob([dataUrl]), incidentName: "Bench" }, "aktueller-arbeitsstand");
    await new Promise((resolve) => (tx.oncomplete = resolve));
    db.close();
  }, dataUrl);
}

/** The milliseconds from the page's start to the workspace drawn with its stored map, "Brevolan" clicked at once. */
async function startWithMap(page) {
  const started = Date.now();
  await page.reload();
  await page.getByRole("button", { name: "Brevolan" }).click();
  await page.waitForFunction(() => {
    const image = document.querySelector(".imported-map-image");
    return image?.complete && image.naturalWidth > 0;
  }, null, { polling: "raf", timeout: 120_000 });
  return Date.now() - started;
}

/** Drops the rasters kept of stored maps, once the start before has kept its own. */
async function dropKeptRasters(page) {
  await page.evaluate(async () => {
    const request = (r) => new Promise((resolve, reject) => ((r.onsuccess = () => resolve(r.result)), (r.onerror = () => reject(r.error))));
    const db = await request(indexedDB.open("brevolan-raster"));
    while ((await request(db.transaction("raster").objectStore("raster").count())) === 0) await new Promise((resolve) => setTimeout(resolve, 50));
    await request(db.transaction("raster", "readwrite").objectStore("raster").clear());
    db.close();
  });
}

/** In the page: the milliseconds the engine takes to draw the SVG itself, as wide as the window. */
function engineDrawing(page, picture) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const start = performance.now();
    const image = new Image();
    image.style.cssText = "position:fixed;left:0;top:0;width:100vw;z-index:9999";
    image.src = URL.createObjectURL(new Blob([bytes], { type: "image/svg+xml" }));
    document.body.append(image);
    await image.decode();
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const took = performance.now() - start;
    image.remove();
    return took;
  }, picture.toString("base64"));
}

// The runs in their order, so that a stretch of load on the machine shows in both builds.
const summary = (values) => `${Math.round(median(values))} (${values.map(Math.round).join(", ")})`;

const map = await megabyteMap();
// The same map as PNG, drawn by the engine itself once at the start.
const pngMapUrl = await pngOf(map);
const signUrl = `data:image/svg+xml;base64,${signSvg.toString("base64")}`;
const servers = await Promise.all(builds.map(([, root]) => serveDist(root)));
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: chromiumArgs });
const results = builds.map(() => ({ map: [], signs: [], plain: [], pacedSigns: [], pacedPlain: [], gis: {}, svgStart: [], svgUnkeptStart: [], pngStart: [] }));
const gisMaps = sizes.map((size) => [size, gisExport(size)]);
try {
  for (let run = 0; run < runs; run++) {
    for (const [index] of builds.entries()) {
      const url = `http://127.0.0.1:${servers[index].address().port}/`;
      const open = async () => {
        const context = await browser.newContext({ viewport: { width: 1600, height: 1000 } });
        const page = await context.newPage();
        page.on("dialog", (dialog) => {
          console.error(`Meldung: ${dialog.message()}`);
          void dialog.accept();
        });
        await page.goto(url);
        await page.evaluate((pool) => (window.benchPool = pool), largeWatchPool(30));
        return { context, page };
      };
      let { context, page } = await open();
      results[index].map.push(await takeMap(page, map, "karte.svg", "image/svg+xml"));
      await context.close();
      // The start with a stored map: the 1 MB SVG map, its raster kept from the start before or
      // not, and the same picture as PNG.
      const svgMapUrl = `data:image/svg+xml;base64,${map.toString("base64")}`;
      for (const [key, dataUrl, kept] of [["svgStart", svgMapUrl, true], ["svgUnkeptStart", svgMapUrl, false], ["pngStart", pngMapUrl, true]]) {
        ({ context, page } = await open());
        await storeMap(page, dataUrl);
        await startWithMap(page);
        if (!kept) await dropKeptRasters(page);
        results[index][key].push(await startWithMap(page));
        await context.close();
      }
      for (const [size, file] of gisMaps) {
        const timed = (results[index].gis[size] ??= { engine: [], first: [], warm: [] });
        ({ context, page } = await open());
        timed.engine.push(await engineDrawing(page, file));
        timed.first.push(await takeMap(page, file, "gis.svg", "image/svg+xml"));
        await context.close();
        // A warm worker: a sign drawn first as the map, then back on the start screen.
        ({ context, page } = await open());
        await takeMap(page, signSvg, "zeichen.svg", "image/svg+xml");
        await backToStart(page);
        timed.warm.push(await takeMap(page, file, "gis.svg", "image/svg+xml"));
        await context.close();
      }
      for (const [key, sign, pause] of [["signs", signUrl, 0], ["plain", undefined, 0], ["pacedSigns", signUrl, 1000], ["pacedPlain", undefined, 1000]]) {
        ({ context, page } = await open());
        await storeVehicles(page, sign);
        await page.waitForTimeout(300);
        await page.evaluate((pool) => (window.benchPool = pool), largeWatchPool(30));
        results[index][key].push(await startWithVehicles(page, Boolean(sign), pause));
        await context.close();
      }
    }
  }
} finally {
  await browser.close();
  for (const server of servers) server.close();
}
console.log(`${cpus().length} cores, load ${loadavg().map((l) => l.toFixed(1)).join(" ")}; ${runs} runs, medians in ms`);
for (const [index, [name]] of builds.entries()) {
  const r = results[index];
  for (const [size] of gisMaps) {
    const { engine, first, warm } = r.gis[size];
    console.log(`${name}: GIS export ${size} MB: engine ${summary(engine)}; program, first SVG ${summary(first)} (${(median(first) / median(engine)).toFixed(1)}×); warm worker ${summary(warm)} (${(median(warm) / median(engine)).toFixed(1)}×)`);
  }
  console.log(`${name}: start with the stored 1 MB SVG map ${summary(r.svgStart)}, with it as PNG ${summary(r.pngStart)} (${(median(r.svgStart) / median(r.pngStart)).toFixed(2)}×); its raster not kept ${summary(r.svgUnkeptStart)} (${(median(r.svgUnkeptStart) / median(r.pngStart)).toFixed(2)}×)`);
  console.log(`${name}:\n  1 MB SVG map chosen → drawn ${summary(r.map)}\n  start → workspace with 300 vehicles sharing one SVG sign ${summary(r.signs)}\n  start → workspace with 300 vehicles, no SVG ${summary(r.plain)}\n  a user's click → workspace with 300 vehicles sharing one SVG sign ${summary(r.pacedSigns)}\n  a user's click → workspace with 300 vehicles, no SVG ${summary(r.pacedPlain)}`);
}
