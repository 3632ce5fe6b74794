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

/** Types the text key by key over the field's whole text; after each key, what `look` reads. */
async function typeKeyByKey(field, text, look) {
  await field.click();
  await field.press("Control+A");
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
    assert.deepEqual(typed, steps("1.250,5", ["1", "1", "1.2", "1.25", "1.25", "1250", "1250.5"]));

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
    assert.deepEqual(typed, steps("1.250,5", ["1 km", "1 km", "1.2 km", "1.25 km", "1.25 km", "1250 km", "1250.5 km"]));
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
});
