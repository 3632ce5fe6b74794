import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { chooseFile, collectDialogs, enterWorkspace, readStoredRecord, startSession } from "./helpers.mjs";

// Incident command in the built page: incidents and the clock, orders, sections,
// radio statuses, vehicle cards, the KMZ dialog and incident assignments.
// The page clock is installed before the page loads, so times are exact; the
// autosave's 650 ms run on it too and are let pass with `save(page)`.

const start = new Date("2026-05-01T08:00:00.000Z");

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

/** A fresh page on the start screen with the page clock at `start`, in Berlin time. */
async function openClockedPage() {
  const context = await session.browser.newContext({ viewport: { width: 1600, height: 1000 }, timezoneId: "Europe/Berlin", locale: "de-DE" });
  const page = await context.newPage();
  page.on("pageerror", (error) => {
    throw error;
  });
  await page.clock.install({ time: new Date(start.getTime() - 1000) });
  await page.clock.pauseAt(start);
  await page.goto(session.url);
  return { context, page };
}

/** Lets the autosave's delay pass on the page clock until the stored record satisfies the test. */
async function save(page, check = () => true) {
  for (let attempt = 0; attempt < 50; attempt++) {
    await page.clock.runFor(700);
    const record = await readStoredRecord(page);
    if (record && check(record)) return record;
    await page.waitForTimeout(50);
  }
  throw new Error("stored record did not arrive");
}

const incidentsEntry = (page) => page.evaluate(() => JSON.parse(localStorage.getItem("brevolan-incidents") ?? "null"));
const optionTexts = (select) => select.locator("option").allInnerTexts();

/** Loads a backup built from the stored record with the given changes, as the user would. */
async function loadSituation(page, changes) {
  const record = await save(page);
  const file = Buffer.from(JSON.stringify({ ...record, ...changes }));
  await enterWorkspace(page);
  await chooseFile(page, () => page.getByRole("button", { name: "⇧ Laden", exact: true }).click(), "lage.brevlo.json", file);
  await save(page, (r) => Object.entries(changes).every(([key, value]) => JSON.stringify(r[key]) === JSON.stringify(value)));
}

describe("incidents and the clock", () => {
  test("a first start counts from 00:00:00; new incidents, ending, reopening and renaming are mirrored and survive a reload", async () => {
    const { context, page } = await openClockedPage();
    await enterWorkspace(page);
    const card = page.locator(".incident-card");
    const select = page.getByLabel("Aktiver Einsatz");
    const title = page.getByLabel("Einsatzbezeichnung");
    const duration = card.locator(".incident-grid > div").nth(1).locator("b");

    assert.deepEqual(await optionTexts(select), ["● Einsatzbezeichnung"]);
    assert.equal(await title.inputValue(), "Einsatzbezeichnung");
    assert.equal(await card.locator(".incident-grid b").first().innerText(), "10:00 Uhr");
    assert.equal(await duration.innerText(), "00:00:00");
    await page.clock.runFor(1000);
    assert.equal(await duration.innerText(), "00:00:01");
    assert.equal(await page.locator(".time-card strong").innerText(), "10:00:01");
    assert.equal(await page.locator(".time-card span").last().innerText(), "Freitag, 01. Mai 2026");
    const first = await incidentsEntry(page);
    assert.deepEqual(first, [{ id: "einsatz-1", name: "Einsatzbezeichnung", alarmAt: start.toISOString(), status: "aktiv", notes: "" }]);

    const plus = page.getByTitle("Neuen Einsatz anlegen");
    await plus.click();
    await plus.click();
    assert.deepEqual(await optionTexts(select), ["● Einsatzbezeichnung", "● Neuer Einsatz 2", "● Neuer Einsatz 3"]);
    assert.equal(await title.inputValue(), "Neuer Einsatz 3");
    assert.deepEqual((await incidentsEntry(page)).map((i) => i.name), ["Einsatzbezeichnung", "Neuer Einsatz 2", "Neuer Einsatz 3"]);

    await page.getByRole("button", { name: "Einsatz beenden" }).click();
    assert.equal((await optionTexts(select))[2], "✓ Neuer Einsatz 3");
    assert.equal((await incidentsEntry(page))[2].status, "beendet");
    assert.equal(await card.locator(".card-topline").textContent(), " Einsatz läuft");
    await page.clock.runFor(2000);
    assert.equal(await duration.innerText(), "00:00:03", "ending stops neither the clock nor the duration");
    await page.getByRole("button", { name: "Einsatz wieder öffnen" }).click();
    assert.equal((await optionTexts(select))[2], "● Neuer Einsatz 3");
    await page.getByRole("button", { name: "Einsatz beenden" }).waitFor();

    await select.selectOption("einsatz-1");
    assert.equal(await title.inputValue(), "Einsatzbezeichnung");
    await title.fill("Brand Lagerhalle");
    assert.equal((await optionTexts(select))[0], "● Brand Lagerhalle");
    assert.equal((await incidentsEntry(page))[0].name, "Brand Lagerhalle");
    await title.fill("");
    assert.equal((await optionTexts(select))[0], "● ");
    await title.fill("Brand Halle 2");
    const stored = await save(page, (r) => r.incidentName === "Brand Halle 2");
    assert.equal(stored.activeIncidentId, "einsatz-1");

    await page.reload();
    await enterWorkspace(page);
    assert.deepEqual(await optionTexts(select), ["● Brand Halle 2", "● Neuer Einsatz 2", "● Neuer Einsatz 3"]);
    assert.equal(await title.inputValue(), "Brand Halle 2");
    await context.close();
  });

  test("the duration runs past 24 hours", async () => {
    const { context, page } = await openClockedPage();
    await enterWorkspace(page);
    await page.clock.fastForward(24 * 3600_000);
    await page.clock.runFor(1000);
    assert.equal(await page.locator(".incident-grid > div").nth(1).locator("b").innerText(), "24:00:01");
    await context.close();
  });
});

