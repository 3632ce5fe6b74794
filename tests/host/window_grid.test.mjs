// The board's grids in the real window, zoomed by the real wheel: each line where its cell puts
// it, however many cells away, since this engine draws repeated tiles at whole pixels.
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { PROBE_APP, TITLE, killGroup, makeHome, recordReader, startHost, waitForWindow, windowPicture, xwin } from "./window_harness.mjs";
import { boardGeometry, boardGrids, gridTrue, plainMapWithFineGrid } from "../e2e/grid-lines.mjs";

const skip = !PROBE_APP && "no interface build";

// Page script: the workspace, with the fine metric grid over a map or with no map at all; then
// a report at every zoom step, and another whenever the wheel has come to rest at a new zoom.
const boardAtRest = (withMap) => `${recordReader}
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
  await until(() => document.querySelector(".start-screen"));
  ${withMap ? plainMapWithFineGrid : `[...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();`}
  await until(() => document.querySelector(".map-viewport"));
  const viewport = document.querySelector(".map-viewport");
  const shown = document.querySelector(".map-tools > span");
  const zoom = () => parseInt(shown.textContent);
  let step = 0;
  new MutationObserver(() => report({ step: "zoom", seq: ++step, zoom: zoom() })).observe(shown, { childList: true, characterData: true, subtree: true });
  report({ step: "board", view: box(viewport) });
  for (let seq = 1, last; ; seq++) {
    await until(() => zoom() !== last && !viewport.classList.contains("wheel-turning"));
    last = zoom();
    report({ step: "rest", seq, zoom: last, geometry: ${boardGeometry} });
  }`;

/**
 * Turns the wheel over the board point `over` one notch at a time until the zoom shows
 * `target`. For a while after the window appears it may drop input, so a notch the page did
 * not see is sent again.
 */
async function wheelTo(host, over, from, target) {
  let seen = host.count("zoom");
  for (let zoom = from, notches = 0; zoom !== target; notches++) {
    assert.ok(notches < 40, `the zoom stays at ${zoom} % on the way to ${target} %`);
    // Button 4 turns the wheel away from the user, 5 towards.
    xwin("click", TITLE, ...over, zoom < target ? "4" : "5");
    const step = await host.next("zoom", 1500, (m) => m.seq > seen).catch(() => undefined);
    if (step) [seen, zoom] = [step.seq, step.zoom];
  }
}

/**
 * The grids' mismatch once the window shows them true, or the last one seen after 9 s: the
 * window may still show an earlier frame, so it is looked at again.
 */
async function measureUntilTrue(file, geometry, zoom) {
  let mismatch;
  for (let look = 0; look < 30; look++) {
    await new Promise((resolve) => setTimeout(resolve, 300));
    mismatch = boardGrids(windowPicture(file), geometry, zoom);
    if (gridTrue(mismatch)) break;
  }
  return mismatch;
}

for (const [name, withMap] of [["the metric grid over a map", true], ["the board's background grid", false]]) {
  test(`in the window ${name} draws every line within a pixel of its place at 50, 70, 100 and 180 %`, { skip }, async () => {
    const home = makeHome();
    const host = startHost(home, { exe: PROBE_APP, body: boardAtRest(withMap) });
    const { view } = await host.next("board", 30000);
    waitForWindow();
    const over = [Math.round(view.x + 300), Math.round(view.y + 300)].map(String);
    let rest = await host.next("rest", 10000);
    const failures = [];
    for (const zoom of [50, 70, 100, 180]) {
      const after = rest.seq;
      await wheelTo(host, over, rest.zoom, zoom);
      rest = await host.next("rest", 15000, (m) => m.seq > after && m.zoom === zoom);
      const picture = path.join(home, `grid-${zoom}.ppm`);
      const mismatch = await measureUntilTrue(picture, rest.geometry, zoom);
      if (!gridTrue(mismatch)) failures.push(`${zoom} % (${picture}): ${JSON.stringify(mismatch)}`);
    }
    assert.deepEqual(failures, []);
    killGroup(host.child, "SIGKILL");
    await host.exited;
  });
}
