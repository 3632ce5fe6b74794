import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { captureDownload, chooseFile, enterWorkspace, openPage, startSession, waitForRecord } from "./helpers.mjs";
import { assertClose, clickBoard, dragBoard, drawnAt, pagePoint, screenOf, treeRow, unitMarker, viewport, viewportBox, zoomTo } from "./map-helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const zoomText = (page) => page.locator(".map-tools > span").textContent();

async function placeUnit(page, label, x, y) {
  await treeRow(page, label).click();
  await clickBoard(page, x, y);
  await unitMarker(page, label).waitFor();
}

describe("zoom", () => {
  test("buttons and wheel step by 10 within 50 and 180, and the wheel never scrolls the page", async () => {
    // Lower than the workspace's minimum height, so the page itself could scroll.
    const { context, page } = await openPage(session, { viewport: { width: 1600, height: 600 } });
    await enterWorkspace(page);
    assert.equal(await zoomText(page), "100%");
    for (let i = 0; i < 10; i += 1) await page.getByRole("button", { name: "Vergrößern" }).click();
    assert.equal(await zoomText(page), "180%");
    const centre = await pagePoint(page, 300, 200);
    await page.mouse.move(centre.x, centre.y);
    await page.mouse.wheel(0, -120);
    assert.equal(await zoomText(page), "180%");
    await page.mouse.wheel(0, 5000);
    assert.equal(await zoomText(page), "170%", "a large delta is one step");
    await page.mouse.wheel(40, 0);
    assert.equal(await zoomText(page), "160%", "a sideways scroll zooms out");
    for (let i = 0; i < 12; i += 1) await page.getByRole("button", { name: "Verkleinern" }).click();
    assert.equal(await zoomText(page), "50%");
    await page.mouse.move(centre.x, centre.y);
    await page.mouse.wheel(0, 120);
    assert.equal(await zoomText(page), "50%");
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    await context.close();
  });

  test("zoom scales about the board centre, also after a pan, and Zentrieren resets both", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const box = await viewportBox(page);
    await placeUnit(page, "Fahrzeug 1", 500, 300);
    const board = await drawnAt(unitMarker(page, "Fahrzeug 1"));
    const size = await unitMarker(page, "Fahrzeug 1").boundingBox();
    await dragBoard(page, { x: 700, y: 600 }, { x: 800, y: 600 });
    await zoomTo(page, 150);
    assertClose(assert, await drawnAt(unitMarker(page, "Fahrzeug 1")), screenOf(box, board, 150, { x: 100, y: 0 }), 1, "marker after pan and zoom");
    const zoomed = await unitMarker(page, "Fahrzeug 1").boundingBox();
    assertClose(assert, { x: zoomed.width, y: zoomed.height }, { x: size.width, y: size.height }, 0.1, "the marker keeps its size");
    await page.getByRole("button", { name: "Zentrieren" }).click();
    assert.equal(await zoomText(page), "100%");
    assertClose(assert, await drawnAt(unitMarker(page, "Fahrzeug 1")), board, 1, "marker after Zentrieren");
    await context.close();
  });

  test("after a turn of the wheel the markers are drawn anew at its zoom: at mapToScreen, at their size, as sharp as by the buttons", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const box = await viewportBox(page);
    await placeUnit(page, "Fahrzeug 1", 500, 300);
    await placeUnit(page, "Fahrzeug 2", 200, 650);
    const size = await unitMarker(page, "Fahrzeug 1").boundingBox();
    // The background grid's lines are drawn a little differently after the wheel's compositing
    // layer; the markers alone are compared.
    await page.addStyleTag({ content: ".map-grid { visibility: hidden; }" });
    const rested = () => page.waitForFunction(() => !document.querySelector(".map-viewport").classList.contains("wheel-turning"));
    const markersShot = () => page.waitForTimeout(300).then(() => page.screenshot({ clip: box }));

    await zoomTo(page, 140);
    const byButtons = await markersShot();
    await zoomTo(page, 100);
    const centre = await pagePoint(page, 600, 400);
    await page.mouse.move(centre.x, centre.y);
    for (const deltaY of [-100, -100, -100, -100, -100, 100]) await page.mouse.wheel(0, deltaY);
    assert.equal(await zoomText(page), "140%");
    await rested();
    for (const [label, point] of [["Fahrzeug 1", { x: 500, y: 300 }], ["Fahrzeug 2", { x: 200, y: 650 }]]) {
      assertClose(assert, await drawnAt(unitMarker(page, label)), screenOf(box, point, 140), 1, `${label} after the wheel`);
    }
    const zoomed = await unitMarker(page, "Fahrzeug 1").boundingBox();
    assertClose(assert, { x: zoomed.width, y: zoomed.height }, { x: size.width, y: size.height }, 0.1, "the marker keeps its size");
    assert.ok((await markersShot()).equals(byButtons), "the same pixels as at 140 % by the buttons");
    await context.close();
  });
});

