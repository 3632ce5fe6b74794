// The real window repaints the web view in full once it rests after a run of frames or a new
// page process, so that no part of an older frame, and no black of a buffer never drawn
// whole, stays on screen; a page that only ticks costs no such repaint.
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { PROBE, PROBE_APP, TITLE, killGroup, makeHome, pageProcesses, recordReader, startHost, waitForWindow, windowPicture, xwin } from "./window_harness.mjs";
import { plainMapWithFineGrid } from "../e2e/grid-lines.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Page script: nothing of the page's own paints the left half, so the view's own background
// shows there; a clock ticks every second, and after seven seconds a box moves for 40 frames.
const tickThenRun = `
  document.documentElement.style.background = "transparent";
  document.body.style.cssText = "margin:0;background:transparent";
  document.body.innerHTML = '<p id="clock" style="position:fixed;right:20px;top:20px;margin:0;background:#fff">0</p><div id="box" style="position:fixed;right:20px;top:60px;width:80px;height:80px;background:#36c;will-change:transform"></div>';
  let ticks = 0;
  setInterval(() => (document.getElementById("clock").textContent = String(++ticks)), 1000);
  report({ step: "ticking" });
  await new Promise((r) => setTimeout(r, 7000));
  const box = document.getElementById("box");
  for (let i = 0; i < 40; i++) {
    box.style.transform = "translateY(" + (i * 5) + "px)";
    await new Promise((r) => requestAnimationFrame(r));
  }
  report({ step: "ran" });`;

test("after a run of frames the whole view is painted again once it rests, and a ticking page is not", { skip: !PROBE && "no test build" }, async () => {
  const home = makeHome();
  const host = startHost(home, { body: tickThenRun });
  await host.next("ticking", 30000);
  waitForWindow();
  // The view's background where the page paints nothing, as the window shows it. The window is
  // drawn straight onto the screen, so a look may fall inside a frame being drawn (the
  // window's own background for a moment); such looks are skipped.
  const shown = async () => {
    for (let look = 0; ; look++) {
      const pixel = windowPicture(path.join(home, "view.ppm")).rgb(100, 300);
      if (look === 50 || pixel.every((value) => value >= 253)) return pixel.join(",");
      await sleep(20);
    }
  };
  // The new page is painted in full once it has rested; that is not the ticks' doing.
  await sleep(2000);
  const idle = await shown();
  const seenIdle = new Set([idle]);
  while (host.count("ran") === 0) {
    seenIdle.add(await shown());
    await sleep(250);
  }
  assert.deepEqual([...seenIdle], [idle], "the ticking page was painted in full");
  let after = idle;
  for (let look = 0; look < 30 && after === idle; look++) {
    await sleep(200);
    after = await shown();
  }
  // One step of blue, nothing a person sees.
  assert.notEqual(after, idle, "the view was not painted again after the run");
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

/** The corners of the 12 × 12 blocks of the picture that are black throughout. */
function blackBlocks(picture, size = 12) {
  const found = [];
  for (let y = 0; y + size <= picture.height; y += size)
    for (let x = 0; x + size <= picture.width; x += size) {
      let black = true;
      for (let dy = 0; dy < size && black; dy += 3)
        for (let dx = 0; dx < size && black; dx += 3) black = picture.rgb(x + dx, y + dy).every((value) => value <= 2);
      if (black) found.push([x, y]);
    }
  return found;
}

// Page script: the workspace with a map, reported at each load of the page.
const workspace = `${recordReader}
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
  await until(() => document.querySelector(".start-screen") || document.querySelector(".map-viewport"));
  if (!document.querySelector(".map-viewport")) { ${plainMapWithFineGrid} }
  await until(() => document.querySelector(".map-viewport"));
  report({ step: "board", view: box(document.querySelector(".map-viewport")) });`;

test("a page process ended while the board zooms leaves no black area once the page is back", { skip: !PROBE_APP && "no interface build" }, async () => {
  const home = makeHome();
  const host = startHost(home, { exe: PROBE_APP, body: workspace });
  const { view } = await host.next("board", 30000);
  waitForWindow();
  const over = [Math.round(view.x + 300), Math.round(view.y + 300)].map(String);
  const failures = [];
  // Two ends: a third would bring the page back without its pictures.
  for (let end = 1; end <= 2; end++) {
    const boards = host.count("board");
    for (let notch = 0; notch < 3; notch++) xwin("click", TITLE, ...over, end === 1 ? "5" : "4");
    process.kill(pageProcesses(host)[0], "SIGKILL");
    await host.next("board", 30000, () => host.count("board") > boards);
    // Software drawing trails the page; what is black 5 s after the page is back stays so.
    let black;
    for (let look = 0; look < 25; look++) {
      const file = path.join(home, `end-${end}.ppm`);
      black = blackBlocks(windowPicture(file));
      if (black.length === 0) break;
      await sleep(200);
    }
    if (black.length) failures.push(`end ${end}: ${black.length} black blocks from ${black[0]} (${path.join(home, `end-${end}.ppm`)})`);
  }
  assert.deepEqual(failures, []);
  killGroup(host.child, "SIGKILL");
  await host.exited;
});
