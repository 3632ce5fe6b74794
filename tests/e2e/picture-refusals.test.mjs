// Pictures that pass by type and name but are not whole, or hold too many pixels: each way a
// picture comes in (the map, a tactical sign, a library symbol, the files, the start) refuses
// or leaves them out with a message, and the picture held before stays shown and stored.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { captureDownload, collectDialogs, enterWorkspace, openPage, readStoredRecord, startSession, statusLine, waitForRecord } from "./helpers.mjs";
import { manager as structureManager, messageLine, openManager, vehicleEditor, waitForPool } from "./forces-helpers.mjs";
import { dataUrlOf, pictureTable, plainPng, undecodablePictures } from "./pictures.mjs";
import { largeWatchPool } from "./large-pool.mjs";
import { spawn } from "node:child_process";
import { attackTable, glyphLabels, gisExport, heavyTable, ordinaryMaps, svgTable, tacticalSign } from "./svg-pictures.mjs";

const { refused, taken: rasters } = pictureTable();
const tooLarge = "Das Bild ist zu groß (höchstens 40 Millionen Bildpunkte).";
let session;
let huge;
let svgs;
/** The whole pictures every way in takes: the rasters and an SVG, then SVGs that expand, repeat or embed within bounds. */
let taken;
before(async () => {
  session = await startSession();
  huge = { name: "riesig.png", type: "image/png", bytes: await plainPng(20000, 20000) };
  svgs = await svgTable();
  taken = [...rasters, ...svgs.taken];
});
after(async () => {
  await session?.close();
});

/** Every picture that must be refused, with whether it is refused for its size. */
const allRefused = () => [
  ...refused.map((entry) => ({ ...entry, large: false })),
  ...undecodablePictures.map(([name, bytes]) => ({ name, type: "image/png", bytes, large: false })),
  { ...huge, large: true },
  ...svgs.refused,
];

async function choose(page, trigger, { name, type, bytes }) {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), trigger()]);
  await chooser.setFiles({ name, mimeType: type, buffer: bytes });
}

async function untilMessages(messages, count) {
  const end = Date.now() + 10_000;
  while (messages.length < count && Date.now() < end) await new Promise((resolve) => setTimeout(resolve, 25));
}

/** Opens the page and fails the test at any page error or crash; a page timer keeps the longest gap between its turns. */
async function openWatched() {
  const opened = await openPage(session);
  opened.page.on("crash", () => assert.fail("the page crashed"));
  await watchTurns(opened.page);
  return opened;
}

function watchTurns(page) {
  return page.evaluate(() => {
    let last = performance.now();
    window.__longestGap = 0;
    setInterval(() => {
      const now = performance.now();
      window.__longestGap = Math.max(window.__longestGap, now - last);
      last = now;
    }, 50);
  });
}

const isSvg = (picture) => picture.type === "image/svg+xml";

/** Waits until the picture is drawn there: a PNG or JPEG from its data URL, an SVG from a raster of its own. */
async function untilDrawn(page, selector, picture, before) {
  if (!isSvg(picture)) return page.locator(`${selector}[src="${dataUrlOf(picture)}"]`).waitFor();
  await page.waitForFunction(([selector, before]) => document.querySelector(selector)?.src.startsWith("blob:") && document.querySelector(selector).src !== before, [selector, before]);
}

const sourceOf = (page, selector) => page.locator(selector).first().getAttribute("src").catch(() => null);

/** Fails when the page's thread was held for more than 2 s at a time. */
async function assertAnswered(page) {
  const gap = await page.evaluate(() => window.__longestGap);
  assert.ok(gap < 2000, `the page answered nothing for ${Math.round(gap)} ms`);
}

