import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { captureDownload, chooseFile, collectDialogs, openPage, readStoredRecord, startSession, waitForRecord } from "./helpers.mjs";
import { pngOfSize } from "./pictures.mjs";

const itemKeys = ["id", "category", "name", "symbol", "geometry", "description", "material", "training", "prerequisites"];
const refusedText = "Import fehlgeschlagen: Keine gültige Schadensbibliothek.";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const manager = (page) => page.locator(".scenario-manager");
const counts = (page) => manager(page).locator(".modal-footer > span");
const list = (page, heading) => manager(page).getByRole("region", { name: heading });
const rowNames = (page, heading) => list(page, heading).locator(".scenario-row strong").allTextContents();
const selectedRow = (page) => manager(page).locator(".scenario-row.selected");
const editorTitle = (page) => manager(page).locator(".scenario-editor-head h3");
const row = (page, name) => manager(page).locator(".scenario-row", { has: page.getByText(name, { exact: true }) });

async function openFromStart(page) {
  await page.getByRole("button", { name: "Schaddarstellung & Maßnahmen" }).click();
  await manager(page).waitFor();
}

async function choosePicture(page, name, mimeType, buffer) {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), manager(page).getByRole("button", { name: "PNG, JPG oder SVG auswählen" }).click()]);
  await chooser.setFiles({ name, mimeType, buffer });
}

const importFile = (page, buffer, name = "bibliothek.json") =>
  chooseFile(page, () => manager(page).getByRole("button", { name: "⇧ Import" }).click(), name, buffer);

