import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { chooseFile, enterWorkspace, openPage, startSession, waitForRecord } from "./helpers.mjs";
import { assertClose, boardOf, clickBoard, dragBoard, drawnAt, pagePoint, screenOf, viewport, viewportBox, zoomTo } from "./map-helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const paletteRow = (page, name) => page.locator(".scenario-palette-item").filter({ hasText: name });
const elementMarker = (page, name) => page.locator(`.scenario-marker[title="${name} · anklicken für Voraussetzungen"]`);

async function openPalette(page) {
  await page.getByRole("button", { name: "Schaden & Maßnahmen" }).click();
  await page.locator(".scenario-palette").waitFor();
}

/** Where the points of a drawn polygon are drawn on screen, in viewport pixels. */
const polygonPoints = (page) =>
  page.locator(".scenario-area-layer polygon").first().evaluate((polygon) => {
    const toScreen = polygon.getScreenCTM();
    const board = polygon.closest(".map-viewport").getBoundingClientRect();
    return [...polygon.points].map((point) => {
      const drawn = new DOMPoint(point.x, point.y).matrixTransform(toScreen);
      return { x: drawn.x - board.left, y: drawn.y - board.top };
    });
  });

describe("the element palette", () => {
  test("lists damage and measures apart; a row arms and disarms; the palette's edge follows the tree panel", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    await openPalette(page);
    const palette = page.locator(".scenario-palette");
    assert.deepEqual(await palette.locator("h3").allTextContents(), ["Schadendarstellungen", "Maßnahmen"]);
    assert.equal(await palette.locator("section").first().locator(".scenario-palette-item").count(), 10);
    assert.equal(await palette.locator("section").nth(1).locator(".scenario-palette-item").count(), 9);
    const row = paletteRow(page, "Verkehrsunfall");
    assert.equal(await row.locator("small").textContent(), "Punkt · anklicken oder ziehen");
    await row.click();
    assert.equal(await row.getAttribute("class"), "scenario-palette-item armed");
    assert.equal(await row.locator("small").textContent(), "Auf der Karte platzieren …");
    await row.click();
    assert.equal(await row.getAttribute("class"), "scenario-palette-item");
    assert.equal(await palette.evaluate((element) => element.getBoundingClientRect().left), 280);
    await page.getByRole("button", { name: "Struktur AN" }).click();
    assert.equal(await palette.evaluate((element) => element.getBoundingClientRect().left), 0);
    await context.close();
  });
});

describe("point elements", () => {
  test("a point lies exactly under the pointer at any zoom, takes the symbol size and opens its drawer", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const box = await viewportBox(page);
    await zoomTo(page, 60);
    await openPalette(page);
    await paletteRow(page, "Brandschutz sicherstellen").click();
    // Outside the board box at 60 %, and nothing is clamped.
    await clickBoard(page, box.width - 20, 20);
    const record = await waitForRecord(page, (r) => r.scenarioPlacements.length === 1);
    assertClose(assert, record.scenarioPlacements[0], boardOf(box, { x: box.width - 20, y: 20 }, 60), 0.01, "stored point");
    assert.match(record.scenarioPlacements[0].id, /^lageelement-/);
    const marker = elementMarker(page, "Brandschutz sicherstellen");
    assertClose(assert, await drawnAt(marker), { x: box.width - 20, y: 20 }, 0.5, "under the pointer");
    assert.equal(await marker.getAttribute("class"), "scenario-marker measure point");
    assert.equal(await paletteRow(page, "Brandschutz sicherstellen").getAttribute("class"), "scenario-palette-item", "disarmed after placing");

    const size = await marker.boundingBox();
    await page.getByRole("button", { name: "Symbolgrößen" }).click();
    await page.getByRole("slider", { name: "Maßnahmenmarker" }).fill("200");
    const scaled = await marker.boundingBox();
    assert.ok(Math.abs(scaled.width - 2 * size.width) < 1);
    await page.locator(".modal-backdrop").click({ position: { x: 5, y: 5 } });
    // The symbol size alone sets the marker's size, whatever the zoom.
    await zoomTo(page, 50);
    assert.ok(Math.abs((await marker.boundingBox()).width - scaled.width) < 0.1);

    await marker.click();
    const drawer = page.locator(".scenario-info-drawer");
    assert.equal(await drawer.locator(".drawer-head span").first().textContent(), "Maßnahme auf Lagekarte");
    assert.equal(await drawer.locator("h2").textContent(), "Brandschutz sicherstellen");
    assert.equal(await drawer.locator(".command-assignment").count(), 1);
    // The palette at the left and a drawer at the right stay open together.
    assert.equal(await page.locator(".scenario-palette").count(), 1);
    await drawer.getByRole("button", { name: "× Von Karte entfernen" }).click();
    assert.equal(await drawer.count(), 0);
    await waitForRecord(page, (r) => r.scenarioPlacements.length === 0);
    await context.close();
  });

  test("a right-click on an element opens the map menu there; a palette row dropped on the map adds a point", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const box = await viewportBox(page);
    await openPalette(page);
    await paletteRow(page, "Ölspur").dragTo(viewport(page), { targetPosition: { x: 640, y: 420 } });
    const record = await waitForRecord(page, (r) => r.scenarioPlacements.length === 1);
    assertClose(assert, record.scenarioPlacements[0], boardOf(box, { x: 640, y: 420 }), 1, "dropped");
    assert.equal(record.scenarioPlacements[0].points, undefined);
    const marker = elementMarker(page, "Ölspur");
    assert.equal(await marker.getAttribute("class"), "scenario-marker damage area");
    const ellipse = await marker.locator("span").boundingBox();
    assert.deepEqual([Math.round(ellipse.width), Math.round(ellipse.height)], [145, 84]);
    await marker.click({ button: "right" });
    await page.locator(".map-context").waitFor();
    await context.close();
  });
});

