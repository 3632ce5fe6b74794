// Files that pass as pictures by type and name but that the web view cannot show: as the
// map, as a tactical sign and as a library symbol each is refused with a message, and the
// picture held before stays.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { collectDialogs, openPage, readStoredRecord, startSession, waitForRecord } from "./helpers.mjs";
import { manager as structureManager, messageLine, openManager, vehicleEditor, waitForPool } from "./forces-helpers.mjs";
import { onePixelPng, undecodablePictures } from "./pictures.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

async function choose(page, trigger, name, buffer) {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), trigger()]);
  await chooser.setFiles({ name, mimeType: "image/png", buffer });
}

async function untilMessages(messages, count) {
  const end = Date.now() + 5000;
  while (messages.length < count && Date.now() < end) await new Promise((resolve) => setTimeout(resolve, 25));
}

describe("pictures the view cannot show", () => {
  test("as the map: refused with a message, the map held before stays", async () => {
    const { context, page } = await openPage(session);
    const messages = collectDialogs(page);
    const insert = (name, buffer) => choose(page, () => page.getByRole("button", { name: "Karte einfügen" }).click(), name, buffer);
    await insert("Lageplan.png", onePixelPng);
    await page.locator(".map-settings-modal").waitFor();
    const kept = await waitForRecord(page, (r) => typeof r.mapImage === "string");
    await page.locator(".modal-backdrop").click({ position: { x: 5, y: 5 } });
    await page.getByTitle("Startseite").click();

    for (const [index, [name, buffer]] of undecodablePictures.entries()) {
      await insert(name, buffer);
      await untilMessages(messages, index + 1);
    }
    assert.deepEqual(messages, undecodablePictures.map(() => "Die Karte lässt sich nicht anzeigen: Die Datei ist kein lesbares Bild."));
    assert.equal(await page.locator(".start-screen").count(), 1, "the start screen stays");
    assert.equal(await page.evaluate(() => localStorage.getItem("brevolan-map-image")), kept.mapImage);
    await page.waitForTimeout(700);
    const record = await readStoredRecord(page);
    assert.equal(record.mapImage, kept.mapImage);
    assert.equal(record.mapConfiguration.name, "Lageplan");
    await context.close();
  });

  test("as a tactical sign: refused in the message line, the dialog open, the sign held before kept", async () => {
    const { context, page } = await openPage(session);
    await openManager(page);
    const dialog = page.getByRole("dialog", { name: "Taktisches Zeichen einfügen" });
    const signButton = vehicleEditor(page, 2).getByRole("button", { name: "▭ Taktisches Zeichen" });
    await signButton.click();
    await dialog.getByRole("button", { name: /^TLF/ }).click();
    for (const [name, buffer] of undecodablePictures) {
      await signButton.click();
      await dialog.locator(".sign-upload input[type=file]").setInputFiles({ name, mimeType: "image/png", buffer });
      await page.waitForFunction(() => document.querySelector(".structure-message")?.textContent === "Datei abgelehnt: Das Bild lässt sich nicht anzeigen.");
      assert.equal(await dialog.count(), 1, `${name}: the dialog stays open`);
      await dialog.getByRole("button", { name: /^TLF/ }).click();
      assert.equal(await messageLine(page).innerText(), "Taktisches Zeichen „TLF“ zugewiesen.");
    }
    const pool = await waitForPool(page, (watchPool) => watchPool[0].vehicles?.[2]?.tacticalSign === "TLF");
    assert.equal("tacticalSignImage" in pool.watchPool[0].vehicles[2], false);
    assert.equal(await structureManager(page).locator(".tactical-upload-preview img").count(), 0);
    await context.close();
  });

  test("as a library symbol: refused with a message, the item's picture held before kept", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    const messages = collectDialogs(page);
    await page.getByRole("button", { name: "Schaddarstellung & Maßnahmen" }).click();
    const library = page.locator(".scenario-manager");
    const pick = (name, buffer) => choose(page, () => library.getByRole("button", { name: "PNG, JPG oder SVG auswählen" }).click(), name, buffer);
    await pick("vku.png", onePixelPng);
    const kept = (await waitForRecord(page, (r) => r.scenarioItems[0].symbolImage !== undefined)).scenarioItems[0];

    for (const [index, [name, buffer]] of undecodablePictures.entries()) {
      await pick(name, buffer);
      await untilMessages(messages, index + 1);
    }
    assert.deepEqual(messages, undecodablePictures.map(() => "Das Symbol lässt sich nicht anzeigen: Die Datei ist kein lesbares Bild."));
    await page.waitForTimeout(700);
    assert.deepEqual((await readStoredRecord(page)).scenarioItems[0], kept);
    assert.equal(await library.locator(".scenario-preview img").getAttribute("src"), kept.symbolImage);
    await context.close();
  });
});