describe("pictures chosen", () => {
  test("as the map: each refused with its message, the map held before stays shown and stored; whole ones are taken", async () => {
    const { context, page } = await openWatched();
    const messages = collectDialogs(page);
    const insert = (picture) => choose(page, () => page.getByRole("button", { name: "Karte einfügen" }).click(), picture);
    await insert({ ...taken[0], name: "Lageplan.png" });
    await page.locator(".map-settings-modal").waitFor();
    const kept = await waitForRecord(page, (r) => typeof r.mapImage === "string");
    await page.locator(".modal-backdrop").click({ position: { x: 5, y: 5 } });
    await page.getByTitle("Startseite").click();

    const pictures = allRefused();
    for (const [index, picture] of pictures.entries()) {
      await insert(picture);
      await untilMessages(messages, index + 1);
    }
    const reason = (picture) => (picture.large ? tooLarge : "Die Datei ist kein lesbares Bild.");
    assert.deepEqual(messages, pictures.map((picture) => `Die Karte lässt sich nicht anzeigen: ${reason(picture)}`));
    assert.equal(await page.locator(".start-screen").count(), 1, "the start screen stays");
    assert.equal(await page.evaluate(() => localStorage.getItem("brevolan-map-image")), kept.mapImage);
    await page.waitForTimeout(700);
    const record = await readStoredRecord(page);
    assert.equal(record.mapImage, kept.mapImage);
    assert.equal(record.mapConfiguration.name, "Lageplan");
    await enterWorkspace(page);
    assert.equal(await page.locator(".imported-map-image").getAttribute("src"), kept.mapImage);

    for (const picture of taken.slice(1)) {
      const before = await sourceOf(page, ".imported-map-image");
      await page.getByTitle("Startseite").click();
      await insert(picture);
      await page.locator(".map-settings-modal").waitFor();
      await untilDrawn(page, ".imported-map-image", picture, before);
      await waitForRecord(page, (r) => r.mapImage === dataUrlOf(picture));
      await page.locator(".modal-backdrop").click({ position: { x: 5, y: 5 } });
    }
    assert.equal(messages.length, pictures.length, "no message for whole pictures");
    await assertAnswered(page);
    await context.close();
  });

  test("as a tactical sign: refused in the dialog itself and in the message line, the dialog open, the sign held before kept", async () => {
    const { context, page } = await openWatched();
    await openManager(page);
    const dialog = page.getByRole("dialog", { name: "Taktisches Zeichen einfügen" });
    const signButton = vehicleEditor(page, 2).getByRole("button", { name: "▭ Taktisches Zeichen" });
    const upload = (picture) => dialog.locator(".sign-upload input[type=file]").setInputFiles({ name: picture.name, mimeType: picture.type, buffer: picture.bytes });
    await signButton.click();
    await dialog.getByRole("button", { name: /^TLF/ }).click();
    for (const picture of allRefused()) {
      await signButton.click();
      await upload(picture);
      const text = `Datei abgelehnt: ${picture.large ? tooLarge : "Das Bild lässt sich nicht anzeigen."}`;
      await dialog.getByRole("alert").getByText(text, { exact: true }).waitFor();
      assert.equal(await messageLine(page).innerText(), text);
      // Seen, not only present: inside the dialog's scrolling body, not below its edge.
      const seen = await dialog.getByRole("alert").evaluate((line) => {
        const [own, body] = [line.getBoundingClientRect(), line.closest(".sign-modal-body").getBoundingClientRect()];
        return own.top >= body.top && own.bottom <= body.bottom + 1;
      });
      assert.ok(seen, `${picture.name}: the refusal is seen in the open dialog`);
      await dialog.getByRole("button", { name: /^TLF/ }).click();
      assert.equal(await messageLine(page).innerText(), "Taktisches Zeichen „TLF“ zugewiesen.");
    }
    const pool = await waitForPool(page, (watchPool) => watchPool[0].vehicles?.[2]?.tacticalSign === "TLF");
    assert.equal("tacticalSignImage" in pool.watchPool[0].vehicles[2], false);
    assert.equal(await structureManager(page).locator(".tactical-upload-preview img").count(), 0);

    for (const picture of taken) {
      await signButton.click();
      await upload(picture);
      await dialog.waitFor({ state: "detached" });
      assert.equal(await messageLine(page).innerText(), `Eigenes taktisches Zeichen „${picture.name}“ eingefügt und im Export gespeichert.`);
      await waitForPool(page, (watchPool) => watchPool[0].vehicles[2].tacticalSignImage === dataUrlOf(picture));
    }
    await assertAnswered(page);
    await context.close();
  });

  test("as a library symbol: refused with a message, the item's picture held before kept", async () => {
    const { context, page } = await openWatched();
    await waitForRecord(page);
    const messages = collectDialogs(page);
    await page.getByRole("button", { name: "Schaddarstellung & Maßnahmen" }).click();
    const library = page.locator(".scenario-manager");
    const pick = (picture) => choose(page, () => library.getByRole("button", { name: "PNG, JPG oder SVG auswählen" }).click(), picture);
    await pick(taken[0]);
    const kept = (await waitForRecord(page, (r) => r.scenarioItems[0].symbolImage !== undefined)).scenarioItems[0];

    const pictures = allRefused();
    for (const [index, picture] of pictures.entries()) {
      await pick(picture);
      await untilMessages(messages, index + 1);
    }
    const reason = (picture) => (picture.large ? tooLarge : "Die Datei ist kein lesbares Bild.");
    assert.deepEqual(messages, pictures.map((picture) => `Das Symbol lässt sich nicht anzeigen: ${reason(picture)}`));
    await page.waitForTimeout(700);
    assert.deepEqual((await readStoredRecord(page)).scenarioItems[0], kept);
    assert.equal(await library.locator(".scenario-preview img").getAttribute("src"), kept.symbolImage);

    for (const picture of taken.slice(1)) {
      const before = await sourceOf(page, ".scenario-preview img");
      await pick(picture);
      await untilDrawn(page, ".scenario-preview img", picture, before);
      await waitForRecord(page, (r) => r.scenarioItems[0].symbolImage === dataUrlOf(picture));
    }
    assert.equal(messages.length, pictures.length);
    await assertAnswered(page);
    await context.close();
  });
});

