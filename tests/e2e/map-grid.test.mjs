import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { enterWorkspace, openPage, startSession } from "./helpers.mjs";
import { boardGeometry, boardGrids, gridTrue, plainMapWithFineGrid } from "./grid-lines.mjs";
import { pagePoint } from "./map-helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

/** The page as shown, as a picture of client coordinates. */
async function pageShot(page) {
  const png = await page.screenshot();
  const { width, height, bytes } = await page.evaluate(async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    const canvas = Object.assign(document.createElement("canvas"), { width: image.width, height: image.height });
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: image.width, height: image.height, bytes: btoa(text) };
  }, `data:image/png;base64,${png.toString("base64")}`);
  const data = Buffer.from(bytes, "base64");
  return { width, height, rgb: (x, y) => [...data.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)] };
}

const zoomText = (page) => page.locator(".map-tools > span").textContent();

/** Turns the wheel over the board to the given zoom, one step an event, and waits until it rests and the layer has eased. */
async function wheelTo(page, percent) {
  const centre = await pagePoint(page, 300, 300);
  await page.mouse.move(centre.x, centre.y);
  for (let current = parseInt(await zoomText(page)); current !== percent; current = parseInt(await zoomText(page))) {
    await page.mouse.wheel(0, current < percent ? -100 : 100);
  }
  await page.waitForFunction(() => !document.querySelector(".map-viewport").classList.contains("wheel-turning"));
  await page.waitForTimeout(400);
}

describe("grid lines on the screen", () => {
  // Cells of 12,5 m on 1000 m are fractional pixels, so a line drawn every whole pixel would drift.
  for (const [name, withMap] of [["the metric grid over a map", true], ["the board's background grid", false]]) {
    test(`${name} draws every line within a pixel of its place, one pixel wide or more, from 50 to 180 %`, async () => {
      const { context, page } = await openPage(session, { viewport: { width: 1500, height: 900 } });
      if (withMap) await page.evaluate(`(async () => {
        const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
        ${plainMapWithFineGrid}
      })()`);
      else await enterWorkspace(page);
      const failures = [];
      for (const zoom of [50, 60, 70, 80, 100, 180]) {
        await wheelTo(page, zoom);
        const mismatch = boardGrids(await pageShot(page), await page.evaluate(boardGeometry), zoom);
        if (!gridTrue(mismatch)) failures.push(`${zoom} %: ${JSON.stringify(mismatch)}`);
      }
      assert.deepEqual(failures, []);
      await context.close();
    });
  }
});
