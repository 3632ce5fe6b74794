// The renderer of SVG pictures at the start: a stored state holding an SVG has it compiled
// while the start screen shows, even where the map's raster is kept and nothing is to be
// drawn; a stored state without one loads none of it.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { enterWorkspace, openPage, startSession, waitForRecord } from "./helpers.mjs";
import { colourPng, dataUrlOf, goodSvg } from "./pictures.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

/** The renderer's own files: its worker's script, its WebAssembly and the fonts it ships. */
const isRendererFile = (url) => /\/assets\/(svgRaster\.worker-[^/]*\.js|[^/]*\.wasm|[^/]*\.ttf)$/.test(url);

/** Keeps the renderer's files the page asks for, and marks the renderer's word that it is compiled. */
async function watchRenderer(page) {
  const requested = [];
  page.on("request", (request) => {
    if (isRendererFile(request.url())) requested.push(request.url().replace(/.*\/assets\//, ""));
  });
  await page.addInitScript(() => {
    window.__rendererReady = false;
    const Engine = window.Worker;
    window.Worker = class extends Engine {
      constructor(...args) {
        super(...args);
        this.addEventListener("message", ({ data }) => {
          if (data?.ready === true) window.__rendererReady = true;
        });
      }
    };
  });
  return requested;
}

/** Stores the map as a chosen one is stored: in the work state and, where asked, in its own entry. */
async function storeMap(page, dataUrl, { inEntry }) {
  const record = await waitForRecord(page);
  await page.evaluate(
    async ([record, dataUrl, inEntry]) => {
      if (inEntry) localStorage.setItem("brevolan-map-image", dataUrl);
      const db = await new Promise((resolve) => (indexedDB.open("brevolan-daten").onsuccess = (event) => resolve(event.target.result)));
      const tx = db.transaction("arbeitsstaende", "readwrite");
      tx.objectStore("arbeitsstaende").put({ ...record, mapImage: new Blob([dataUrl]) }, "aktueller-arbeitsstand");
      await new Promise((resolve) => (tx.oncomplete = resolve));
      db.close();
    },
    [record, dataUrl, inEntry],
  );
}

const mapDrawn = (page) =>
  page.waitForFunction(() => {
    const image = document.querySelector(".imported-map-image");
    return image?.complete && image.naturalWidth > 0;
  });

const keptRasters = (page) =>
  page.evaluate(async () => {
    const db = await new Promise((resolve) => (indexedDB.open("brevolan-raster").onsuccess = (event) => resolve(event.target.result)));
    const count = db.objectStoreNames.contains("raster") ? await new Promise((resolve) => (db.transaction("raster").objectStore("raster").count().onsuccess = (event) => resolve(event.target.result))) : 0;
    db.close();
    return count;
  });

for (const [where, inEntry] of [
  ["in its entry and the work state", true],
  ["in the work state alone", false],
]) {
  test(`a stored SVG map ${where}, its raster kept: the renderer is fetched and compiled in its worker while the start screen shows`, async () => {
    const { context, page } = await openPage(session);
    await storeMap(page, dataUrlOf({ type: "image/svg+xml", bytes: goodSvg }), { inEntry });
    // The first start draws the map and keeps its raster, so that the next has nothing to draw.
    await page.reload();
    await enterWorkspace(page);
    await mapDrawn(page);
    for (const end = Date.now() + 15_000; (await keptRasters(page)) === 0; ) {
      assert.ok(Date.now() < end, "the map's raster is kept");
      await page.waitForTimeout(50);
    }

    const requested = await watchRenderer(page);
    await page.reload();
    await page.waitForFunction(() => window.__rendererReady, null, { timeout: 30_000 });
    assert.ok(await page.locator(".start-screen").isVisible(), "still on the start screen");
    assert.ok(requested.some((file) => file.endsWith(".wasm")) && requested.some((file) => file.startsWith("svgRaster.worker-")) && requested.some((file) => file.endsWith(".ttf")), requested.join(", "));
    await enterWorkspace(page);
    await mapDrawn(page);
    await context.close();
  });
}

test("a stored PNG map: nothing of the renderer is fetched or started, on the start screen nor in the workspace", async () => {
  const { context, page } = await openPage(session);
  const png = dataUrlOf({ type: "image/png", bytes: colourPng(64, 48) });
  await storeMap(page, png, { inEntry: true });
  const requested = await watchRenderer(page);
  await page.reload();
  await page.locator(".start-screen").waitFor();
  await page.waitForLoadState("networkidle");
  await enterWorkspace(page);
  await mapDrawn(page);
  assert.equal(await page.locator(".imported-map-image").getAttribute("src"), png);
  // Nothing is awaited here: a second is the time anything started late is given to show.
  await page.waitForTimeout(1000);
  assert.deepEqual(requested, []);
  assert.equal(await page.evaluate(() => window.__rendererReady), false);
  await context.close();
});