describe("pictures inside files", () => {
  /** The stored record with the picture as the map, as the first station's sign and as the first item's symbol. */
  const withPicture = (record, picture) => ({
    ...record,
    mapImage: picture,
    watchPool: record.watchPool.map((station, index) => (index === 0 ? { ...station, tacticalSignImage: picture } : station)),
    scenarioItems: record.scenarioItems.map((item, index) => (index === 0 ? { ...item, symbol: "", symbolImage: picture } : item)),
    incidentName: "Aus der Datei",
  });

  test("a backup and a Lagebild load all else, leave each failing picture out and say so, the map shown before staying; keep each SVG that cannot be drawn and say so", async () => {
    const { context, page } = await openWatched();
    const messages = collectDialogs(page);
    await choose(page, () => page.getByRole("button", { name: "Karte einfügen" }).click(), taken[0]);
    await page.locator(".map-settings-modal").waitFor();
    await page.locator(".modal-backdrop").click({ position: { x: 5, y: 5 } });
    const base = await waitForRecord(page, (r) => typeof r.mapImage === "string");

    // The SVGs last: each is kept as the map, which the rasters after it would find in place.
    for (const picture of allRefused().sort((a, b) => Number(isSvg(a)) - Number(isSvg(b)))) {
      const dataUrl = dataUrlOf(picture);
      const file = withPicture(base, dataUrl);
      // An SVG whose bytes read is kept however its drawing ends, and named as not shown.
      const kept = isSvg(picture);
      const mapNote = kept ? "Kartenbild nicht anzeigbar" : picture.large ? "Kartenbild zu groß (höchstens 40 Millionen Bildpunkte)" : "Kartenbild nicht lesbar";
      const state = kept ? "nicht anzeigbar" : picture.large ? "zu groß" : "nicht lesbar";
      const notes = `${mapNote} · 1 taktisches Zeichen ${state} · 1 Symbolbild ${state}`.replace(/[()]/g, "\\$&");

      await page.getByLabel("Sicherungsdatei wählen").setInputFiles({ name: "lage.brevlo.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(file)) });
      // The save that follows at once says the notes again.
      await statusLine(page).getByText(new RegExp(`^Automatisch gespeichert · [0-9:]+ · ${notes}$`)).waitFor();
      const lagebild = { ...file, format: "brevolan-lagebild", version: 1, incidentName: "Aus dem Lagebild" };
      await page.getByLabel("Lagebild-Datei wählen").setInputFiles({ name: "lage.lagebild.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(lagebild)) });
      const record = await waitForRecord(page, (r) => r.incidentName === "Aus dem Lagebild");
      await statusLine(page).getByText(new RegExp(`^Automatisch gespeichert · [0-9:]+ · ${notes}$`)).waitFor();
      if (kept) {
        assert.equal(record.mapImage, dataUrl, `${picture.name}: the map is stored as it came`);
        assert.equal(record.watchPool[0].tacticalSignImage, dataUrl);
        assert.equal(record.scenarioItems[0].symbolImage, dataUrl);
        assert.equal(await page.locator(".imported-map-image").count(), 0, `${picture.name}: no map drawn`);
      } else {
        assert.equal(record.mapImage, base.mapImage, `${picture.name}: the map held before stays stored`);
        assert.equal("tacticalSignImage" in record.watchPool[0], false);
        assert.equal("symbolImage" in record.scenarioItems[0], false);
        assert.equal(await page.locator(".imported-map-image").getAttribute("src"), base.mapImage);
      }
      await page.locator("#incident").fill("Vorher");
      await waitForRecord(page, (r) => r.incidentName === "Vorher");
    }
    assert.deepEqual(messages, []);

    const whole = withPicture(base, dataUrlOf(taken[2]));
    await page.getByLabel("Sicherungsdatei wählen").setInputFiles({ name: "lage.brevlo.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(whole)) });
    await untilDrawn(page, ".imported-map-image", taken[2], base.mapImage);
    await waitForRecord(page, (r) => r.mapImage === dataUrlOf(taken[2]));
    await assertAnswered(page);
    await context.close();
  });

  test("a structure file and a library file leave failing pictures out and keep SVGs that cannot be drawn, and say so", async () => {
    const { context, page } = await openWatched();
    const messages = collectDialogs(page);
    const record = await waitForRecord(page);
    const broken = dataUrlOf(refused[1]);
    // The first station's sign is an SVG over the pixel bound, kept; its first vehicle's does not read.
    const stations = record.watchPool.map((station, index) =>
      index > 0 ? station : { ...station, tacticalSignImage: dataUrlOf(svgs.refused[0]), vehicles: station.vehicles.map((vehicle, at) => (at === 0 ? { ...vehicle, tacticalSignImage: broken } : vehicle)) },
    );
    await openManager(page);
    await structureManager(page)
      .locator('input[type=file][accept="application/json,.json"]')
      .setInputFiles({ name: "wachen-struktur.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify({ format: "tessavor-struktur", version: 2, wachen: stations })) });
    const count = stations.length;
    const message = `${count === 1 ? "1 Wache" : `${count} Wachen`} importiert. · 1 taktisches Zeichen nicht lesbar · 1 taktisches Zeichen nicht anzeigbar`;
    await messageLine(page).getByText(message, { exact: true }).waitFor();
    await structureManager(page).getByRole("button", { name: "Schließen" }).first().click();

    await page.getByRole("button", { name: "Schaddarstellung & Maßnahmen" }).click();
    const items = record.scenarioItems.map((item, index) => (index < 2 ? { ...item, symbolImage: broken } : item));
    await page
      .locator('.scenario-manager input[type=file][accept="application/json,.json"]')
      .setInputFiles({ name: "bibliothek.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify({ format: "tessavor-schadensbibliothek", version: 1, elemente: items })) });
    await untilMessages(messages, 1);
    assert.deepEqual(messages, ["Schadensbibliothek importiert · 2 Symbolbilder nicht lesbar"]);
    const stored = await waitForRecord(
      page,
      (r) =>
        r.scenarioItems.every((item) => item.symbolImage === undefined) &&
        r.watchPool[0].tacticalSignImage === dataUrlOf(svgs.refused[0]) &&
        r.watchPool.every((station) => station.vehicles.every((vehicle) => !("tacticalSignImage" in vehicle))),
    );
    assert.equal(stored.scenarioItems.length, items.length);
    await assertAnswered(page);
    await context.close();
  });
});

describe("pictures read at start", () => {
  for (const what of ["a 20000 × 20000 map", "an SVG map embedding three such rasters"]) {
    test(`a work state stored with ${what} opens the workspace after a restart, does not draw it, and its backup still holds it`, async () => {
      const { context, page } = await openWatched();
      await waitForRecord(page);
      const dataUrl = dataUrlOf(what.startsWith("an SVG") ? svgs.refused[0] : huge);
      // Stored as an earlier version took such a picture: in the work state and in its own entry.
      await page.evaluate(async (dataUrl) => {
        localStorage.setItem("brevolan-map-image", dataUrl);
        const db = await new Promise((resolve) => (indexedDB.open("brevolan-daten").onsuccess = (event) => resolve(event.target.result)));
        const tx = db.transaction("arbeitsstaende", "readwrite");
        const store = tx.objectStore("arbeitsstaende");
        const get = store.get("aktueller-arbeitsstand");
        get.onsuccess = () => store.put({ ...get.result, mapImage: new Blob([dataUrl]), incidentName: "Riesenkarte" }, "aktueller-arbeitsstand");
        await new Promise((resolve) => (tx.oncomplete = resolve));
        db.close();
      }, dataUrl);
      await page.reload();
      await watchTurns(page);
      await enterWorkspace(page);
      await statusLine(page).getByText(/ · Kartenbild nicht anzeigbar$/).waitFor();
      assert.equal(await page.locator("#incident").inputValue(), "Riesenkarte");
      assert.equal(await page.locator(".imported-map-image").count(), 0);
      await page.locator(".map-placeholder").waitFor();

      const backup = await captureDownload(page, () => page.getByRole("button", { name: "Sicherung" }).click());
      assert.equal(JSON.parse(backup.bytes.toString("utf8").replace(/^\uFEFF/, "")).mapImage, dataUrl);
      await page.locator("#incident").fill("Riesenkarte bearbeitet");
      const record = await waitForRecord(page, (r) => r.incidentName === "Riesenkarte bearbeitet");
      assert.equal(record.mapImage, dataUrl, "the picture stays stored");
      await assertAnswered(page);
      await context.close();
    });
  }
});

describe("SVGs from outside are drawn only from rasters made under bounds", () => {
  let attacks;
  before(async () => {
    // The constructs that only the renderer's own count of work and memory stop come last.
    attacks = [...(await attackTable()), ...heavyTable().map((fixture) => ({ ...fixture, rewritten: "heavy" }))];
  });
  const unreadableMap = "Die Karte lässt sich nicht anzeigen: Die Datei ist kein lesbares Bild.";
  const mapRefusal = (kind) => (kind === "tooLarge" ? `Die Karte lässt sich nicht anzeigen: ${tooLarge}` : unreadableMap);
  /** Whether a fixture's drawing may take the renderer past its count of work as the map, and so be refused for it. */
  const mayExceedWork = (fixture) => fixture.rewritten === "drawable" && /turbulenz|morphologie|weichzeichner/.test(fixture.name);

  /** Chooses each picture as the map in turn; what became of each: "drawn" or the message it was refused with. */
  async function mapAnswers(page, messages, fixtures) {
    const outcomes = [];
    // A map too large for the local storage is drawn all the same; only refusals count here.
    const refusals = () => messages.filter((message) => !message.includes("nicht dauerhaft gespeichert"));
    for (const fixture of fixtures) {
      const before = refusals().length;
      await choose(page, () => page.getByRole("button", { name: "Karte einfügen" }).click(), fixture);
      const end = Date.now() + 150_000;
      while (refusals().length === before && (await page.locator(".map-settings-modal").count()) === 0 && Date.now() < end) await page.waitForTimeout(50);
      const refused = refusals().length > before;
      outcomes.push([fixture.name, refused ? refusals()[before] : "drawn"]);
      if (refused) continue;
      await untilDrawn(page, ".imported-map-image", fixture, null);
      await page.locator(".modal-backdrop").click({ position: { x: 5, y: 5 } });
      await page.getByTitle("Startseite").click();
    }
    return outcomes;
  }

  test("each attack as the map is refused, or drawn from its raster and stored as it came, and inside a backup kept as it came; the page keeps answering", async () => {
    const { context, page } = await openWatched();
    const messages = collectDialogs(page);
    await waitForRecord(page);
    const outcomes = [];
    for (const fixture of attacks) {
      const before = messages.length;
      await choose(page, () => page.getByRole("button", { name: "Karte einfügen" }).click(), fixture);
      const end = Date.now() + 90_000;
      while (messages.length === before && (await page.locator(".map-settings-modal").count()) === 0 && Date.now() < end) await page.waitForTimeout(50);
      const refused = messages.length > before;
      outcomes.push([fixture.name, refused ? messages[before] : "drawn"]);
      if (refused) continue;
      await untilDrawn(page, ".imported-map-image", fixture, null);
      await waitForRecord(page, (r) => r.mapImage === dataUrlOf(fixture));
      await page.locator(".modal-backdrop").click({ position: { x: 5, y: 5 } });
      await page.getByTitle("Startseite").click();
    }
    const expected = attacks.map((fixture) => [fixture.name, fixture.rewritten === "drawable" ? "drawn" : mapRefusal(fixture.rewritten)]);
    // Drawings the renderer cannot finish within its count are refused as unreadable.
    const seen = outcomes.map(([name, outcome], index) => [name, mayExceedWork(attacks[index]) && outcome === unreadableMap ? "drawn" : outcome]);
    assert.deepEqual(seen, expected);

    await enterWorkspace(page);
    const base = await waitForRecord(page);
    for (const [index, fixture] of attacks.entries()) {
      const file = { ...base, mapImage: dataUrlOf(fixture), incidentName: `Sicherung ${index}` };
      await page.getByLabel("Sicherungsdatei wählen").setInputFiles({ name: "lage.brevlo.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(file)) });
      const record = await waitForRecord(page, (r) => r.incidentName === `Sicherung ${index}`);
      // Refused as the map or not, the backup keeps it as it came.
      assert.equal(record.mapImage, dataUrlOf(fixture), fixture.name);
    }
    await assertAnswered(page);
    await context.close();
  });

  test("each attack as a sign and as a library symbol is refused or drawn from its raster, within the sign's last net", async () => {
    const { context, page } = await openWatched();
    await openManager(page);
    const dialog = page.getByRole("dialog", { name: "Taktisches Zeichen einfügen" });
    const signButton = vehicleEditor(page, 2).getByRole("button", { name: "▭ Taktisches Zeichen" });
    for (const fixture of attacks) {
      await signButton.click();
      const chosenAt = Date.now();
      await dialog.locator(".sign-upload input[type=file]").setInputFiles({ name: fixture.name, mimeType: fixture.type, buffer: fixture.bytes });
      const refused = await Promise.race([dialog.getByRole("alert").waitFor().then(() => true), dialog.waitFor({ state: "detached" }).then(() => false)]);
      const took = Date.now() - chosenAt;
      if (refused) {
        if (fixture.rewritten === "drawable") assert.ok(mayExceedWork(fixture), `${fixture.name} is refused as a sign`);
        await dialog.getByRole("button", { name: /^TLF/ }).click();
      } else {
        // In a sign's small box some heavy constructs are cheap to draw.
        assert.ok(["drawable", "heavy"].includes(fixture.rewritten), `${fixture.name} is taken as a sign`);
        await waitForPool(page, (watchPool) => watchPool[0].vehicles[2].tacticalSignImage === dataUrlOf(fixture));
      }
      assert.ok(took < 15_000, `${fixture.name}: settled after ${took} ms`);
    }
    await structureManager(page).getByRole("button", { name: "Schließen" }).first().click();

    const messages = collectDialogs(page);
    await page.getByRole("button", { name: "Schaddarstellung & Maßnahmen" }).click();
    const library = page.locator(".scenario-manager");
    // The library's chooser passes over files above 1.5 MB without a word.
    for (const fixture of attacks.filter((attack) => attack.bytes.length <= 1_500_000)) {
      const before = messages.length;
      const previous = await sourceOf(page, ".scenario-preview img");
      await choose(page, () => library.getByRole("button", { name: "PNG, JPG oder SVG auswählen" }).click(), fixture);
      if (!["drawable", "heavy"].includes(fixture.rewritten)) {
        await untilMessages(messages, before + 1);
        assert.equal(messages.length, before + 1, `${fixture.name} is refused as a symbol`);
        continue;
      }
      const drawn = await Promise.race([
        untilDrawn(page, ".scenario-preview img", fixture, previous).then(() => true),
        untilMessages(messages, before + 1).then(() => messages.length > before && false),
      ]);
      if (!drawn) assert.ok(mayExceedWork(fixture) || fixture.rewritten === "heavy", `${fixture.name} is refused as a symbol`);
    }
    await assertAnswered(page);
    await context.close();
  });

  test("the same file gets the same answer beside 8 busy loops; a refused drawing's worker gives way to the next map", async () => {
    const heavy = attacks.filter((fixture) => fixture.rewritten === "heavy");
    const ordinary = [gisExport(1), glyphLabels(1000), tacticalSign].map((bytes, i) => ({ name: `gewoehnlich-${i}.svg`, type: "image/svg+xml", bytes }));
    const fixtures = [...heavy, ...ordinary];
    const answers = async () => {
      const { context, page } = await openWatched();
      const messages = collectDialogs(page);
      await waitForRecord(page);
      const outcomes = await mapAnswers(page, messages, fixtures);
      await assertAnswered(page);
      await context.close();
      return outcomes;
    };
    const quiet = await answers();
    assert.deepEqual(quiet, [...heavy.map(({ name }) => [name, unreadableMap]), ...ordinary.map(({ name }) => [name, "drawn"])]);
    const loops = Array.from({ length: 8 }, () => spawn(process.execPath, ["-e", "for (;;) {}"], { stdio: "ignore" }));
    try {
      assert.deepEqual(await answers(), quiet);
    } finally {
      for (const loop of loops) loop.kill();
    }
  });

  test("the ordinary maps GIS and drawing programs export, up to 15 MB, are drawn", async () => {
    const { context, page } = await openWatched();
    const messages = collectDialogs(page);
    await waitForRecord(page);
    const maps = ordinaryMaps();
    const outcomes = await mapAnswers(page, messages, maps);
    assert.deepEqual(outcomes, maps.map(({ name }) => [name, "drawn"]));
    // Taking a file of 10–15 MB holds the page's thread for seconds outside the renderer, in
    // reading and keeping the file; that is measured here, not yet bound.
    console.log(`longest gap between the page's timer turns ${Math.round(await page.evaluate(() => window.__longestGap))} ms`);
    await context.close();
  });

  for (const ratio of [1, 1.25, 1.5, 2]) {
    test(`at pixel ratio ${ratio}, maps of paper and screen sizes and an ordinary map are drawn within the pixel bound`, async () => {
      const { context, page } = await openPage(session, { deviceScaleFactor: ratio });
      const messages = collectDialogs(page);
      await waitForRecord(page);
      const sized = (width, height) => Buffer.from(`<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 100 70"><rect width="100" height="70" fill="#36c"/><circle cx="50" cy="35" r="30" fill="#fc3"/></svg>`);
      const maps = [sized(1000, 700), sized(1234, 567), sized("297mm", "210mm"), gisExport(1)].map((bytes, i) => ({ name: `karte-${i}.svg`, type: "image/svg+xml", bytes }));
      const outcomes = await mapAnswers(page, messages, maps);
      assert.deepEqual(outcomes, maps.map(({ name }) => [name, "drawn"]));
      await context.close();
    });
  }

  test("300 vehicles sharing one SVG sign draw it once at start, and the stored sign stays as it came", async () => {
    const { context, page } = await openWatched();
    await page.addInitScript(() => {
      window.__drawings = 0;
      const post = Worker.prototype.postMessage;
      Worker.prototype.postMessage = function (message, ...rest) {
        if (message && typeof message === "object" && "box" in message) window.__drawings++;
        return post.call(this, message, ...rest);
      };
    });
    const record = await waitForRecord(page);
    const sign = dataUrlOf({ type: "image/svg+xml", bytes: Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40"><rect x="2" y="2" width="56" height="36" fill="#fff" stroke="#c00" stroke-width="3"/></svg>') });
    const pool = largeWatchPool(30).map((station) => ({ ...station, vehicles: station.vehicles.map((vehicle) => ({ ...vehicle, tacticalSignImage: sign })) }));
    const vehicles = pool.flatMap((station) => station.vehicles);
    const state = { ...record, watchPool: pool, activeWatchIds: pool.map((s) => s.id), markers: vehicles.map((v, i) => ({ id: v.id, x: 40 + (i % 20) * 30, y: 40 + Math.floor(i / 20) * 30 })) };
    await page.evaluate(async (state) => {
      const db = await new Promise((resolve) => (indexedDB.open("brevolan-daten").onsuccess = (event) => resolve(event.target.result)));
      const tx = db.transaction("arbeitsstaende", "readwrite");
      tx.objectStore("arbeitsstaende").put(state, "aktueller-arbeitsstand");
      await new Promise((resolve) => (tx.oncomplete = resolve));
      db.close();
    }, state);
    await page.reload();
    await enterWorkspace(page);
    await page.waitForFunction(() => {
      const signs = [...document.querySelectorAll(".marker-tactical-image")];
      return signs.length === 300 && signs.every((image) => image.complete && image.naturalWidth > 0 && image.src.startsWith("blob:"));
    });
    assert.equal(await page.evaluate(() => window.__drawings), 1);
    const stored = await readStoredRecord(page);
    assert.equal(stored.watchPool[29].vehicles[9].tacticalSignImage, sign);
    await context.close();
  });
});
