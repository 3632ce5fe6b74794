// The number fields of the map settings and the KMZ table as a German user fills them:
// typed with the keyboard, pasted, and changed in the middle of a number, with thousands
// grouped by points; away from the keyboard they show what is stored with a decimal comma.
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

const shots = process.env.BREVOLAN_SHOTS;
const label = (page) => page.locator(".coordinates").textContent();

/**
 * Types the text key by key over the field's whole text, selected or (with `emptied`) first
 * taken away with Backspace; after each key, what `look` reads.
 */
async function typeKeyByKey(field, text, look, { emptied = false } = {}) {
  await field.click();
  if (emptied) {
    await field.press("End");
    for (let left = (await field.inputValue()).length; left > 0; left--) await field.press("Backspace");
    assert.equal(await field.inputValue(), "", "an emptied field stays empty while it is edited");
  } else await field.press("Control+A");
  const seen = [];
  for (const key of text) {
    await field.press(key);
    seen.push([await field.inputValue(), await look()]);
  }
  return seen;
}

/** The text given to the clipboard and pasted over the field's whole text. */
async function paste(page, field, text) {
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await field.click();
  await field.press("Control+A");
  await field.press("Control+V");
}

/** Each step's text as typed so far, beside what `look` read at that step. */
const steps = (text, looks) => [...text].map((_, end) => [text.slice(0, end + 1), looks[end]]);