/**
 * How wide the outline's line is drawn across a vertical edge at viewport x, in pixels: per
 * screenshot row, the summed share of the measure stroke colour (#397e9a) in each pixel
 * around x, over the fill and the background; the widest row, so dash gaps do not count.
 */
async function drawnLineWidth(page, x, top, bottom) {
  const box = await viewportBox(page);
  const clip = { x: box.x + x - 12, y: box.y + top, width: 24, height: bottom - top };
  const png = await page.screenshot({ clip });
  return page.evaluate(async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const { data, width, height } = context.getImageData(0, 0, image.width, image.height);
    // Blue less red: 0 on the background, 19 on the fill, 97 on the line itself.
    const share = (i) => Math.max(0, Math.min(1, (data[i + 2] - data[i] - 19) / (97 - 19)));
    let widest = 0;
    for (let row = 0; row < height; row += 1) {
      let sum = 0;
      for (let column = 0; column < width; column += 1) sum += share((row * width + column) * 4);
      widest = Math.max(widest, sum);
    }
    return widest;
  }, `data:image/png;base64,${png.toString("base64")}`);
}

describe("drawn areas", () => {
  test("an area drawn at 120 % after a pan keeps its points in board coordinates through zoom and pan", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const box = await viewportBox(page);
    await zoomTo(page, 120);
    await dragBoard(page, { x: 800, y: 600 }, { x: 760, y: 650 });
    const view = [120, { x: -40, y: 50 }];
    await openPalette(page);
    await paletteRow(page, "Absperrbereich").click();

    const outline = [{ x: 400, y: 200 }, { x: 560, y: 220 }, { x: 600, y: 380 }, { x: 430, y: 400 }];
    const start = await pagePoint(page, outline[0].x, outline[0].y);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    assert.match(await viewport(page).getAttribute("class"), /drawing-area/);
    for (const point of outline.slice(1)) {
      const at = await pagePoint(page, point.x, point.y);
      await page.mouse.move(at.x, at.y, { steps: 3 });
    }
    await page.mouse.up();
    const record = await waitForRecord(page, (r) => r.scenarioPlacements.length === 1);
    const area = record.scenarioPlacements[0];
    assert.match(area.id, /^lageflaeche-/);
    assert.ok(area.points.length >= 4);
    for (const [index, point] of outline.entries()) {
      const stored = area.points.find((p) => Math.hypot(p.x - boardOf(box, point, ...view).x, p.y - boardOf(box, point, ...view).y) < 0.01);
      assert.ok(stored, `outline point ${index} stored in board coordinates`);
    }
    const mean = (axis) => area.points.reduce((sum, p) => sum + p[axis], 0) / area.points.length;
    assertClose(assert, area, { x: mean("x"), y: mean("y") }, 1e-9, "anchor at the mean");
    assert.equal(await paletteRow(page, "Absperrbereich").getAttribute("class"), "scenario-palette-item", "disarmed");
    assert.equal(await page.locator(".scenario-marker.area.painted").count(), 1);

    // However the view changes, the polygon is drawn at mapToScreen of the stored points.
    for (const [zoom, offset] of [[120, { x: -40, y: 50 }], [100, { x: 0, y: 0 }], [170, { x: 0, y: 0 }]]) {
      if (zoom === 100) await page.getByRole("button", { name: "Zentrieren" }).click();
      else await zoomTo(page, zoom);
      const drawn = await polygonPoints(page);
      area.points.forEach((point, index) => assertClose(assert, drawn[index], screenOf(box, point, zoom, offset), 0.01, `point ${index} at ${zoom} %`));
    }
    await context.close();
  });

  test("a drawing of fewer than three points is dropped and leaves the item armed; leaving the board finishes a drawing", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const box = await viewportBox(page);
    await openPalette(page);
    await paletteRow(page, "Wasserschaden").click();
    await clickBoard(page, 500, 300);
    assert.equal(await paletteRow(page, "Wasserschaden").getAttribute("class"), "scenario-palette-item armed");
    assert.equal(await page.locator(".scenario-area-layer polyline").count(), 0);

    await dragBoard(page, { x: 500, y: 300 }, { x: 700, y: 500 });
    await waitForRecord(page, (r) => r.scenarioPlacements.length === 1);
    await paletteRow(page, "Wasserschaden").click();
    const a = await pagePoint(page, 600, 200);
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(a.x + 100, a.y + 50, { steps: 4 });
    await page.mouse.move(box.x + box.width + 30, a.y + 80, { steps: 4 });
    await page.mouse.up();
    await waitForRecord(page, (r) => r.scenarioPlacements.length === 2);
    await context.close();
  });

  test("dragging an element moves its anchor to the drop point and its outline with it; its open drawer stays", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const box = await viewportBox(page);
    await openPalette(page);
    await paletteRow(page, "Ölspur").click();
    await dragBoard(page, { x: 500, y: 300 }, { x: 700, y: 450 }, 10);
    let record = await waitForRecord(page, (r) => r.scenarioPlacements.length === 1);
    const before = record.scenarioPlacements[0];
    const marker = elementMarker(page, "Ölspur");
    await marker.click();
    await page.locator(".scenario-info-drawer").waitFor();
    await marker.dragTo(viewport(page), { targetPosition: { x: 400, y: 600 } });
    record = await waitForRecord(page, (r) => r.scenarioPlacements[0].x !== before.x);
    const after = record.scenarioPlacements[0];
    assertClose(assert, after, boardOf(box, { x: 400, y: 600 }), 1, "anchor at the drop point");
    after.points.forEach((point, index) =>
      assertClose(assert, point, { x: before.points[index].x + after.x - before.x, y: before.points[index].y + after.y - before.y }, 1e-9, `point ${index}`),
    );
    assert.equal(await page.locator(".scenario-info-drawer").count(), 1);
    await context.close();
  });

  test("an outline's line stays 2 px wide when the map is zoomed in or out", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const box = await viewportBox(page);
    const corners = [{ x: 300, y: 200 }, { x: 500, y: 200 }, { x: 500, y: 400 }, { x: 300, y: 400 }];
    const area = { id: "lageflaeche-probe", itemId: "massnahme-absperren", x: 400, y: 300, points: corners };
    const file = { format: "brevolan-lagebild", markers: [], scenarioPlacements: [area], zoom: 180, showMapDetails: false };
    await chooseFile(page, () => page.getByRole("button", { name: "⇧ Lagebild" }).click(), "flaeche.lagebild.json", Buffer.from(JSON.stringify(file)));
    await page.locator(".scenario-area-layer polygon.measure").waitFor();
    for (const zoom of [180, 50]) {
      await zoomTo(page, zoom);
      await page.waitForTimeout(200);
      const [topLeft, bottomLeft] = [screenOf(box, corners[0], zoom), screenOf(box, corners[3], zoom)];
      const width = await drawnLineWidth(page, topLeft.x, topLeft.y + 10, bottomLeft.y - 10);
      assert.ok(width > 1.5 && width < 2.6, `line ${width.toFixed(2)} px wide at ${zoom} %`);
    }
    await context.close();
  });
});
