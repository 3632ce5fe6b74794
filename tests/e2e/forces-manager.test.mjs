import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { openPage, readStoredRecord, startSession } from "./helpers.mjs";
import { crewShown, manager, messageLine, openManager, vehicleEditor, waitForPool } from "./forces-helpers.mjs";
import { pngOfSize } from "./pictures.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const vehicleOf = (pool, index) => pool[0].vehicles[index];

describe("structure manager", () => {
  test("opens over the workspace from the start screen, and each of its closers returns there", async () => {
    const { context, page } = await openPage(session);
    await openManager(page);
    await page.locator(".app-header").waitFor();
    const entry = manager(page).locator(".watch-pool-entry");
    assert.equal(await entry.count(), 1);
    assert.match(await entry.getAttribute("class"), /\bselected\b/);
    assert.equal(await entry.getByRole("checkbox").isChecked(), true);
    assert.equal(await entry.getByRole("button").innerText(), "Wache 1\nFeuerwehr\n3 Fahrzeuge");
    assert.equal(await manager(page).locator(".watch-pool-title strong").innerText(), "1 Wachen");
    assert.equal(await manager(page).getByLabel("Name der Wache").inputValue(), "Wache 1");
    assert.equal(await manager(page).locator(".vehicle-editor").count(), 3);
    assert.equal(await manager(page).locator(".crew-card").count(), 5);
    assert.equal(await manager(page).locator(".level4-list .crew-row").count(), 11);
    assert.equal(await messageLine(page).innerText(), "1 Wache für die Brevolan ausgewählt.");

    // A press inside the box closes nothing.
    await manager(page).locator(".structure-head h2").click();
    await manager(page).waitFor();

    const closers = [
      () => manager(page).locator(".structure-close").click(),
      () => manager(page).getByRole("button", { name: "Abbrechen" }).click(),
      () => page.mouse.click(30, 500),
      () => manager(page).getByRole("button", { name: "In Brevolan übernehmen" }).click(),
    ];
    for (const close of closers) {
      await close();
      await page.locator(".start-screen").waitFor();
      await page.getByRole("button", { name: "Strukturverwaltung" }).click();
      await manager(page).waitFor();
    }
    assert.equal(await messageLine(page).innerText(), "Auswahl wurde in die Brevolan übernommen.");
    await context.close();
  });

  test("every edit is in the state at once, shows in the tree behind, and survives a reload", async () => {
    const { context, page } = await openPage(session);
    await openManager(page);
    const m = manager(page);
    await vehicleEditor(page, 0).getByLabel("Funkrufname").fill("ELW Nord");
    await page.locator(".tree-row", { hasText: "ELW Nord" }).waitFor({ state: "attached" });
    await m.getByLabel("Wachentyp").selectOption("Rettungswache");
    assert.equal(await m.getByLabel("Organisation").inputValue(), "Rettungswache");
    assert.equal(await m.getByLabel("Wachentyp").inputValue(), "");
    await vehicleEditor(page, 2).getByLabel("Funkrufname").fill("");
    assert.equal(await vehicleEditor(page, 2).locator(".vehicle-head strong").innerText(), "Fahrzeug 3");
    await vehicleEditor(page, 1).locator(".crew-card").first().locator(".crew-row").first().getByRole("button", { name: "×" }).click();
    assert.equal(await vehicleEditor(page, 1).locator(".crew-card").count(), 2);

    await m.getByRole("button", { name: "＋ Neue Wache anlegen" }).click();
    const entries = m.locator(".watch-pool-entry");
    assert.equal(await m.locator(".watch-pool-title strong").innerText(), "2 Wachen");
    assert.match(await entries.nth(1).getAttribute("class"), /\bselected\b/);
    assert.equal(await entries.nth(1).getByRole("checkbox").isChecked(), false);
    assert.equal(await m.getByLabel("Name der Wache").inputValue(), "Neue Wache 2");
    assert.equal(await m.locator(".empty-note").innerText(), "Noch kein Fahrzeug angelegt.");
    assert.equal(await page.locator(".tree-row", { hasText: "Neue Wache 2" }).count(), 0);
    await entries.nth(1).getByRole("checkbox").check();
    await page.locator(".tree-row", { hasText: "Neue Wache 2" }).waitFor({ state: "attached" });
    assert.equal(await messageLine(page).innerText(), "2 Wachen für die Brevolan ausgewählt.");
    await m.getByRole("button", { name: "＋ Fahrzeug" }).click();
    assert.equal(await vehicleEditor(page, 0).getByLabel("Funkrufname").inputValue(), "Neues Fahrzeug");

    const [stored] = await Promise.all([
      waitForPool(page, (pool, record) => pool.length === 2 && pool[1].vehicles.length === 1 && record.activeWatchIds.length === 2),
    ]);
    assert.equal(vehicleOf(stored.watchPool, 0).callSign, "ELW Nord");
    assert.equal(vehicleOf(stored.watchPool, 2).callSign, "");
    assert.equal(stored.watchPool[0].organization, "Rettungswache");
    assert.deepEqual(vehicleOf(stored.watchPool, 1).structure.map((n) => n.id), ["angriffstrupp-2", "wassertrupp-2"]);

    await page.reload();
    await openManager(page);
    await m.locator(".watch-pool-entry").first().getByRole("button").click();
    assert.equal(await vehicleEditor(page, 0).getByLabel("Funkrufname").inputValue(), "ELW Nord");
    assert.equal(await m.locator(".watch-pool-title strong").innerText(), "2 Wachen");

    // Removing the shown station shows the first remaining one; removing the last leaves the empty editor.
    await m.getByRole("button", { name: "Wache löschen" }).click();
    assert.equal(await m.getByLabel("Name der Wache").inputValue(), "Neue Wache 2");
    await m.getByRole("button", { name: "Wache löschen" }).click();
    await m.getByText("Noch keine Wache vorhanden").waitFor();
    assert.equal(await m.locator(".watch-pool-title strong").innerText(), "0 Wachen");
    await m.getByRole("button", { name: "Erste Wache anlegen" }).click();
    assert.equal(await m.getByLabel("Name der Wache").inputValue(), "Neue Wache 1");
    await context.close();
  });

  test("Enter in any of its fields sends nothing and presses no button", async () => {
    const { context, page } = await openPage(session);
    await openManager(page);
    const m = manager(page);
    const url = page.url();
    await page.evaluate(() => (window.stillThisPage = true));
    const crewRows = await m.locator(".crew-row").count();
    const fields = [
      m.getByLabel("Name der Wache"),
      vehicleEditor(page, 0).getByLabel("Funkrufname"),
      vehicleEditor(page, 0).getByLabel("Besatzung"),
      // The only line field of its row, where Enter would send the row's form at once.
      vehicleEditor(page, 1).locator(".crew-row input").first(),
    ];
    for (const field of fields) {
      const value = await field.inputValue();
      await field.press("Enter");
      assert.equal(await field.inputValue(), value);
    }
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.stillThisPage), true);
    assert.equal(page.url(), url);
    assert.equal(await m.locator(".crew-row").count(), crewRows);
    assert.equal(await m.locator(".vehicle-editor").count(), 3);
    await context.close();
  });
});