describe("German numbers in the number fields", () => {
  test("a map field reads grouped thousands typed, pasted and edited in the middle, and shows a comma away from the keyboard", async () => {
    const { context, page } = await openPage(session, { permissions: ["clipboard-read", "clipboard-write"] });
    await enterWorkspace(page);
    await page.getByRole("button", { name: "Karte & Raster" }).click();
    const dialog = page.locator(".map-settings-modal");
    const width = dialog.getByLabel("Länge / Breite Ost–West (m)");
    const height = dialog.getByLabel("Höhe Nord–Süd (m)");
    const scale = dialog.getByLabel("Maßstab 1 :");
    const grid = dialog.getByLabel("Rasterweite (m)");

    // No step shows "0" in place of the number typed so far, and the map follows each one.
    const widthOnLabel = async () => (await label(page)).split(" · ")[1].split(" × ")[0];
    const typed = await typeKeyByKey(width, "1.250,5", widthOnLabel);
    assert.deepEqual(typed, steps("1.250,5", ["1", "1", "1.2", "1.25", "1250", "1250", "1250.5"]));

    // The caret stays where the user put it: a digit typed after the "1" lands there.
    await width.press("Home");
    await width.press("ArrowRight");
    await width.press("2");
    assert.equal(await width.inputValue(), "12.250,5");

    await paste(page, height, "1.250,5");
    assert.equal(await height.inputValue(), "1.250,5");
    await paste(page, grid, " 1250,5 ");
    assert.equal(await grid.inputValue(), " 1250,5 ");
    assert.equal(await label(page), "Einsatzkarte · 12250.5 × 1250.5 m · 1:2500 · Raster 1250.5 m");
    assert.equal(await width.inputValue(), "12250,5", "a field left shows its stored value with a comma");

    // A text that is still no number gives 0 and shows it.
    await paste(page, scale, "1.2,5");
    assert.equal(await scale.inputValue(), "0");
    await scale.press("End");
    await scale.pressSequentially("833,75");
    assert.equal(await scale.inputValue(), "0833,75");

    // The field left, each shows its stored value with a comma.
    await dialog.locator("p").click();
    const shown = () => Promise.all([width, height, scale, grid].map((field) => field.inputValue()));
    assert.deepEqual(await shown(), ["12250,5", "1250,5", "833,75", "1250,5"]);
    if (shots) await dialog.screenshot({ path: `${shots}/map-settings-fields.png` });

    await dialog.getByRole("button", { name: "Kartenparameter übernehmen" }).click();
    const kept = JSON.parse(await page.evaluate(() => localStorage.getItem("brevolan-map-configuration")));
    assert.deepEqual(kept, { name: "Einsatzkarte", widthM: 12250.5, heightM: 1250.5, scale: 833.75, gridM: 1250.5 });
    await waitForRecord(page, (r) => r.mapConfiguration.widthM === 12250.5);

    // Opened again, too; the coordinates label keeps its point.
    await page.getByRole("button", { name: "Karte & Raster" }).click();
    assert.deepEqual(await shown(), ["12250,5", "1250,5", "833,75", "1250,5"]);
    assert.equal(await label(page), "Einsatzkarte · 12250.5 × 1250.5 m · 1:833.75 · Raster 1250.5 m");
    await context.close();
  });

  test("the KMZ distance reads grouped thousands typed, pasted and edited in the middle, stores them with a point and shows a comma", async () => {
    const { context, page } = await openPage(session, { permissions: ["clipboard-read", "clipboard-write"] });
    await enterWorkspace(page);
    await page.getByRole("button", { name: "Kräfte · Mittel · Zeit" }).click();
    const dialog = page.locator(".kmz-modal");
    for (const vehicle of ["Fahrzeug 1", "Fahrzeug 2", "Fahrzeug 3"]) await dialog.getByRole("checkbox", { name: vehicle }).check();
    const fields = ["Fahrzeug 1", "Fahrzeug 2", "Fahrzeug 3"].map((vehicle) => dialog.getByLabel(`Entfernung ${vehicle}`));
    const [first, second, third] = fields;
    const cards = page.locator(".vehicle-status-card .vehicle-card-meta b");

    // The vehicle card shows the stored text: every step of typing stores a number.
    const typed = await typeKeyByKey(first, "1.250,5", () => cards.first().textContent());
    assert.deepEqual(typed, steps("1.250,5", ["1 km", "1 km", "1.2 km", "1.25 km", "1250 km", "1250 km", "1250.5 km"]));
    await first.press("Home");
    await first.press("ArrowRight");
    await first.press("2");
    assert.equal(await first.inputValue(), "12.250,5");
    await paste(page, second, "1.250,5");
    assert.equal(await second.inputValue(), "1.250,5");
    await paste(page, third, " 1250,5 ");
    assert.equal(await third.inputValue(), " 1250,5 ");

    await dialog.getByRole("button", { name: "Übernehmen" }).click();
    assert.deepEqual(await cards.allInnerTexts(), ["12250.5 km", "1250.5 km", "1250.5 km"]);
    const record = await waitForRecord(page, (r) => r.vehicleDistances["fahrzeug-3"] === "1250.5");
    assert.deepEqual(record.vehicleDistances, { "fahrzeug-1": "12250.5", "fahrzeug-2": "1250.5", "fahrzeug-3": "1250.5" });

    await page.getByRole("button", { name: "Kräfte · Mittel · Zeit" }).click();
    assert.deepEqual(await Promise.all(fields.map((field) => field.inputValue())), ["12250,5", "1250,5", "1250,5"], "opened again, with a comma");
    if (shots) await dialog.locator(".kmz-table-wrap").screenshot({ path: `${shots}/kmz-distances.png` });

    // Cleared or still no number, the empty text is stored and the card shows "–"; the
    // unreadable text shows only while it is being edited.
    await first.fill("");
    await paste(page, second, "1.2,5");
    assert.equal(await second.inputValue(), "1.2,5");
    await third.click();
    assert.deepEqual(await Promise.all(fields.map((field) => field.inputValue())), ["", "", "1250,5"]);
    await dialog.getByRole("button", { name: "Übernehmen" }).click();
    assert.deepEqual(await cards.allInnerTexts(), ["–", "–", "1250.5 km"]);
    await context.close();
  });
  test("typed into emptied fields, each step reads as typed and a point before three digits groups thousands", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    await page.getByRole("button", { name: "Karte & Raster" }).click();
    const dialog = page.locator(".map-settings-modal");
    const labels = ["Länge / Breite Ost–West (m)", "Höhe Nord–Süd (m)", "Maßstab 1 :", "Rasterweite (m)"];
    const fields = labels.map((text) => dialog.getByLabel(text));
    // The coordinates label names width, height, scale and grid in this order.
    const numbers = async () => (await label(page)).match(/([\d.]+) × ([\d.]+) m · 1:([\d.]+) · Raster ([\d.]+) m/).slice(1);
    for (const [index, field] of fields.entries()) {
      const typed = await typeKeyByKey(field, "1.250,5", async () => (await numbers())[index], { emptied: true });
      assert.deepEqual(typed, steps("1.250,5", ["1", "1", "1.2", "1.25", "1250", "1250", "1250.5"]), labels[index]);
    }
    // Grouped thousands without a comma, as a German writes five thousand.
    const [, , scale, grid] = fields;
    await typeKeyByKey(scale, "5.000", async () => (await numbers())[2], { emptied: true });
    await typeKeyByKey(grid, "12.5", async () => (await numbers())[3], { emptied: true });
    assert.deepEqual(await numbers(), ["1250.5", "1250.5", "5000", "12.5"]);
    await dialog.locator("p").click();
    assert.deepEqual(await Promise.all(fields.map((field) => field.inputValue())), ["1250,5", "1250,5", "5000", "12,5"]);

    // Left empty, a field shows "0" once it is left, as an unreadable entry does.
    await typeKeyByKey(grid, "", () => undefined, { emptied: true });
    await dialog.locator("p").click();
    assert.equal(await grid.inputValue(), "0");
    await typeKeyByKey(grid, "50", () => undefined, { emptied: true });

    await dialog.getByRole("button", { name: "Kartenparameter übernehmen" }).click();
    await page.getByRole("button", { name: "Karte & Raster" }).click();
    assert.deepEqual(await Promise.all(fields.map((field) => field.inputValue())), ["1250,5", "1250,5", "5000", "50"], "opened again, with a comma");
    const record = await waitForRecord(page, (r) => r.mapConfiguration.scale === 5000 && r.mapConfiguration.gridM === 50);
    assert.deepEqual(record.mapConfiguration, { name: "Einsatzkarte", widthM: 1250.5, heightM: 1250.5, scale: 5000, gridM: 50 });
    if (shots) await dialog.screenshot({ path: `${shots}/map-settings-emptied.png` });

    await dialog.getByRole("button", { name: "Schließen" }).click();
    await page.getByRole("button", { name: "Kräfte · Mittel · Zeit" }).click();
    const kmz = page.locator(".kmz-modal");
    await kmz.getByRole("checkbox", { name: "Fahrzeug 1" }).check();
    const distance = kmz.getByLabel("Entfernung Fahrzeug 1");
    const card = () => page.locator(".vehicle-status-card .vehicle-card-meta b").first().textContent();
    assert.deepEqual(await typeKeyByKey(distance, "1.250", card, { emptied: true }), steps("1.250", ["1 km", "1 km", "1.2 km", "1.25 km", "1250 km"]));
    await kmz.getByRole("button", { name: "Übernehmen" }).click();
    await page.getByRole("button", { name: "Kräfte · Mittel · Zeit" }).click();
    assert.equal(await distance.inputValue(), "1250", "opened again");
    assert.equal((await waitForRecord(page, (r) => r.vehicleDistances["fahrzeug-1"] === "1250")).vehicleDistances["fahrzeug-1"], "1250");
    await context.close();
  });
});