describe("orders", () => {
  test("an order from the toolbar's editor is tracked, confirmed for 4000 ms and kept done or open across reloads", async () => {
    const { context, page } = await openClockedPage();
    await enterWorkspace(page);
    const tracker = page.locator(".command-tracker-card");
    assert.equal(await tracker.locator(".card-title b").innerText(), "0/0");
    await tracker.getByText("Noch keine Maßnahme als Befehl zugewiesen.").waitFor();

    await page.getByRole("button", { name: "▤ Befehl", exact: true }).click();
    const editor = page.locator(".command-editor-modal");
    assert.equal(await editor.locator("h2").innerText(), "Wache 1", "no unit on the map: the first station");
    await editor.getByLabel("Empfänger des Befehls").selectOption("fahrzeug-2");
    assert.equal(await editor.locator("h2").innerText(), "Fahrzeug 2");
    await editor.getByLabel("Befehl für Einheit").fill("eigener Text");
    await editor.getByLabel("Maßnahme für Befehl").selectOption({ label: "Absperrbereich" });
    assert.equal(await editor.getByLabel("Befehl für Einheit").inputValue(), "Absperrbereich");
    await editor.getByRole("button", { name: "＋ Befehl jetzt zuweisen" }).click();

    const toast = page.getByRole("status");
    assert.equal(await toast.innerText(), "✓ Befehl wurde Fahrzeug 2 zugewiesen.");
    assert.equal(await editor.count(), 0);
    await page.clock.runFor(3900);
    assert.equal(await toast.count(), 1);
    await page.clock.runFor(100);
    assert.equal(await toast.count(), 0);
    const row = tracker.locator(".command-row");
    assert.equal(await row.locator("small").innerText(), "Fahrzeug 2 · Absperrbereich");
    // Giving the order opened the recipient's unit drawer, which lies over the right panel.
    const drawer = page.locator(".unit-drawer");
    assert.equal(await drawer.locator("h2").innerText(), "Fahrzeug 2");
    const closeDrawer = () => drawer.locator(".drawer-head button").last().click();
    await closeDrawer();

    // A second order, free and with blanks around it; the button stays off for blanks only.
    await tracker.getByRole("button", { name: "＋ Neuen Befehl zuweisen" }).click();
    await editor.getByLabel("Befehl für Einheit").fill("   ");
    assert.equal(await editor.getByRole("button", { name: "＋ Befehl jetzt zuweisen" }).isDisabled(), true);
    await editor.getByRole("button", { name: "Gefahrenbereich räumen" }).click();
    await editor.getByRole("button", { name: "＋ Befehl jetzt zuweisen" }).click();
    assert.equal(await toast.innerText(), "✓ Befehl wurde Wache 1 zugewiesen.");
    await closeDrawer();

    await row.first().getByRole("checkbox").check();
    assert.equal(await tracker.locator(".card-title b").innerText(), "1/2");
    assert.match(await row.first().getAttribute("class"), /completed/);
    const record = await save(page, (r) => r.commands.length === 2 && r.commands[0].completed);
    assert.deepEqual(Object.keys(record.commands[0]), ["id", "measureId", "assigneeId", "text", "completed"]);
    assert.match(record.commands[0].id, /^befehl-\d+-[0-9a-z]+$/);
    assert.deepEqual(record.commands[1], { id: record.commands[1].id, assigneeId: "wache-1", text: "Gefahrenbereich räumen", completed: false });

    await page.reload();
    await enterWorkspace(page);
    assert.equal(await tracker.locator(".card-title b").innerText(), "1/2");
    assert.equal(await row.first().getByRole("checkbox").isChecked(), true);
    assert.equal(await row.nth(1).getByRole("checkbox").isChecked(), false);
    await row.first().getByRole("checkbox").uncheck();
    await row.nth(1).getByTitle("Befehl löschen").click();
    assert.equal(await tracker.locator(".card-title b").innerText(), "0/1");
    await save(page, (r) => r.commands.length === 1 && r.commands[0].completed === false);
    await context.close();
  });

  test("without any unit both openers say so and open nothing", async () => {
    const { context, page } = await openClockedPage();
    await loadSituation(page, { activeWatchIds: [] });
    const messages = collectDialogs(page);
    await page.getByRole("button", { name: "▤ Befehl", exact: true }).click();
    await page.getByRole("button", { name: "＋ Neuen Befehl zuweisen" }).click();
    assert.deepEqual(messages, ["Bitte zuerst eine Einheit anlegen oder auf der Karte platzieren.", "Keine Einheit für einen Befehl vorhanden."]);
    assert.equal(await page.locator(".command-editor-modal").count(), 0);
    await context.close();
  });
});

