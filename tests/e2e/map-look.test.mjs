// A map picture far larger than shown is drawn from a copy at about the size shown, made once
// the zoom rests, so that thin outlines and labels do not fall apart into streaks.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { openPage, startSession } from "./helpers.mjs";
import { zoomTo } from "./map-helpers.mjs";
import { difference, drawnMap, engineDrawing, insertMap, streetMap, withoutGrid } from "./map-look.mjs";
import { colourPng } from "./pictures.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

test("an SVG map shown at 50 % and 100 % is drawn from a copy of about twice the pixels shown, close to the engine's own drawing; at 180 % from its raster, the copy given back", async () => {
  const { context, page } = await openPage(session);
  const svg = Buffer.from(streetMap());
  await insertMap(page, "strassen.svg", "image/svg+xml", svg);
  await withoutGrid(page);
  const engine = await engineDrawing(session.browser, page.viewportSize(), svg, "image/svg+xml");
  const src = (await drawnMap(page)).src;

  for (const zoom of [50, 100, 180]) {
    await zoomTo(page, zoom);
    if (zoom < 180) await page.waitForFunction(() => !document.querySelector(".imported-map-copy")?.hidden);
    else await page.waitForFunction(() => document.querySelector(".imported-map-copy")?.hidden);
    const map = await drawnMap(page);
    assert.equal(map.src, src, "the picture stays the page's map");
    if (zoom < 180) {
      assert.ok(map.covered, `${zoom} %: the picture under its copy draws nothing`);
      for (const side of ["width", "height"]) {
        const ratio = map.copy[side] / map.drawn[side];
        assert.ok(ratio > 1.9 && ratio < 2.1, `${zoom} %: the copy's ${side} ${map.copy[side]} for ${map.drawn[side]} shown`);
      }
    } else {
      assert.equal(map.covered, false);
      assert.equal(map.copyPixels, 0, "the copy not shown is given back");
    }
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
  const map = await drawnMap(page);
  assert.ok(map.drawn.width > 500, "shown at half its pixels or more");
  assert.equal(map.copy, null);
  assert.equal(map.covered, false);
  await context.close();
});
