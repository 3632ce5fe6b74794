// Drag and drop of tree rows in a real, headed browser window on a virtual X display.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { chromium } from "playwright-core";
import { serveDist } from "../../scripts/serve-dist.mjs";
import { chromiumArgs, enterWorkspace, waitForRecord } from "./helpers.mjs";
import { loadBackupWith } from "./forces-helpers.mjs";

let xvfb;
let server;
let browser;

/** Starts Xvfb on a display it picks itself and gives its name. */
function startDisplay() {
  return new Promise((resolve, reject) => {
    xvfb = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], { stdio: ["ignore", "pipe", "ignore"] });
    xvfb.once("error", reject);
    xvfb.stdout.once("data", (data) => resolve(`:${String(data).trim()}`));
  });
}

before(async () => {
  const display = await startDisplay();
  server = await serveDist();
  browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: false, args: chromiumArgs, env: { ...process.env, DISPLAY: display } });
});
after(async () => {
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  xvfb?.kill();
});

test("in a real window, a tree row dragged by the mouse onto the tree takes its unit off the map", async () => {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  page.on("pageerror", (error) => {
    throw error;
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await waitForRecord(page);
  await enterWorkspace(page);
  await loadBackupWith(page, { markers: [{ id: "angriffstrupp-2", x: 200, y: 150 }] });
  await page.evaluate(() => {
    window.__drops = [];
    document.addEventListener("drop", (event) => window.__drops.push([...event.dataTransfer.types].sort().map((type) => [type, event.dataTransfer.getData(type)])), true);
  });

  const source = await page.locator(".tree-row", { hasText: "Angriffstrupp 2" }).first().boundingBox();
  const target = await page.locator(".tree-row", { hasText: "Fahrzeug 3" }).boundingBox();
  await page.mouse.move(source.x + 60, source.y + source.height / 2);
  await page.mouse.down();
  await page.mouse.move(source.x + 80, source.y + source.height / 2 + 10, { steps: 5 });
  await page.mouse.move(target.x + 60, target.y + target.height / 2, { steps: 10 });
  await page.mouse.up();

  const record = await waitForRecord(page, (r) => r.markers.length === 0);
  assert.deepEqual(record.markers, []);
  assert.deepEqual(await page.evaluate(() => window.__drops), [[["application/x-lage-node", "angriffstrupp-2"], ["text/plain", "angriffstrupp-2"]]]);
  assert.equal(await page.locator(".tree-row.armed").count(), 0, "a drag neither selects nor arms");
  await context.close();
});