describe("units on the map", () => {
  const situation = {
    markers: [
      { id: "angriffstrupp-2", x: 120, y: 90 },
      { id: "fahrzeug-2", x: 200, y: 150 },
      { id: "wache-1", x: 300, y: 200 },
    ],
    scenarioPlacements: [
      { id: "platz-vku", itemId: "schaden-vku", x: 400, y: 300 },
      { id: "platz-rettung", itemId: "massnahme-rettung", x: 420, y: 310 },
    ],
  };

  test("vehicle cards, radio statuses and incident assignments follow the state and survive a reload", async () => {
    const { context, page } = await openClockedPage();
    await loadSituation(page, situation);

    // Only vehicles get a card; Fahrzeug 2 starts at status 2.
    const cards = page.locator(".vehicle-status-card");
    assert.equal(await cards.count(), 1);
    const card = cards.first();
    assert.equal(await card.locator(".status-badge").innerText(), "S 2");
    assert.equal(await card.locator(".vehicle-status-text").innerText(), "Einsatzbereit auf Wache");
    assert.equal(await card.evaluate((el) => getComputedStyle(el).borderLeftColor), "rgb(79, 139, 67)");
    await card.getByLabel("Status Fahrzeug 2").selectOption("6");
    assert.equal(await card.locator(".status-badge").innerText(), "S 6");
    assert.equal(await card.locator(".vehicle-status-text").innerText(), "Nicht einsatzbereit");
    assert.equal(await card.locator(".status-badge").evaluate((el) => getComputedStyle(el).backgroundColor), "rgb(169, 71, 71)");

    // The selected station is on the map, so it is the default recipient.
    await page.getByRole("button", { name: "▤ Befehl", exact: true }).click();
    assert.equal(await page.locator(".command-editor-modal h2").innerText(), "Wache 1");
    await page.locator(".command-editor-modal").getByRole("button", { name: "Schließen" }).click();

    const box = page.locator(".incident-assignment-box");
    const unit = box.getByLabel("Einheit für Einsatzzuordnung");
    assert.deepEqual(await optionTexts(unit), ["Bitte auswählen …", "Angriffstrupp 2", "Fahrzeug 2", "Wache 1"]);
    assert.deepEqual(await optionTexts(box.getByLabel("Ziel der Einsatzzuordnung")), ["Gesamteinsatz", "Verkehrsunfall"]);
    const assign = box.getByRole("button", { name: "Auswahl zuweisen" });
    assert.equal(await assign.isDisabled(), true);
    await unit.selectOption("fahrzeug-2");
    await box.getByLabel("Ziel der Einsatzzuordnung").selectOption("platz-vku");
    await assign.click();
    await unit.selectOption("wache-1");
    await assign.click();
    assert.equal(await unit.inputValue(), "");
    assert.equal(await box.getByLabel("Ziel der Einsatzzuordnung").inputValue(), "platz-vku", "the target choice stays");
    assert.deepEqual(await box.locator(".incident-assignment-list > div").allInnerTexts(), ["Fahrzeug 2\nVerkehrsunfall\n×", "Wache 1\nVerkehrsunfall\n×"]);
    await box.getByRole("button", { name: "Zuordnung Wache 1 entfernen" }).click();

    const record = await save(page, (r) => r.vehicleStatuses["fahrzeug-2"] === 6 && Object.keys(r.incidentAssignments).length === 1);
    assert.deepEqual(record.incidentAssignments, { "fahrzeug-2": "platz-vku" });
    await page.reload();
    await enterWorkspace(page);
    assert.equal(await card.locator(".status-badge").innerText(), "S 6");
    assert.deepEqual(await box.locator(".incident-assignment-list b").allInnerTexts(), ["Fahrzeug 2"]);
    await context.close();
  });
});

