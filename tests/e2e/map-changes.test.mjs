// Fifty maps changed in turn in Chromium: each map's raster is given back once nothing shows
// it, so that no process of the browser grows with the maps taken, beyond the caches the
// engine itself empties when memory runs short.
import { test } from "node:test";
import assert from "node:assert/strict";
import { chromium } from "playwright-core";
import { serveDist } from "../../scripts/serve-dist.mjs";
import { chromiumArgs } from "./helpers.mjs";
import { changeMap, largeRasterWidth, grownOver, settledGrowth, treeSizes } from "./map-changes.mjs";

test("50 maps changed in turn leave every process of the browser within 100 MB of its size after the first", { timeout: 600_000 }, async () => {
  const server = await serveDist();
  // Started as a server, so that its process and the processes below it can be measured.
  const engine = await chromium.launchServer({ executablePath: "/usr/bin/chromium", headless: true, args: chromiumArgs });
  const browser = await chromium.connect(engine.wsEndpoint());
  try {
    const context = await browser.newContext({ viewport: { width: 1600, height: 1000 } });
    const page = await context.newPage();
    const dialogs = [];
    page.on("dialog", (dialog) => {
      dialogs.push(dialog.message());
      void dialog.accept();
    });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    const sizes = () => treeSizes(engine.process().pid);
    const started = performance.now();
    const width = await page.evaluate(changeMap, 0);
    // The first map's raster is the one shown: the size after the first counts once the
    // raster of nothing shown would have gone.
    await page.waitForTimeout(3000);
    const first = sizes();
    let largest = 0;
    for (let index = 1; index < 50; index++) {
      await page.evaluate(changeMap, index);
      largest = Math.max(largest, ...[...sizes()].map(([pid, { mib }]) => mib - (first.get(pid)?.mib ?? 0)));
    }
    const unasked = grownOver(first, sizes(), 100);
    // The renderer keeps the decoded pixels of pictures no longer shown in a cache it empties
    // when memory runs short (about 8 MB a map here); asked to, it gives back everything
    // that nothing holds any more, so what is left is what the program holds.
    const cdp = await context.newCDPSession(page);
    await cdp.send("Memory.simulatePressureNotification", { level: "critical" });
    const grown = await settledGrowth(sizes, first, 100);
    console.log(`50 maps with rasters ${width} px wide in ${Math.round((performance.now() - started) / 1000)} s; largest growth meanwhile ${Math.round(largest)} MiB; before the engine was asked to give back its caches: ${unasked.join(", ") || "none over 100 MB"}`);
    assert.deepEqual(dialogs, []);
    assert.ok(width >= largeRasterWidth, `the raster is ${width} px wide`);
    assert.deepEqual(grown, [], "the processes that grew more than 100 MB");
  } finally {
    await browser.close();
    await engine.close();
    await new Promise((resolve) => server.close(resolve));
  }
});
