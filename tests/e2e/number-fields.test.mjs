// The number fields of the map settings and the KMZ table as a German user fills them:
// typed with the keyboard, pasted, and changed in the middle of a number.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { enterWorkspace, openPage, startSession, waitForRecord } from "./helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const label = (page) => page.locator(".coordinates").textContent();

async function replaceByKeys(field, text) {
  await field.click();
  await field.press("Control+A");
  await field.pressSequentially(text);
}

async function paste(page, field, text) {
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await field.click();
  await field.press("Control+A");
  await field.press("Control+V");
}

describe("decimal comma in the number fields", () => {
  test("the map's width and height take a comma or a point, typed, pasted or edited in the middle", async () => {
    const { context, page } = await openPage(session, { permissions: ["clipboard-read", "clipboard-write"] });
    await enterWorkspace(page);
    await page.getByRole("button", { name: "Karte & Raster" }).click();
    const width = page.getByLabel("Länge / Breite Ost–West (m)");
    const height = page.getByLabel("Höhe Nord–Süd (m)");

    await replaceByKeys(width, "1250,5");
    assert.equal(await width.inputValue(), "1250,5");
    assert.equal(await label(page), "Einsatzkarte · 1250.5 × 750 m · 1:2500 · Raster 50 m");

    // The caret stays where the user put it: two digits typed after "12" land there.
    await width.press("Home");
    await width.press("ArrowRight");
    await width.press("ArrowRight");
    await width.pressSequentially("09");
    assert.equal(await width.inputValue(), "120950,5");
    assert.equal(await label(page), "Einsatzkarte · 120950.5 × 750 m · 1:2500 · Raster 50 m");

    await paste(page, height, " 612,25 ");
    assert.equal(await height.inputValue(), " 612,25 ");
    await replaceByKeys(page.getByLabel("Rasterweite (m)"), "2.5");
    assert.equal(await label(page), "Einsatzkarte · 120950.5 × 612.25 m · 1:2500 · Raster 2.5 m");

    // A cleared or unreadable field still gives 0 and shows it.
    await paste(page, page.getByLabel("Maßstab 1 :"), "1.250,5");
    assert.equal(await page.getByLabel("Maßstab 1 :").inputValue(), "0");

    await page.getByRole("button", { name: "Kartenparameter übernehmen" }).click();
    const kept = JSON.parse(await page.evaluate(() => localStorage.getItem("brevolan-map-configuration")));
    assert.deepEqual(kept, { name: "Einsatzkarte", widthM: 120950.5, heightM: 612.25, scale: 1, gridM: 2.5 });
    await waitForRecord(page, (r) => r.mapConfiguration.widthM === 120950.5);

    // Opened again, the fields show the stored numbers.
    await page.getByRole("button", { name: "Karte & Raster" }).click();
    assert.equal(await width.inputValue(), "120950.5");
    assert.equal(await page.getByLabel("Maßstab 1 :").inputValue(), "1");
    await context.close();
  });

  test("the KMZ distance takes a comma or a point, shows what was typed and stores it with a point", async () => {
    const { context, page } = await openPage(session, { permissions: ["clipboard-read", "clipboard-write"] });
    await enterWorkspace(page);
    await page.getByRole("button", { name: "Kräfte · Mittel · Zeit" }).click();
    const dialog = page.locator(".kmz-modal");
    for (const vehicle of ["Fahrzeug 1", "Fahrzeug 2", "Fahrzeug 3"]) await dialog.getByRole("checkbox", { name: vehicle }).check();
    const first = dialog.getByLabel("Entfernung Fahrzeug 1");
    const second = dialog.getByLabel("Entfernung Fahrzeug 2");
    const third = dialog.getByLabel("Entfernung Fahrzeug 3");

    await replaceByKeys(first, "3,5");
    await paste(page, second, "12.5");
    await replaceByKeys(third, "1,5");
    await third.press("ArrowLeft");
    await third.pressSequentially("7");
    assert.deepEqual([await first.inputValue(), await second.inputValue(), await third.inputValue()], ["3,5", "12.5", "1,75"]);

    await dialog.getByRole("button", { name: "Übernehmen" }).click();
    const cards = page.locator(".vehicle-status-card .vehicle-card-meta b");
    assert.deepEqual(await cards.allInnerTexts(), ["3.5 km", "12.5 km", "1.75 km"]);
    const record = await waitForRecord(page, (r) => r.vehicleDistances["fahrzeug-3"] === "1.75");
    assert.deepEqual(record.vehicleDistances, { "fahrzeug-1": "3.5", "fahrzeug-2": "12.5", "fahrzeug-3": "1.75" });

    // Cleared or unreadable stores the empty text; the card shows "–".
    await page.getByRole("button", { name: "Kräfte · Mittel · Zeit" }).click();
    assert.equal(await first.inputValue(), "3.5", "opened again, the stored text shows");
    await first.fill("");
    await replaceByKeys(second, "1.2,5");
    assert.equal(await second.inputValue(), "1.2,5");
    await dialog.getByRole("button", { name: "Übernehmen" }).click();
    assert.deepEqual(await cards.allInnerTexts(), ["–", "–", "1.75 km"]);
    await context.close();
  });
});
