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
    // Once the wheel or button rests, the copy for this zoom is made; give it a moment.
    await page.waitForTimeout(500);
    const map = await drawnMap(page);
    const drawn = await page.screenshot({ clip: map.clip, path: `${folder}program-${zoom}.png` });
    const own = await engine.screenshot(map, `${folder}engine-${zoom}.png`);
    console.log(`${zoom} %: ${map.copy ? `copy ${map.copy.width} × ${map.copy.height}` : "raster itself"}, differs by ${(await difference(page, drawn, own)).toFixed(2)}`);
  }
} finally {
  await session.close();
}