describe("KMZ dialog", () => {
  test("chosen vehicles keep their order, status, distance and time, show on the vehicle cards and survive a reload", async () => {
    const { context, page } = await openClockedPage();
    await enterWorkspace(page);
    await page.getByText("Ziehe ein Fahrzeug auf die Karte oder wähle es in der KMZ-Tabelle aus.").waitFor();
    await page.getByRole("button", { name: "Kräfte · Mittel · Zeit" }).click();
    const dialog = page.locator(".kmz-modal");
    assert.equal(await dialog.locator(".kmz-selection select").inputValue(), "wache-1");
    assert.deepEqual(await dialog.locator(".vehicle-picker label").allInnerTexts(), ["Fahrzeug 1", "Fahrzeug 2", "Fahrzeug 3"]);
    assert.equal(await dialog.locator(".kmz-empty").innerText(), "Noch kein Fahrzeug ausgewählt.");
    assert.equal(await dialog.locator(".modal-footer span").innerText(), "0 Fahrzeuge ausgewählt");

    await dialog.getByRole("checkbox", { name: "Fahrzeug 3" }).check();
    await dialog.getByRole("checkbox", { name: "Fahrzeug 1" }).check();
    const rows = dialog.locator("tbody tr");
    assert.deepEqual(await rows.locator("td:nth-child(2)").allInnerTexts(), ["Fahrzeug 3", "Fahrzeug 1"]);
    assert.deepEqual(await rows.locator("td:first-child").allInnerTexts(), ["Wache 1", "Wache 1"]);
    assert.equal(await dialog.locator(".modal-footer span").innerText(), "2 Fahrzeuge ausgewählt");
    assert.match(await dialog.locator(".vehicle-picker label").nth(2).getAttribute("class"), /checked/);
    const status3 = dialog.getByLabel("KMZ Status Fahrzeug 3");
    assert.equal(await status3.locator("option:checked").innerText(), "6 – Nicht einsatzbereit");
    await status3.selectOption("4");
    await dialog.getByLabel("Entfernung Fahrzeug 3").fill("2.5");
    await dialog.getByLabel("Entfernung Fahrzeug 1").fill("0");
    await dialog.getByLabel("Zeit Fahrzeug 3").fill("08:30");
    await dialog.getByRole("checkbox", { name: "Fahrzeug 3" }).uncheck();
    assert.equal(await dialog.locator(".modal-footer span").innerText(), "1 Fahrzeug ausgewählt");
    await dialog.getByRole("checkbox", { name: "Fahrzeug 3" }).check();
    assert.deepEqual(await rows.locator("td:nth-child(2)").allInnerTexts(), ["Fahrzeug 1", "Fahrzeug 3"]);
    assert.equal(await dialog.getByLabel("Entfernung Fahrzeug 3").inputValue(), "2,5", "unticking keeps the entries");

    // A mouse-down on the backdrop closes; every edit stays.
    await page.mouse.move(5, 995);
    await page.mouse.down();
    await page.mouse.up();
    assert.equal(await dialog.count(), 0);
    const cards = page.locator(".vehicle-status-card");
    assert.deepEqual(await cards.locator(".vehicle-card-head strong").allInnerTexts(), ["Fahrzeug 1", "Fahrzeug 3"], "cards in tree order");
    assert.deepEqual(await cards.locator(".vehicle-card-meta b").allInnerTexts(), ["0 km", "2.5 km"]);
    assert.equal(await cards.nth(1).locator(".status-badge").innerText(), "S 4");
    assert.equal(await cards.nth(1).locator(".vehicle-status-text").innerText(), "Am Einsatzort");
    assert.equal(await cards.nth(1).evaluate((el) => getComputedStyle(el).borderLeftColor), "rgb(185, 96, 49)");

    const record = await save(page, (r) => r.vehicleTimes["fahrzeug-3"] === "08:30");
    assert.deepEqual(record.kmzVehicles, ["fahrzeug-1", "fahrzeug-3"]);
    assert.deepEqual(record.vehicleDistances, { "fahrzeug-3": "2.5", "fahrzeug-1": "0" });
    assert.equal(record.vehicleStatuses["fahrzeug-3"], 4);

    await page.reload();
    await enterWorkspace(page);
    assert.deepEqual(await cards.locator(".vehicle-card-meta b").allInnerTexts(), ["0 km", "2.5 km"]);
    await page.getByRole("button", { name: "Kräfte · Mittel · Zeit" }).click();
    await dialog.getByLabel("Entfernung Fahrzeug 3").fill("");
    await dialog.getByRole("button", { name: "Übernehmen" }).click();
    assert.deepEqual(await cards.locator(".vehicle-card-meta b").allInnerTexts(), ["0 km", "–"]);
    await page.getByRole("button", { name: /Fahrzeugkarten AN/ }).click();
    assert.equal(await page.locator(".vehicle-card").count(), 0);
    await context.close();
  });
});

