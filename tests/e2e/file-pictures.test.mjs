// Pictures inside a backup that pass their bytes but cannot be drawn: kept in the work as they
// came and shown with their fallback, counted in the status line; a backup of many slow signs
// is taken within a bound, the work held meanwhile and the status line saying it is read.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { enterWorkspace, openPage, readStoredRecord, startSession, statusLine, waitForRecord } from "./helpers.mjs";
import { largeWatchPool } from "./large-pool.mjs";
import { dataUrlOf } from "./pictures.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const svgUrl = (text) => dataUrlOf({ type: "image/svg+xml", bytes: Buffer.from(text) });
const open = '<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40">';
/** Refused by any renderer: its tags do not close. */
const unclosed = (label) => svgUrl(`${open}<g><text>${label}</text></svg>`);
/** A filter of a hundred million octaves: no renderer ends it in time. */
const endless = (label) => svgUrl(`${open}<title>${label}</title><filter id="f"><feTurbulence baseFrequency="0.05" numOctaves="100000000"/></filter><rect width="60" height="40" filter="url(#f)"/></svg>`);
/** A sign that takes the renderer a while, but is drawn. */
const slow = (label) => svgUrl(`${open}<title>${label}</title><filter id="f"><feTurbulence baseFrequency="0.05" numOctaves="6"/></filter><rect width="60" height="40" filter="url(#f)"/></svg>`);

const chooseBackup = (page, file) =>
  page.getByLabel("Sicherungsdatei wählen").setInputFiles({ name: "lage.brevlo.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(file)) });

/** The record with the stations given, all active, and a marker for every vehicle. */
function withPool(record, pool, incidentName) {
  const vehicles = pool.flatMap((station) => station.vehicles);
  return {
    ...record,
    incidentName,
    watchPool: pool,
    activeWatchIds: pool.map((station) => station.id),
    markers: vehicles.map((vehicle, index) => ({ id: vehicle.id, x: 40 + (index % 20) * 30, y: 40 + Math.floor(index / 20) * 30 })),
  };
}

const signsOf = (record) => record.watchPool.flatMap((station) => station.vehicles.map((vehicle) => vehicle.tacticalSignImage));

describe("pictures inside a backup that cannot be drawn", () => {
  test("an SVG map and signs the renderer refuses or cannot end are kept byte for byte, shown with their fallback and counted", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const base = await waitForRecord(page);
    const pool = largeWatchPool(1);
    const signs = [unclosed("erstes"), endless("zweites"), unclosed("drittes")];
    for (const [index, sign] of signs.entries()) pool[0].vehicles[index].tacticalSignImage = sign;
    const map = unclosed("karte");
    await chooseBackup(page, { ...withPool(base, pool, "Nicht zeichenbar"), mapImage: map });

    // The save that follows says the notes again, once the drawings have settled.
    await statusLine(page).getByText(/Kartenbild nicht anzeigbar · 3 taktische Zeichen nicht anzeigbar/).waitFor({ timeout: 20_000 });
    const record = await waitForRecord(page, (r) => r.incidentName === "Nicht zeichenbar");
    assert.equal(record.mapImage, map);
    assert.deepEqual(signsOf(record).slice(0, 3), signs);

    // The board without a picture, the markers with their vehicle's glyph, as at start.
    assert.equal(await page.locator(".imported-map-image").count(), 0);
    const markers = page.locator(".map-marker.fahrzeug");
    await markers.first().waitFor();
    assert.equal(await page.locator(".marker-tactical-image").count(), 0);
    await page.screenshot({ path: "/tmp/file-pictures-fallback.png" });
    await context.close();
  });

  test("a backup of 300 vehicles with 300 different slow signs is taken within 15 s, the status line saying it is read, every sign kept byte for byte", async (t) => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const base = await waitForRecord(page);
    const pool = largeWatchPool(30);
    let index = 0;
    // Most are drawn, slowly; every fiftieth cannot be drawn.
    for (const station of pool) for (const vehicle of station.vehicles) vehicle.tacticalSignImage = index++ % 50 === 0 ? unclosed(`zeichen ${index}`) : slow(`zeichen ${index}`);
    const file = withPool(base, pool, "Langsame Zeichen");
    const chosenAt = Date.now();
    await chooseBackup(page, file);
    // The file's signs are waited for a while: the line says why nothing changes meanwhile.
    await statusLine(page).getByText("Datei wird gelesen …", { exact: true }).waitFor({ timeout: 10_000 });
    await page.screenshot({ path: "/tmp/file-pictures-reading.png" });
    // Nothing done meanwhile to the work the file replaces: the workspace is held.
    assert.equal(await page.locator("#root").getAttribute("inert"), "");
    const record = await waitForRecord(page, (r) => r.incidentName === "Langsame Zeichen", 20_000);
    const took = Date.now() - chosenAt;
    assert.ok(took < 15_000, `taken after ${took} ms`);
    t.diagnostic(`taken ${took} ms after it was chosen`);
    assert.deepEqual(signsOf(record), signsOf(file));
    // The markers are there at once; signs not drawn yet show their vehicle's glyph.
    assert.equal(await page.locator(".map-marker.fahrzeug").count(), 300);
    await page.screenshot({ path: "/tmp/file-pictures-slow.png" });

    // The signs that cannot be drawn are counted once every drawing has settled.
    await statusLine(page).getByText(/6 taktische Zeichen nicht anzeigbar/).waitFor({ timeout: 120_000 });
    t.diagnostic(`every sign settled ${Date.now() - chosenAt} ms after the file was chosen`);
    await page.waitForFunction(() => document.querySelectorAll(".marker-tactical-image").length === 294);
    assert.deepEqual(signsOf(await readStoredRecord(page)), signsOf(file));
    await context.close();
  });
});