describe("board coordinates and the viewport's size", () => {
  test("after the window is made narrower the markers keep their board coordinates while the grid is fitted anew", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    await placeUnit(page, "Fahrzeug 1", 300, 200);
    const before = await viewportBox(page);
    await page.setViewportSize({ width: 1300, height: 900 });
    await page.waitForFunction((width) => document.querySelector(".map-viewport").clientWidth < width, before.width);
    assertClose(assert, await drawnAt(unitMarker(page, "Fahrzeug 1")), { x: 300, y: 200 }, 0.5, "same distance from the corner");
    await context.close();
  });
});

describe("pan", () => {
  test("the board follows the mouse one to one at any zoom, over markers too, and stops when the mouse leaves", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    await placeUnit(page, "Fahrzeug 2", 400, 300);
    await zoomTo(page, 150);
    const before = await drawnAt(unitMarker(page, "Fahrzeug 2"));
    // The pan starts beside the marker and passes right over it.
    await dragBoard(page, { x: 350, y: 300 }, { x: 470, y: 260 });
    assertClose(assert, await drawnAt(unitMarker(page, "Fahrzeug 2")), { x: before.x + 120, y: before.y - 40 }, 1, "after the pan");
    await viewport(page).locator(".map-grid").evaluate((layer) => getComputedStyle(layer).transitionDuration).then((duration) => assert.equal(duration, "0.12s"));

    const box = await viewportBox(page);
    const moved = await drawnAt(unitMarker(page, "Fahrzeug 2"));
    await page.mouse.move(box.x + 600, box.y + 400);
    await page.mouse.down();
    await page.mouse.move(box.x + 640, box.y + 400);
    await page.mouse.move(box.x + 40, box.y + 400);
    // Out over the tree panel, then back with the button still held.
    await page.mouse.move(box.x - 50, box.y + 400);
    await page.mouse.move(box.x + 500, box.y + 500);
    await page.mouse.up();
    assertClose(assert, await drawnAt(unitMarker(page, "Fahrzeug 2")), { x: moved.x - 560, y: moved.y }, 0.01, "the pan ended at the board's edge");
    await context.close();
  });
});

describe("coordinates label, context menu and position", () => {
  test("a right-click opens the menu within fixed limits and takes over the viewport point", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    assert.equal(await page.locator(".coordinates").textContent(), "Einsatzkarte · 1000 × 750 m · 1:2500 · Raster 50 m");
    await clickBoard(page, 700, 500, { button: "right" });
    const menu = page.locator(".map-context");
    await menu.waitFor();
    assertClose(assert, await menu.boundingBox().then(async (b) => ({ x: b.x - (await viewportBox(page)).x, y: b.y - (await viewportBox(page)).y })), { x: 520, y: 420 }, 0.5, "menu corner");
    // A press on the menu neither closes it nor pans.
    await menu.getByText("Platzhalter 1").click();
    assert.equal(await menu.count(), 1);
    await menu.getByText("Position übernehmen").click();
    assert.equal(await menu.count(), 0);
    await waitForRecord(page, (record) => record.positionText === "Position X 700 · Y 500");

    // The text holds viewport pixels, not board coordinates.
    await zoomTo(page, 150);
    await clickBoard(page, 300, 200, { button: "right" });
    await page.getByText("Position übernehmen").click();
    await waitForRecord(page, (record) => record.positionText === "Position X 300 · Y 200");

    // A left press on the background closes the menu.
    await clickBoard(page, 300, 300, { button: "right" });
    await menu.waitFor();
    await clickBoard(page, 100, 100);
    assert.equal(await menu.count(), 0);
    await context.close();
  });
});

describe("zoom and pan in the Lagebild file", () => {
  test("a Lagebild written at 130 % with a pan brings both back, and leaving the workspace keeps them", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    await placeUnit(page, "Fahrzeug 3", 400, 300);
    await zoomTo(page, 130);
    await dragBoard(page, { x: 600, y: 500 }, { x: 540, y: 530 });
    const drawn = await drawnAt(unitMarker(page, "Fahrzeug 3"));
    const file = await captureDownload(page, () => page.getByRole("button", { name: "⇩ Lagebild" }).click());
    const content = JSON.parse(file.bytes.toString("utf8").replace(/^\uFEFF/, ""));
    assert.equal(content.zoom, 130);
    assert.deepEqual(content.offset, { x: -60, y: 30 });

    await page.getByTitle("Startseite").click();
    await enterWorkspace(page);
    assert.equal(await zoomText(page), "130%");
    await page.getByRole("button", { name: "Zentrieren" }).click();
    await chooseFile(page, () => page.getByRole("button", { name: "⇧ Lagebild" }).click(), "lage.lagebild.json", file.bytes);
    await page.waitForFunction(() => document.querySelector(".map-tools > span")?.textContent === "130%");
    assertClose(assert, await drawnAt(unitMarker(page, "Fahrzeug 3")), drawn, 1, "marker where it was drawn");
    await context.close();
  });
});