async function waitUntil(check, timeout = 5000) {
  const end = Date.now() + timeout;
  while (!check()) {
    if (Date.now() > end) throw new Error("condition not met in time");
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

describe("library manager", () => {
  test("opens from the start screen over the workspace, and every way of closing leads back there", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    await openFromStart(page);
    await page.locator(".app-header").waitFor();
    assert.equal(await manager(page).locator(".drawer-head span").first().textContent(), "Eigenständiger Programmbereich");
    assert.equal(await manager(page).locator(".drawer-head h2").textContent(), "Schaddarstellung & Maßnahmen");
    assert.deepEqual(await manager(page).locator(".drawer-head-actions button").allTextContents(), ["⇧ Import", "⇩ Export", "×"]);
    assert.equal(await counts(page).textContent(), "10 Schäden · 9 Maßnahmen");
    assert.equal((await rowNames(page, "Schadensportfolio")).length, 10);
    assert.equal((await rowNames(page, "Maßnahmenportfolio"))[8], "Bereitstellungsraum");
    assert.equal(await selectedRow(page).locator("strong").textContent(), "Verkehrsunfall");
    assert.equal(await editorTitle(page).textContent(), "Verkehrsunfall");

    // Escape and a press that starts in the box and ends on the backdrop close nothing.
    await page.keyboard.press("Escape");
    const box = await manager(page).boundingBox();
    await page.mouse.move(box.x + 20, box.y + 200);
    await page.mouse.down();
    await page.mouse.move(4, 4);
    await page.mouse.up();
    assert.equal(await manager(page).count(), 1);

    await manager(page).getByRole("button", { name: "Schließen" }).click();
    await page.locator(".start-screen").waitFor();

    await openFromStart(page);
    await row(page, "Dekontamination").click();
    await manager(page).getByRole("button", { name: "Bibliothek übernehmen" }).click();
    await page.locator(".start-screen").waitFor();

    await openFromStart(page);
    assert.equal(await editorTitle(page).textContent(), "Dekontamination", "the choice outlives the dialog");
    await page.mouse.click(4, 4, { button: "right" });
    await page.locator(".start-screen").waitFor();
    await context.close();
  });

  test("created, edited and deleted items show at once, are stored and survive a reload", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    await openFromStart(page);

    await list(page, "Maßnahmenportfolio").getByRole("button", { name: "＋" }).click();
    assert.equal(await counts(page).textContent(), "10 Schäden · 10 Maßnahmen");
    assert.equal((await rowNames(page, "Maßnahmenportfolio")).at(-1), "Neue Maßnahme");
    assert.equal(await selectedRow(page).locator("strong").textContent(), "Neue Maßnahme");
    assert.equal(await selectedRow(page).locator("span").textContent(), "M");

    await manager(page).getByLabel("Bezeichnung").fill("Riegelstellung");
    assert.equal(await editorTitle(page).textContent(), "Riegelstellung");
    assert.equal(await selectedRow(page).locator("strong").textContent(), "Riegelstellung");

    const symbol = manager(page).getByLabel("Generisches Symbol");
    await symbol.fill("");
    await symbol.pressSequentially("vkuabcd");
    assert.equal(await symbol.inputValue(), "VKUABC", "upper-cased, and a seventh character is refused");
    await symbol.fill("");
    await symbol.pressSequentially("ß");
    assert.equal(await symbol.inputValue(), "SS");

    await manager(page).getByLabel("Darstellung").selectOption("Fläche");
    assert.equal(await manager(page).locator(".scenario-preview small").textContent(), "Wird als farbig hinterlegte Fläche gesetzt.");
    assert.equal(await selectedRow(page).locator("span").getAttribute("class"), "area");
    await manager(page).getByLabel("Beschreibung").fill("Zeile 1\nZeile 2 ");
    await manager(page).getByLabel("Benötigtes Material").fill("B-Schläuche");
    await manager(page).getByLabel("Benötigte Ausbildung").fill("Truppmann");
    await manager(page).getByLabel("Weitere Voraussetzungen").fill("Wasser");

    await manager(page).getByLabel("Kategorie").selectOption("Schaden");
    assert.equal(await counts(page).textContent(), "11 Schäden · 9 Maßnahmen");
    assert.equal((await rowNames(page, "Schadensportfolio")).at(-1), "Riegelstellung");
    assert.equal(await selectedRow(page).locator("strong").textContent(), "Riegelstellung");
    assert.equal(await manager(page).locator(".scenario-editor-head span").textContent(), "Schaden");

    await row(page, "Ölspur").click();
    await manager(page).getByRole("button", { name: "Element löschen" }).click();
    assert.equal(await counts(page).textContent(), "10 Schäden · 9 Maßnahmen");
    assert.equal(await editorTitle(page).textContent(), "Verkehrsunfall", "deleting any but the first chooses the first");

    const record = await waitForRecord(page, (r) => r.scenarioItems.length === 19 && r.scenarioItems.at(-1).prerequisites === "Wasser");
    const created = record.scenarioItems.at(-1);
    assert.match(created.id, /^massnahme-\d+-[0-9a-z]{1,7}$/, "the id keeps the prefix of its first category");
    assert.deepEqual(Object.keys(created), itemKeys);
    assert.deepEqual(created, {
      id: created.id,
      category: "Schaden",
      name: "Riegelstellung",
      symbol: "SS",
      geometry: "Fläche",
      description: "Zeile 1\nZeile 2 ",
      material: "B-Schläuche",
      training: "Truppmann",
      prerequisites: "Wasser",
    });
    assert.ok(!record.scenarioItems.some((item) => item.id === "schaden-oelspur"));

    await page.reload();
    await openFromStart(page);
    assert.equal(await counts(page).textContent(), "10 Schäden · 9 Maßnahmen");
    assert.equal((await rowNames(page, "Schadensportfolio")).at(-1), "Riegelstellung");
    assert.ok(!(await rowNames(page, "Schadensportfolio")).includes("Ölspur"));

    // Deleting everything leaves an empty library that stays empty after a restart.
    while ((await manager(page).getByRole("button", { name: "Element löschen" }).count()) > 0) {
      await manager(page).getByRole("button", { name: "Element löschen" }).click();
    }
    await manager(page).getByText("Ein Element auswählen oder neu anlegen.").waitFor();
    assert.equal(await counts(page).textContent(), "0 Schäden · 0 Maßnahmen");
    await waitForRecord(page, (r) => r.scenarioItems.length === 0);
    await page.reload();
    await openFromStart(page);
    assert.equal(await counts(page).textContent(), "0 Schäden · 0 Maßnahmen");
    await context.close();
  });

  test("symbol pictures: the exact limit is taken, one byte more or another type is ignored without a word", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    const messages = collectDialogs(page);
    await openFromStart(page);

    await row(page, "Baum auf Fahrbahn").click();
    await choosePicture(page, "zu-gross.png", "image/png", Buffer.alloc(1_500_001));
    await row(page, "Wasserschaden").click();
    await choosePicture(page, "bild.png", "image/gif", Buffer.from("GIF89a"));
    await row(page, "Verkehrsunfall").click();
    await choosePicture(page, "genau.png", "image/png", pngOfSize(1_500_000));

    // The last choice is read; once it has landed, the two before it are known to have been passed over.
    const record = await waitForRecord(page, (r) => r.scenarioItems[0].symbolImage !== undefined);
    const [vku] = record.scenarioItems;
    assert.equal(vku.symbol, "");
    assert.equal(vku.symbolImage.length, "data:image/png;base64,".length + 2_000_000);
    assert.ok(vku.symbolImage.startsWith("data:image/png;base64,iVBORw0KGgo"));
    assert.deepEqual(Object.keys(vku), [...itemKeys, "symbolImage"]);
    assert.ok(record.scenarioItems.every((item, index) => index === 0 || !("symbolImage" in item)));
    assert.equal(await row(page, "Baum auf Fahrbahn").locator("span").textContent(), "BAUM");
    assert.equal(await row(page, "Wasserschaden").locator("span").textContent(), "WAS");
    assert.equal(await manager(page).getByLabel("Generisches Symbol").inputValue(), "", "choosing a picture empties the symbol text");
    assert.equal(await manager(page).locator(".scenario-preview img").getAttribute("alt"), "Vorschau");
    assert.equal(await row(page, "Verkehrsunfall").locator("img").getAttribute("alt"), "");

    // The first keystroke in the symbol text removes the picture, also when the text is erased again.
    await manager(page).getByLabel("Generisches Symbol").pressSequentially("x");
    await manager(page).getByLabel("Generisches Symbol").press("Backspace");
    assert.equal(await manager(page).locator(".scenario-preview span").textContent(), "?");
    assert.equal(await row(page, "Verkehrsunfall").locator("span").textContent(), "");
    assert.equal(await manager(page).locator("img").count(), 0);
    const cleared = await waitForRecord(page, (r) => !("symbolImage" in r.scenarioItems[0]));
    assert.equal(cleared.scenarioItems[0].symbol, "");
    assert.deepEqual(messages, []);
    await context.close();
  });
});

