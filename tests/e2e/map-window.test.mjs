// Drag and drop with the real pointer: a headed Chromium window on its own X display, driven
// by X input events (xdotool), so the drags pass through the window system's drag and drop.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { setTimeout as sleep } from "node:timers/promises";
import { chromium } from "playwright-core";
import { serveDist } from "../../scripts/serve-dist.mjs";
import { chromiumArgs, enterWorkspace, waitForRecord } from "./helpers.mjs";
import { boardOf, treeRow, unitMarker, viewportBox } from "./map-helpers.mjs";

let display;
let xvfb;
let server;
let browser;

before(async () => {
  // Xvfb picks a free display itself and names it on the extra pipe once it is ready.
  xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  display = await new Promise((resolve, reject) => {
    xvfb.stdio[3].once("data", (data) => resolve(`:${String(data).trim()}`));
    xvfb.once("exit", () => reject(new Error("Xvfb did not start")));
  });
  server = await serveDist();
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: false,
    args: [...chromiumArgs, "--kiosk", "--window-position=0,0", "--window-size=1600,1000"],
    env: { ...process.env, DISPLAY: display },
  });
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  xvfb?.kill();
});

const xdotool = (...args) => execFileSync("xdotool", args.map(String), { env: { ...process.env, DISPLAY: display } });

/** Presses at one screen point, moves in steps to another and releases, as a person would. */
async function pointerDrag(from, to) {
  xdotool("mousemove", Math.round(from.x), Math.round(from.y));
  await sleep(150);
  xdotool("mousedown", 1);
  for (let step = 1; step <= 12; step += 1) {
    xdotool("mousemove", Math.round(from.x + ((to.x - from.x) * step) / 12), Math.round(from.y + ((to.y - from.y) * step) / 12));
    await sleep(40);
  }
  await sleep(150);
  xdotool("mouseup", 1);
  await sleep(300);
}

test("in a real window a tree row dragged onto the map places its unit, and the marker dragged back takes it off", async () => {
  const context = await browser.newContext({ viewport: null });
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await enterWorkspace(page);
  // Page points to screen points: the kiosk window has no frame, only its position.
  const origin = await page.evaluate(() => ({ x: window.screenX + (window.outerWidth - window.innerWidth), y: window.screenY + (window.outerHeight - window.innerHeight) }));
  const screen = (box, x, y) => ({ x: origin.x + box.x + x, y: origin.y + box.y + y });

  const row = await treeRow(page, "Fahrzeug 2").boundingBox();
  const board = await viewportBox(page);
  await pointerDrag(screen(row, row.width / 2, row.height / 2), screen(board, 450, 320));
  const record = await waitForRecord(page, (r) => r.markers.some((m) => m.id === "fahrzeug-2"));
  const placed = record.markers.find((m) => m.id === "fahrzeug-2");
  const expected = boardOf(board, { x: 450, y: 320 });
  assert.ok(Math.abs(placed.x - expected.x) <= 2 && Math.abs(placed.y - expected.y) <= 2, `dropped at ${JSON.stringify(placed)}`);

  const marker = await unitMarker(page, "Fahrzeug 2").boundingBox();
  const tree = await page.locator(".tree-scroll").boundingBox();
  await page.mouse.move(marker.x + marker.width / 2, marker.y + marker.height / 2);
  await page.mouse.down();
  await page.mouse.move(marker.x + marker.width / 2 - 20, marker.y + marker.height / 2 + 10, { steps: 5 });
  await page.mouse.move(tree.x + 120, tree.y + 20, { steps: 12 });
  await page.mouse.up();
  await waitForRecord(page, (r) => !r.markers.some((m) => m.id === "fahrzeug-2"));
  assert.equal(await unitMarker(page, "Fahrzeug 2").count(), 0);
  await context.close();
});
