// Screenshots of the program's drawing of an SVG street map (thin outlines; serif, sans and
// mono labels, upright and italic) beside the engine's own drawing of the same file as a bare
// image, at 50 %, 100 % and 180 %, from the built interface in Chromium, for comparing by eye.
// Writes program-<zoom>.png and engine-<zoom>.png into screenshots/map-look/ and prints how
// far each pair differs (mean of 4 × 4 blocks' grey values, 0–255).
import { mkdir } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { openPage, startSession } from "../tests/e2e/helpers.mjs";
import { zoomTo } from "../tests/e2e/map-helpers.mjs";
import { difference, drawnMap, engineDrawing, insertMap, streetMap, withoutGrid } from "../tests/e2e/map-look.mjs";

const folder = fileURLToPath(new URL("../screenshots/map-look/", import.meta.url));
await mkdir(folder, { recursive: true });
const session = await startSession();
try {
  const { page } = await openPage(session);
  const svg = Buffer.from(streetMap());
  await insertMap(page, "strassen.svg", "image/svg+xml", svg);
  await withoutGrid(page);
  const engine = await engineDrawing(session.browser, page.viewportSize(), svg, "image/svg+xml");
  for (const zoom of [50, 100, 180]) {
    await zoomTo(page, zoom);
    // Once the wheel or button rests, the copy for this zoom is made, or the map drawn sharper
    // when zoomed in; give it a moment, and the sharper drawing the time it takes.
    await page.waitForTimeout(500);
    let map = await drawnMap(page);
    for (const end = Date.now() + 20_000; Date.now() < end; map = await drawnMap(page)) {
      await page.waitForTimeout(1000);
      if ((await drawnMap(page)).src === map.src) break;
    }
    const drawn = await page.screenshot({ clip: map.clip, path: `${folder}program-${zoom}.png` });
    const own = await engine.screenshot(map, `${folder}engine-${zoom}.png`);
    console.log(`${zoom} %: ${map.copy ? `copy ${map.copy.width} × ${map.copy.height}` : `raster itself, ${map.natural.width} × ${map.natural.height}`}, differs by ${(await difference(page, drawn, own)).toFixed(2)}`);
  }
} finally {
  await session.close();
}