const squad = (name, leader, member) => ["trupp", name, [["funktion", leader], ["mannschaft", member]]];
const single = (name) => ["funktion", name, []];
const attack = squad("Angriffstrupp", "Angriffstruppführer", "Angriffstruppmann");
const water = squad("Wassertrupp", "Wassertruppführer", "Wassertruppmann");

const templates = [
  ["KLF", "DIN 14530-24", "1/5", [single("Staffelführer"), single("Maschinist"), attack, water]],
  ["TSF-W", "DIN 14530-17", "1/5", [single("Gruppenführer"), single("Maschinist"), attack, water]],
  ["LF 10", "DIN 14530-5", "1/8", [single("Gruppenführer"), single("Maschinist"), attack, water, squad("Schlauchtrupp", "Schlauchtruppführer", "Schlauchtruppmann"), single("Melder")]],
  ["TLF 2000", "DIN 14530-18", "1/2", [single("Truppführer"), single("Maschinist"), attack]],
  ["ELW 1", "DIN SPEC 14507-2", "1/3", [squad("Führung", "Einsatzleiter", "Führungsassistent")]],
  ["RTW", "DIN EN 1789 · Typ C", "1/1", [squad("Rettungsdienstbesatzung", "Notfallsanitäter", "Rettungssanitäter")]],
  ["Wasserrettungsfahrzeug mit Boot", "Organisationskonzeption", "1/5", [single("Bootsführer"), squad("Wasserrettungstrupp", "Wasserretter 1", "Wasserretter 2")]],
  ["Bergrettungsfahrzeug", "Organisationskonzeption", "1/3", [single("Truppführer Bergrettung"), squad("Bergrettungstrupp", "Bergretter 1", "Bergretter 2")]],
];

