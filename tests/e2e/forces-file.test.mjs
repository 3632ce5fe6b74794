import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { captureDownload, chooseFile, openPage, readStoredRecord, startSession } from "./helpers.mjs";
import { manager, messageLine, openManager, vehicleEditor, waitForPool } from "./forces-helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const importFile = (page, name, buffer) => chooseFile(page, () => manager(page).getByRole("button", { name: "⇧ Import" }).click(), name, buffer);
const structureOf = (record) => ({ watchPool: record.watchPool, activeWatchIds: record.activeWatchIds, equipmentSets: record.equipmentSets });

async function changeStructure(page) {
  const m = manager(page);
  await m.getByRole("button", { name: "＋ Neue Wache anlegen" }).click();
  await m.locator(".watch-pool-entry").first().getByRole("checkbox").uncheck();
  await m.locator(".watch-pool-entry").first().getByRole("button").click();
  await vehicleEditor(page, 0).getByRole("button", { name: "×" }).first().click();
  await vehicleEditor(page, 0).getByRole("button", { name: "＋ Beladung auswählen" }).click();
  const picker = page.getByRole("dialog", { name: "Beladung auswählen" });
  await picker.getByLabel("Name").fill("Eigen");
  await picker.getByLabel("Geräte").fill("Gerät");
  await picker.getByRole("button", { name: "Speichern und einfügen" }).click();
  return waitForPool(page, (pool, record) => pool.length === 2 && record.equipmentSets.length === 16 && record.activeWatchIds.length === 0);
}

describe("structure file", () => {
  test("exports as a download and brings pool, active stations and equipment sets back exactly", async () => {
    const { context, page } = await openPage(session);
    await openManager(page);
    // A sign picture travels inside the file.
    await manager(page).locator(".watch-details").getByRole("button", { name: "▭ Taktisches Zeichen" }).click();
    await page.locator(".sign-upload input[type=file]").setInputFiles({ name: "w.svg", mimeType: "image/svg+xml", buffer: Buffer.from("<svg xmlns='http://www.w3.org/2000/svg'/>") });
    const original = structureOf(await waitForPool(page, (pool) => "tacticalSignImage" in pool[0]));

    const download = await captureDownload(page, () => manager(page).getByRole("button", { name: "⇩ Export" }).click());
    assert.equal(download.name, "wachen-struktur.json");
    assert.deepEqual([...download.bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const text = download.bytes.subarray(3).toString("utf8");
    assert.ok(text.startsWith('{\n  "format": "tessavor-struktur",\n  "version": 2,\n  "exportedAt": "'));
    assert.ok(text.includes('"equipment": "Führungsausstattung"'), "non-ASCII characters are written as they are");
    const file = JSON.parse(text);
    assert.deepEqual(Object.keys(file), ["format", "version", "exportedAt", "wachen", "aktiveWachen", "beladungsbibliothek"]);
    assert.match(file.exportedAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    assert.deepEqual({ watchPool: file.wachen, activeWatchIds: file.aktiveWachen, equipmentSets: file.beladungsbibliothek }, original);
    assert.equal(await messageLine(page).innerText(), "1 Wache erfolgreich exportiert.");

    await changeStructure(page);
    await importFile(page, download.name, download.bytes);
    await page.getByText("1 Wache importiert.").waitFor();
    const restored = await waitForPool(page, (pool, record) => pool.length === 1 && record.equipmentSets.length === 15);
    assert.deepEqual(structureOf(restored), original);
    assert.equal(await page.locator(".tree-row").first().locator(".mini-tactical-image").count(), 1);

    // Without its byte order mark, and a second time in a row, the same file imports alike.
    await changeStructure(page);
    await importFile(page, download.name, download.bytes.subarray(3));
    assert.deepEqual(structureOf(await waitForPool(page, (pool) => pool.length === 1)), original);
    await changeStructure(page);
    await importFile(page, download.name, download.bytes.subarray(3));
    assert.deepEqual(structureOf(await waitForPool(page, (pool) => pool.length === 1)), original);
    await context.close();
  });

  test("a bare list activates every station; an empty list leaves the empty editor and tree", async () => {
    const { context, page } = await openPage(session);
    await openManager(page);
    const stations = [
      { id: "a", name: "A", organization: "", address: "", vehicles: [] },
      { id: "b", name: "B", organization: "", address: "", vehicles: [] },
    ];
    await importFile(page, "liste.json", Buffer.from(JSON.stringify(stations)));
    await page.getByText("2 Wachen importiert.").waitFor();
    const record = await waitForPool(page, (pool) => pool.length === 2);
    assert.deepEqual(record.activeWatchIds, ["a", "b"]);
    assert.equal(record.equipmentSets.length, 15);
    assert.equal(await manager(page).getByLabel("Name der Wache").inputValue(), "A");

    await importFile(page, "leer.json", Buffer.from(JSON.stringify({ wachen: [] })));
    await page.getByText("0 Wachen importiert.").waitFor();
    await manager(page).getByText("Noch keine Wache vorhanden").waitFor();
    assert.equal(await page.locator(".tree-empty").innerText(), "Keine Wache übernommen.\nÖffne die Strukturverwaltung.");
    await context.close();
  });

  const deepVehicle = { id: "v", callSign: "", type: "", crew: "", equipment: "", structure: [{ id: "n", name: "N", kind: "trupp", children: "keine" }] };
  const refused = [
    ["not JSON", Buffer.from("{ \"wachen\": ["), "Import fehlgeschlagen: Datei enthält kein gültiges JSON."],
    ["JSON null", Buffer.from("null"), "Import fehlgeschlagen: Datei enthält keine Daten."],
    ["a backup file", Buffer.from(JSON.stringify({ format: "brevolan-arbeitsstand", version: 2, watchPool: [] })), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a station id that is a number", Buffer.from(JSON.stringify([{ id: 1, vehicles: [] }])), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a station without vehicles", Buffer.from(JSON.stringify({ wachen: [{ id: "a" }] })), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["children that are a text", Buffer.from(JSON.stringify([{ id: "a", vehicles: [deepVehicle] }])), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a set without items", Buffer.from(JSON.stringify({ wachen: [], beladungsbibliothek: [{ id: "s", name: "S" }] })), "Import fehlgeschlagen: Keine gültige Beladungsbibliothek gefunden."],
    ["5 MB of text where the stations belong", Buffer.from(JSON.stringify({ wachen: "x".repeat(5_000_000) })), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
  ];

  test("each refused file shows its text in the message line and changes nothing", async () => {
    const { context, page } = await openPage(session);
    await openManager(page);
    const before = await readStoredRecord(page);
    for (const [what, buffer, message] of refused) {
      // The export's message, which changes no data, stands between two refusals.
      await captureDownload(page, () => manager(page).getByRole("button", { name: "⇩ Export" }).click());
      await importFile(page, "datei.json", buffer);
      await page.waitForFunction((text) => document.querySelector(".structure-message")?.textContent === text, message, { timeout: 10_000 }).catch(() => {
        throw new Error(`no refusal shown for ${what}`);
      });
    }
    await page.waitForTimeout(900);
    const afterRecord = await readStoredRecord(page);
    assert.equal(afterRecord.savedAt, before.savedAt, "no save followed: nothing changed");
    assert.equal(await manager(page).getByLabel("Name der Wache").inputValue(), "Wache 1");
    await context.close();
  });
});