describe("library file", () => {
  test("exports as a download even with a host, and imports back exactly, with and without byte order mark", async () => {
    const { context, page } = await openPage(session);
    await page.addInitScript(() => {
      window.__hostCalls = [];
      window.brevolanHost = { invoke: (...call) => (window.__hostCalls.push(call), Promise.resolve(null)) };
    });
    await page.reload();
    await waitForRecord(page);
    await openFromStart(page);
    await row(page, "Technische Rettung").click();
    await choosePicture(page, "zeichen.svg", "image/svg+xml", Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>'));
    await list(page, "Schadensportfolio").getByRole("button", { name: "＋" }).click();
    const edited = await waitForRecord(page, (r) => r.scenarioItems.length === 20 && r.scenarioItems[12].symbolImage !== undefined);

    const download = await captureDownload(page, () => manager(page).getByRole("button", { name: "⇩ Export" }).click());
    assert.equal(download.name, "schaddarstellung-und-massnahmen.json");
    assert.deepEqual([...download.bytes.subarray(0, 4)], [0xef, 0xbb, 0xbf, 0x7b]);
    const text = download.bytes.subarray(3).toString("utf8");
    assert.equal(text.split("\n")[1], '  "format": "tessavor-schadensbibliothek",');
    assert.ok(text.includes('"name": "Ölspur"'), "characters outside ASCII are written as they are");
    assert.ok(!text.endsWith("\n"));
    const file = JSON.parse(text);
    assert.deepEqual(Object.keys(file), ["format", "version", "elemente"]);
    assert.equal(file.version, 1);
    assert.deepEqual(file.elemente, edited.scenarioItems);
    assert.deepEqual(Object.keys(file.elemente[12]), [...itemKeys, "symbolImage"]);
    assert.deepEqual(await page.evaluate(() => window.__hostCalls), []);
    assert.equal(await manager(page).count(), 1, "the manager stays open");

    await importFile(page, Buffer.from("[]"));
    await manager(page).getByText("Ein Element auswählen oder neu anlegen.").waitFor();
    await counts(page).getByText("0 Schäden · 0 Maßnahmen", { exact: true }).waitFor();
    await waitForRecord(page, (r) => r.scenarioItems.length === 0);

    await importFile(page, download.bytes);
    await counts(page).getByText("11 Schäden · 9 Maßnahmen", { exact: true }).waitFor();
    assert.equal(await editorTitle(page).textContent(), "Verkehrsunfall", "the first item is chosen");
    const restored = await waitForRecord(page, (r) => r.scenarioItems.length === 20);
    assert.deepEqual(restored.scenarioItems, edited.scenarioItems);

    await row(page, "Ölspur").click();
    await importFile(page, download.bytes.subarray(3), "ohne-bom.json");
    await page.waitForFunction(() => document.querySelector(".scenario-editor-head h3")?.textContent === "Verkehrsunfall");
    await counts(page).getByText("11 Schäden · 9 Maßnahmen", { exact: true }).waitFor();
    await context.close();
  });

  test("takes items of other categories and geometries as read, and shows them where they fit", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    await openFromStart(page);
    const item = (id, category, geometry, name) => ({ id, category, name, symbol: "X", geometry, description: "", material: "", training: "", prerequisites: "", herkunft: "fremd" });
    const foreign = [
      item("fremd-1", "Sonstiges", "Linie", "Fremdes Element"),
      item("doppelt", "Maßnahme", "Linie", "Erstes Doppel"),
      item("doppelt", "Maßnahme", "Punkt", "Zweites Doppel"),
    ];
    await importFile(page, Buffer.from(JSON.stringify({ format: "anderes-format", version: 9, elemente: foreign })));
    await page.waitForFunction(() => document.querySelector(".scenario-manager .modal-footer > span")?.textContent === "0 Schäden · 2 Maßnahmen");
    // The first entry is chosen although no list shows it; its category select falls back to its first option.
    assert.equal(await editorTitle(page).textContent(), "Fremdes Element");
    assert.equal(await manager(page).locator(".scenario-editor-head span").textContent(), "Sonstiges");
    assert.equal(await manager(page).getByLabel("Kategorie").inputValue(), "Schaden");
    assert.equal(await manager(page).locator(".scenario-preview small").textContent(), "Wird als farbig hinterlegte Fläche gesetzt.");
    assert.equal(await manager(page).locator(".scenario-preview span").getAttribute("class"), "point");
    assert.deepEqual(await rowNames(page, "Maßnahmenportfolio"), ["Erstes Doppel", "Zweites Doppel"]);

    await row(page, "Zweites Doppel").click();
    assert.equal(await editorTitle(page).textContent(), "Erstes Doppel", "every lookup finds the first of an id");
    assert.equal(await manager(page).locator(".scenario-row.selected").count(), 2);
    const record = await waitForRecord(page, (r) => r.scenarioItems[0]?.id === "fremd-1");
    assert.deepEqual(record.scenarioItems, foreign);
    await context.close();
  });

  test("a refused file changes nothing and says why", async () => {
    const { context, page } = await openPage(session);
    const before = await waitForRecord(page);
    const messages = collectDialogs(page);
    await openFromStart(page);
    await row(page, "Absperrbereich").click();
    const complete = before.scenarioItems[0];
    const { training, ...withoutTraining } = complete;
    const files = [
      "{ kein json",
      "",
      "null",
      "42",
      '"text"',
      JSON.stringify({ format: "tessavor-schadensbibliothek", version: 1 }),
      JSON.stringify({ ...before, elemente: undefined }),
      JSON.stringify({ format: "tessavor-struktur", version: 2, wachen: [], aktiveWachen: [] }),
      JSON.stringify({ elemente: { 0: complete } }),
      JSON.stringify({ elemente: [complete, "VKU"] }),
      JSON.stringify({ elemente: [complete, withoutTraining] }),
      JSON.stringify([{ ...complete, name: 7 }]),
      JSON.stringify([{ ...complete, description: "x".repeat(4_000_000) }, { ...complete, symbolImage: null }]),
    ];
    for (const text of files) {
      const count = messages.length;
      await importFile(page, Buffer.from(text));
      await waitUntil(() => messages.length > count);
      assert.equal(messages.at(-1), refusedText);
    }
    assert.equal(messages.length, files.length);
    assert.equal(await counts(page).textContent(), "10 Schäden · 9 Maßnahmen");
    assert.equal(await editorTitle(page).textContent(), "Absperrbereich", "the choice stays");
    await page.waitForTimeout(800);
    assert.equal((await readStoredRecord(page)).savedAt, before.savedAt, "no save followed: nothing changed");
    await context.close();
  });
});