describe("template picker", () => {
  test("applies a template of each crew kind, replacing type, crew, equipment and the crew nodes", async () => {
    const { context, page } = await openPage(session);
    await openManager(page);
    const vehicle = vehicleEditor(page, 1);
    const picker = page.getByRole("dialog", { name: "Fahrzeugvorlage auswählen" });
    for (const [type, norm, crew, expected] of templates) {
      await vehicle.getByRole("button", { name: "⌕ Vorlage suchen und auswählen" }).click();
      await picker.locator(".template-card").filter({ has: page.getByText(type, { exact: true }) }).getByRole("button", { name: "Übernehmen" }).click();
      await picker.waitFor({ state: "detached" });
      assert.equal(await messageLine(page).innerText(), `Vorlage ${type} (${norm}) angewendet. Alle Angaben bleiben bearbeitbar.`);
      assert.equal(await vehicle.getByLabel("Fahrzeugtyp").inputValue(), type);
      assert.equal(await vehicle.getByLabel("Besatzung").inputValue(), crew);
      assert.equal((await vehicle.getByLabel("Beladung").inputValue()).split("\n")[0], norm);
      assert.deepEqual(await crewShown(page, 1), expected, type);
    }
    const stored = await waitForPool(page, (pool) => vehicleOf(pool, 1).type === "Bergrettungsfahrzeug");
    const applied = vehicleOf(stored.watchPool, 1);
    assert.equal(applied.callSign, "Fahrzeug 2");
    assert.equal(applied.equipment, "Organisationskonzeption\nGebirgstrage\nSeilrettungsausrüstung\nVakuummatratze\nNotfallrucksack\nWärmeerhalt");
    assert.match(applied.structure[0].id, /^truppfuehrer-\d+-[0-9a-z]+$/);
    assert.match(applied.structure[1].children[1].id, /^bergretter2-/);
    assert.deepEqual(vehicleOf(stored.watchPool, 0), (await readStoredRecord(page)).watchPool[0].vehicles[0]);
    await context.close();
  });

  test("searches type, norm and equipment; the category stays from one opening to the next", async () => {
    const { context, page } = await openPage(session);
    await openManager(page);
    const picker = page.getByRole("dialog", { name: "Fahrzeugvorlage auswählen" });
    const open = () => vehicleEditor(page, 0).getByRole("button", { name: "⌕ Vorlage suchen und auswählen" }).click();
    const types = () => picker.locator(".template-card strong").allInnerTexts();
    await open();
    assert.equal(await picker.locator(".template-card").count(), 35);
    await picker.getByPlaceholder("Fahrzeug, DIN oder Fähigkeit suchen …").fill("gruppe");
    assert.deepEqual(await types(), ["LF 10", "LF 20"]);
    await picker.getByPlaceholder("Fahrzeug, DIN oder Fähigkeit suchen …").fill("");
    await picker.getByLabel("Kategorie").selectOption("Bergrettung");
    assert.deepEqual(await types(), ["Bergrettungsfahrzeug", "Bergwacht ATV/UTV"]);
    assert.equal(await picker.locator(".template-badge").first().innerText(), "BERGRETTUNG");
    await picker.getByPlaceholder("Fahrzeug, DIN oder Fähigkeit suchen …").fill("xyz");
    await page.mouse.click(20, 20);
    await picker.waitFor({ state: "detached" });
    await manager(page).waitFor();
    await open();
    assert.equal(await picker.getByPlaceholder("Fahrzeug, DIN oder Fähigkeit suchen …").inputValue(), "");
    assert.equal(await picker.getByLabel("Kategorie").inputValue(), "Bergrettung");
    await picker.getByLabel("Kategorie").selectOption("Alle");
    await picker.getByPlaceholder("Fahrzeug, DIN oder Fähigkeit suchen …").fill("Mehrzweckfahrzeug");
    assert.equal(await picker.locator(".template-card small").innerText(), "Besatzung 1/1 · Führungs- und Logistikausstattung · Zusatzmaterial Rettungsdienst");
    await context.close();
  });
});

