// A map picture far larger than shown is drawn from a copy at about the size shown, made once
// the zoom rests, so that thin outlines and labels do not fall apart into streaks.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { openPage, startSession } from "./helpers.mjs";
import { zoomTo } from "./map-helpers.mjs";
import { difference, drawnMap, engineDrawing, insertMap, streetMap, withoutGrid } from "./map-look.mjs";
import { colourPng } from "./pictures.mjs";

/** Polls until the value read passes the test; gives it, or fails with the last one read. */
async function until(read, test, timeout = 10_000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await read();
    if (test(value)) return value;
    assert.ok(Date.now() < end, `not reached: ${JSON.stringify(value)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

test("an SVG map is drawn for 100 % first, shown at 50 % from a copy of about twice the pixels shown; at 180 % from a sharper raster, the first and the copy given back; each close to the engine's own drawing", async () => {
  const { context, page } = await openPage(session);
  const svg = Buffer.from(streetMap());
  await insertMap(page, "strassen.svg", "image/svg+xml", svg);
  await withoutGrid(page);
  const engine = await engineDrawing(session.browser, page.viewportSize(), svg, "image/svg+xml");
  const first = await drawnMap(page);
  const window = await page.evaluate(() => ({ width: innerWidth * devicePixelRatio, height: innerHeight * devicePixelRatio }));
  assert.ok(first.natural.width <= window.width + 1 && first.natural.height <= window.height + 1, `drawn for 100 %: ${JSON.stringify(first.natural)} in ${JSON.stringify(window)}`);

  for (const zoom of [50, 100, 180]) {
    await zoomTo(page, zoom);
    // The copy for the zoom, or the sharper raster, comes once the zoom has stayed a moment.
    const copyFits = (map) => map.copy !== null && ["width", "height"].every((side) => Math.abs(map.copy[side] / map.drawn[side] - 2) < 0.1);
    const sharper = (map) => map.copyPixels === 0 && map.src !== first.src && map.natural.width >= first.natural.width * 1.7;
    const map = await until(() => drawnMap(page), zoom === 50 ? copyFits : zoom === 100 ? (map) => map.copyPixels === 0 : sharper, 30_000);
    if (zoom === 50) assert.ok(map.covered, "the picture under its copy draws nothing");
    else assert.equal(map.covered, false);
    if (zoom < 180) assert.equal(map.src, first.src, "drawn once for 50 % and 100 %");
    else assert.equal(await page.evaluate((src) => fetch(src).then(() => "kept", () => "given back"), first.src), "given back");
    const drawn = await page.screenshot({ clip: map.clip });
    const own = await engine.screenshot(map);
    const apart = await difference(page, drawn, own);
    // Measured: 0.7–2.3 at these zooms; the copy one screen pixel out of place at 100 % is above 4.
    assert.ok(apart < 3, `${zoom} %: the drawing differs from the engine's by ${apart.toFixed(2)}`);
  }
  await engine.close();
  await context.close();
});

test("a PNG map no larger than twice what is shown is drawn as it is, also at 50 %", async () => {
  const { context, page } = await openPage(session);
  await insertMap(page, "karte.png", "image/png", colourPng(1000, 700));
  await zoomTo(page, 50);
  // Well past the moment a copy would come, none has.
  const end = Date.now() + 1000;
  while (Date.now() < end) {
    const map = await drawnMap(page);
    assert.ok(map.drawn.width > 500, "shown at half its pixels or more");
    assert.equal(map.copy, null);
    assert.equal(map.covered, false);
  }
  await context.close();
});
