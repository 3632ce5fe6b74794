import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { collectDialogs, enterWorkspace, openPage, readStoredRecord, startSession, waitForRecord } from "./helpers.mjs";
import { viewportBox } from "./map-helpers.mjs";
import { onePixelPng, pngOfSize } from "./pictures.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const notKept = "Die Karte wurde geladen, konnte wegen ihrer Größe aber nicht dauerhaft gespeichert werden.";

async function insertMap(page, name, mimeType, buffer) {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.getByRole("button", { name: "Karte einfügen" }).click()]);
  await chooser.setFiles({ name, mimeType, buffer });
}

const mapImage = (page) => page.locator(".imported-map-image");
const entry = (page, name) => page.evaluate((key) => localStorage.getItem(key), name);

describe("loading a map image", () => {
  test("a picture of exactly 15,000,000 bytes loads; the key-value store refuses it, the work state keeps it over a reload", async () => {
    const { context, page } = await openPage(session);
    const messages = collectDialogs(page);
    await insertMap(page, "Lageplan.final.png", "image/png", pngOfSize(15_000_000));
    await mapImage(page).waitFor({ timeout: 20000 });
    assert.deepEqual(messages, [notKept]);
    assert.equal(await entry(page, "brevolan-map-image"), null, "the entry keeps what it held");
    const dialog = page.locator(".map-settings-modal");
    assert.equal(await dialog.getByLabel("Kartenbezeichnung").inputValue(), "Lageplan.final");
    assert.equal(await page.locator(".map-tools > span").textContent(), "100%");
    const record = await waitForRecord(page, (r) => typeof r.mapImage === "string", 20000);
    assert.ok(record.mapImage.startsWith("data:image/png;base64,") && record.mapImage.length > 20_000_000);

    await page.reload();
    await enterWorkspace(page);
    await mapImage(page).waitFor({ timeout: 20000 });
    assert.equal(await page.locator(".metric-grid").count(), 1);
    await context.close();
  });

  test("a picture of 15,000,001 bytes, or of another type, is refused with its message and changes nothing", async () => {
    const { context, page } = await openPage(session);
    const messages = collectDialogs(page);
    await insertMap(page, "zu-gross.png", "image/png", pngOfSize(15_000_001));
    await insertMap(page, "karte.gif", "image/gif", onePixelPng);
    await page.waitForTimeout(200);
    assert.deepEqual(messages, ["Die Karte darf höchstens 15 MB groß sein.", "Erlaubt sind PNG, JPG/JPEG und SVG."]);
    assert.equal(await page.locator(".start-screen").count(), 1);
    assert.equal((await readStoredRecord(page))?.mapImage ?? null, null);
    await context.close();
  });

  test("a small picture is kept in its entry, fitted into the board box under the metric grid", async () => {
    const { context, page } = await openPage(session);
    const messages = collectDialogs(page);
    await insertMap(page, "karte.PNG", "", onePixelPng);
    await mapImage(page).waitFor();
    assert.deepEqual(messages, []);
    assert.match(await entry(page, "brevolan-map-image"), /^data:image\/png;base64,/);
    await page.locator(".modal-backdrop").click({ position: { x: 5, y: 5 } });
    const box = await viewportBox(page);
    const image = await mapImage(page).boundingBox();
    const grid = await page.locator(".metric-grid").boundingBox();
    for (const shown of [image, grid]) assert.deepEqual([shown.x, shown.y, shown.width, shown.height].map(Math.round), [box.x, box.y, box.width, box.height].map(Math.round));
    assert.equal(await mapImage(page).getAttribute("alt"), "Importierte Lagekarte");
    assert.equal(await page.locator(".metric-grid span").textContent(), "50 m");
    await context.close();
  });
});