describe("equipment picker", () => {
  test("appends whole sets, single lines, ticked lines and own sets to the vehicle's equipment", async () => {
    const { context, page } = await openPage(session);
    await openManager(page);
    const equipment = vehicleEditor(page, 0).getByLabel("Beladung");
    const picker = page.getByRole("dialog", { name: "Beladung auswählen" });
    const open = () => vehicleEditor(page, 0).getByRole("button", { name: "＋ Beladung auswählen" }).click();
    const setCard = (name) => picker.locator(".equipment-set").filter({ has: page.getByText(name, { exact: true }) });

    await equipment.fill("  A\n");
    await open();
    assert.equal(await setCard("Türnotöffnung").locator("small").innerText(), "Einzelfähigkeit · 1 Einträge");
    await setCard("Wärmebildkamera").getByRole("button", { name: "Komplett" }).click();
    await picker.waitFor({ state: "detached" });
    assert.equal(await equipment.inputValue(), "A\nWärmebildkamera");
    assert.equal(await messageLine(page).innerText(), "Beladungssatz „Wärmebildkamera“ eingefügt und kann im Fahrzeug weiter bearbeitet werden.");

    await open();
    await setCard("Brandbekämpfung · Grundsatz").locator(".equipment-expand").click();
    await setCard("Brandbekämpfung · Grundsatz").getByLabel("Steckleiter").check();
    await setCard("Brandbekämpfung · Grundsatz").getByLabel("Beleuchtungsgerät").check();
    await setCard("Logistik").locator(".equipment-expand").click();
    assert.equal(await setCard("Brandbekämpfung · Grundsatz").locator(".equipment-items").count(), 0, "one set open at a time");
    assert.equal(await setCard("Logistik").getByLabel("Beleuchtungsgerät").isChecked(), true);
    await setCard("Logistik").getByTitle("Ladebordwand einzeln einfügen").click();
    assert.equal(await messageLine(page).innerText(), "1 Gerät aus der Beladungsbibliothek eingefügt.");
    assert.equal(await picker.locator(".equipment-selection-bar span").innerText(), "2 ausgewählt");
    await picker.getByRole("button", { name: "Auswahl einfügen" }).click();
    await picker.waitFor({ state: "detached" });
    assert.equal(await equipment.inputValue(), "A\nWärmebildkamera\nLadebordwand\nSteckleiter\nBeleuchtungsgerät");
    assert.equal(await messageLine(page).innerText(), "2 Geräte aus der Beladungsbibliothek eingefügt.");

    await open();
    assert.equal(await picker.locator(".equipment-items").count(), 0);
    assert.equal(await picker.locator(".equipment-selection-bar").count(), 0);
    await picker.getByPlaceholder("Beladung oder Fähigkeit suchen …").fill("BOS");
    assert.deepEqual(await picker.locator(".equipment-set strong").allInnerTexts(), ["Führung und Kommunikation", "Drohnenaufklärung"]);
    const save = picker.getByRole("button", { name: "Speichern und einfügen" });
    await picker.getByLabel("Name").fill("   ");
    await picker.getByLabel("Geräte").fill("x");
    assert.equal(await save.isDisabled(), true);
    await picker.getByLabel("Name").fill(" Zusatz ");
    await picker.getByLabel("Geräte").fill("\n a\n\n b \n");
    await save.click();
    await picker.waitFor({ state: "detached" });
    assert.equal(await equipment.inputValue(), "A\nWärmebildkamera\nLadebordwand\nSteckleiter\nBeleuchtungsgerät\na\n\n b");

    await open();
    await picker.getByPlaceholder("Beladung oder Fähigkeit suchen …").fill("");
    assert.equal(await picker.getByLabel("Name").inputValue(), "");
    const own = picker.locator(".equipment-set").last();
    assert.equal(await own.locator("strong").innerText(), "Zusatz");
    assert.equal(await own.locator("small").innerText(), "Beladungssatz · 3 Einträge");
    await own.locator(".equipment-expand").click();
    assert.equal(await own.locator(".equipment-items li").count(), 2);
    const stored = await waitForPool(page, (_, record) => record.equipmentSets.length === 16);
    assert.deepEqual({ ...stored.equipmentSets[15], id: undefined }, { id: undefined, name: "Zusatz", items: "a\n\n b", category: "Beladungssatz" });
    assert.equal(vehicleOf(stored.watchPool, 0).equipment, "A\nWärmebildkamera\nLadebordwand\nSteckleiter\nBeleuchtungsgerät\na\n\n b");
    await context.close();
  });
});