describe("sections drawer", () => {
  test("sections are created, renamed and assigned at once, and the drawer closes without undoing anything", async () => {
    const { context, page } = await openClockedPage();
    await enterWorkspace(page);
    const toggle = page.getByRole("button", { name: "Einsatzabschnitte" });
    await toggle.click();
    assert.match(await toggle.getAttribute("class"), /active/);
    const drawer = page.locator(".left-tool-drawer .sections-modal");
    assert.equal(await drawer.locator(".assignment-head > span").innerText(), "13 verfügbare Elemente");
    await drawer.getByRole("button", { name: "＋ Einsatzabschnitt anlegen" }).click();
    assert.equal(await drawer.getByLabel("Bezeichnung Einsatzabschnitt 2").inputValue(), "Einsatzabschnitt 2");
    assert.equal(await drawer.getByLabel("Farbe Einsatzabschnitt 2").inputValue(), "#4b81a8");
    await drawer.getByLabel("Bezeichnung Einsatzabschnitt 2").fill("Nord");
    await drawer.getByLabel("Einsatzabschnitt Fahrzeug 1").selectOption({ label: "Nord" });
    await drawer.getByLabel("Einsatzabschnitt Maschinist 2").selectOption({ label: "Nord" });
    assert.deepEqual(await drawer.locator(".section-count").allInnerTexts(), ["0", "2"]);
    await drawer.getByLabel("Einsatzabschnitt Fahrzeug 1").selectOption("");
    assert.deepEqual(await drawer.locator(".section-count").allInnerTexts(), ["0", "1"]);
    await drawer.getByRole("button", { name: "Übernehmen" }).click();
    assert.equal(await drawer.count(), 0);

    const record = await save(page, (r) => r.sections.length === 2 && Object.keys(r.assignments).length === 1);
    assert.deepEqual(record.sections[1], { id: record.sections[1].id, name: "Nord", color: "#4b81a8" });
    assert.match(record.sections[1].id, /^ea-\d+$/);
    assert.deepEqual(record.assignments, { "maschinist-2": record.sections[1].id });
    await page.reload();
    await enterWorkspace(page);
    await toggle.click();
    assert.equal(await drawer.getByLabel("Einsatzabschnitt Maschinist 2").locator("option:checked").innerText(), "Nord");
    await toggle.click();
    assert.equal(await drawer.count(), 0);
    assert.equal(await readStoredRecord(page).then((r) => r.sections.length), 2);
    await context.close();
  });
});