describe("bad pictures", () => {
  test("an SVG with script is shown as an image only; non-pictures and huge pictures throw nothing", async () => {
    const { context, page } = await openPage(session);
    const messages = collectDialogs(page);
    const scripted = `<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300" onload="top.__svgRan = 1">
      <script>top.__svgRan = 2; alert("aus der Karte");</script><rect width="400" height="300" fill="#c33"/></svg>`;
    await insertMap(page, "skript.svg", "image/svg+xml", Buffer.from(scripted));
    await mapImage(page).waitFor();
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.__svgRan), undefined);
    assert.deepEqual(messages, []);
    // Drawn from the raster the renderer made of it; stored as it came.
    assert.match(await mapImage(page).getAttribute("src"), /^blob:/);
    assert.match((await waitForRecord(page, (r) => typeof r.mapImage === "string")).mapImage, /^data:image\/svg\+xml;base64,/);

    const closeAndLeave = async () => {
      await page.locator(".modal-backdrop").click({ position: { x: 5, y: 5 } });
      await page.getByTitle("Startseite").click();
    };
    await closeAndLeave();
    // A text file named like a picture reads as no picture: nothing happens, nothing is said.
    await insertMap(page, "notiz.png", "text/plain", Buffer.from("kein Bild"));
    await page.waitForTimeout(300);
    assert.equal(await page.locator(".start-screen").count(), 1);

    for (const [name, type, content] of [
      ["riesig.svg", "image/svg+xml", Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" width="1000000" height="1"><rect width="1000000" height="1"/></svg>')],
      ["null.svg", "image/svg+xml", Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0"/>')],
    ]) {
      await insertMap(page, name, type, content);
      await page.locator(".map-settings-modal").waitFor();
      const box = await viewportBox(page);
      const image = await mapImage(page).boundingBox();
      assert.ok(image.x >= box.x - 1 && image.x + image.width <= box.x + box.width + 1, `${name} stays in the board box`);
      await closeAndLeave();
    }
    assert.deepEqual(messages, []);
    await context.close();
  });
});

describe("map settings", () => {
  test("the fields act at once; applying holds the numbers at 1 at least and keeps the configuration in its entry", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    assert.equal(await page.locator(".map-placeholder strong").textContent(), "Kartenplatzhalter");
    assert.equal(await page.locator(".metric-grid").count(), 0);
    await page.getByRole("button", { name: "Karte & Raster" }).click();
    const dialog = page.locator(".map-settings-modal");
    await dialog.getByLabel("Kartenbezeichnung").fill("Übungsgelände");
    await dialog.getByLabel("Länge / Breite Ost–West (m)").fill("-5");
    await dialog.getByLabel("Maßstab 1 :").fill("2.5");
    await dialog.getByLabel("Rasterweite (m)").fill("");
    // An emptied field stays empty while it is edited, counts as 0, and shows the 0 once left.
    assert.equal(await dialog.getByLabel("Rasterweite (m)").inputValue(), "");
    assert.equal(await page.locator(".coordinates").textContent(), "Übungsgelände · -5 × 750 m · 1:2.5 · Raster 0 m");
    assert.equal(await page.locator(".grid-preview").evaluate((box) => getComputedStyle(box).backgroundSize), "12px 12px, 12px 12px");
    await dialog.getByLabel("Maßstab 1 :").focus();
    assert.equal(await dialog.getByLabel("Rasterweite (m)").inputValue(), "0");
    assert.equal(await entry(page, "brevolan-map-configuration"), null, "nothing kept before applying");

    await dialog.getByRole("button", { name: "Kartenparameter übernehmen" }).click();
    assert.equal(await dialog.count(), 0);
    assert.equal(await entry(page, "brevolan-map-configuration"), '{"name":"Übungsgelände","widthM":1,"heightM":750,"scale":2.5,"gridM":1}');
    assert.equal(await page.locator(".coordinates").textContent(), "Übungsgelände · 1 × 750 m · 1:2.5 · Raster 1 m");

    await page.getByRole("button", { name: "Karte & Raster" }).click();
    await dialog.getByLabel("Rasterweite (m)").fill("200");
    assert.equal(await page.locator(".grid-preview").evaluate((box) => getComputedStyle(box).backgroundSize), "80px 80px, 80px 80px");
    await page.locator(".modal-backdrop").click({ position: { x: 5, y: 5 } });
    const record = await waitForRecord(page, (r) => r.mapConfiguration.gridM === 200);
    assert.equal(record.mapConfiguration.name, "Übungsgelände");
    assert.match(await entry(page, "brevolan-map-configuration"), /"gridM":1\}/, "closing does not write the entry");
    await context.close();
  });
});