describe("tactical sign dialog", () => {
  test("assigns catalogue and own codes, takes pictures within the limits and refuses others", async () => {
    const { context, page } = await openPage(session);
    await openManager(page);
    const dialog = page.getByRole("dialog", { name: "Taktisches Zeichen einfügen" });
    const upload = dialog.locator(".sign-upload input[type=file]");
    const stationButton = manager(page).locator(".watch-details").getByRole("button", { name: "▭ Taktisches Zeichen" });

    await stationButton.click();
    await dialog.getByPlaceholder("Zeichen oder Bezeichnung suchen …").fill("fü");
    assert.deepEqual(await dialog.locator(".tactical-sign-grid .tactical-sign-preview").allInnerTexts(), ["Fü", "ZF", "GF"]);
    await dialog.locator(".tactical-sign-grid button").first().click();
    await dialog.waitFor({ state: "detached" });
    assert.equal(await messageLine(page).innerText(), "Taktisches Zeichen „FÜ“ zugewiesen.");
    assert.equal(await manager(page).locator(".watch-details .tactical-sign-preview").innerText(), "FÜ");
    // The tree behind the manager follows once the edits pause.
    await page.locator(".tree-row").first().locator(".mini-tactical-sign", { hasText: "FÜ" }).waitFor({ state: "attached" });

    // An own code is trimmed, cut to six characters and capitalised; the field empties after use.
    const level4 = vehicleEditor(page, 1).locator(".level4-list .crew-row").first();
    await level4.getByTitle("Taktisches Zeichen zuweisen").click();
    assert.equal(await dialog.getByPlaceholder("Zeichen oder Bezeichnung suchen …").inputValue(), "");
    const ownCode = dialog.getByLabel("Eigenes Zeichen");
    await ownCode.fill("   ");
    assert.equal(await dialog.getByRole("button", { name: "Übernehmen" }).isDisabled(), true);
    await ownCode.fill("  hlf");
    await dialog.getByRole("button", { name: "Übernehmen" }).click();
    assert.equal(await level4.getByTitle("Taktisches Zeichen zuweisen").innerText(), "HLF");
    await level4.getByTitle("Taktisches Zeichen zuweisen").click();
    assert.equal(await ownCode.inputValue(), "");
    await ownCode.pressSequentially("straßenx");
    assert.equal(await ownCode.inputValue(), "straße", "the field takes six characters");
    await dialog.getByRole("button", { name: "Übernehmen" }).click();
    assert.equal(await messageLine(page).innerText(), "Taktisches Zeichen „STRASSE“ zugewiesen.");

    // Pictures: the type and the size decide; a refusal leaves the dialog open and the sign as it was.
    const vehicleButton = vehicleEditor(page, 2).getByRole("button", { name: "▭ Taktisches Zeichen" });
    await vehicleButton.click();
    await dialog.getByRole("button", { name: /^TLF/ }).click();
    await vehicleButton.click();
    const refusals = [
      [{ name: "zeichen.gif", mimeType: "image/gif", buffer: Buffer.from("GIF89a") }, "Datei abgelehnt: Erlaubt sind PNG, JPG/JPEG und SVG."],
      [{ name: "gross.png", mimeType: "image/png", buffer: pngOfSize(1_500_001) }, "Datei zu groß: Das taktische Zeichen darf höchstens 1,5 MB groß sein."],
    ];
    const refusedShown = async (message) => {
      await page.waitForFunction((text) => document.querySelector(".structure-message")?.textContent === text, message);
      await dialog.waitFor();
    };
    for (const [file, message] of refusals) {
      await upload.setInputFiles(file);
      await refusedShown(message);
    }
    // An SVG whose type the system does not report; the chooser would guess it from the name.
    await upload.evaluate((input) => {
      const files = new DataTransfer();
      files.items.add(new File(["<svg xmlns='http://www.w3.org/2000/svg'/>"], "zeichen.svg", { type: "" }));
      input.files = files.files;
      input.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await refusedShown("Datei abgelehnt: Erlaubt sind PNG, JPG/JPEG und SVG.");
    assert.equal(await vehicleEditor(page, 2).locator(".vehicle-head .tactical-sign-preview").innerText(), "TLF");
    await upload.setInputFiles({ name: "genau.png", mimeType: "image/png", buffer: pngOfSize(1_500_000) });
    await dialog.waitFor({ state: "detached" });
    assert.equal(await messageLine(page).innerText(), "Eigenes taktisches Zeichen „genau.png“ eingefügt und im Export gespeichert.");
    assert.equal(await vehicleEditor(page, 2).locator(".vehicle-head .tactical-upload-preview img").count(), 1);
    await page.locator(".tree-row", { hasText: "Fahrzeug 3" }).locator(".mini-tactical-image").waitFor({ state: "attached" });
    let stored = await waitForPool(page, (pool) => "tacticalSignImage" in vehicleOf(pool, 2));
    assert.equal("tacticalSign" in vehicleOf(stored.watchPool, 2), false);
    assert.ok(vehicleOf(stored.watchPool, 2).tacticalSignImage.startsWith("data:image/png;base64,iVBORw0KGgo"));

    // A text sign replaces the picture; removing leaves neither key.
    await vehicleButton.click();
    await dialog.getByRole("button", { name: /^RW/ }).click();
    await vehicleButton.click();
    await dialog.getByRole("button", { name: "Zeichen entfernen" }).click();
    await dialog.waitFor({ state: "detached" });
    assert.equal(await messageLine(page).innerText(), "Taktisches Zeichen entfernt.");
    await stationButton.click();
    await page.mouse.click(20, 20);
    await dialog.waitFor({ state: "detached" });
    await manager(page).waitFor();
    stored = await waitForPool(page, (pool) => !("tacticalSignImage" in vehicleOf(pool, 2)) && !("tacticalSign" in vehicleOf(pool, 2)));
    assert.equal(stored.watchPool[0].tacticalSign, "FÜ");
    assert.equal(vehicleOf(stored.watchPool, 1).structure[0].children[0].tacticalSign, "STRASSE");
    await context.close();
  });
});
