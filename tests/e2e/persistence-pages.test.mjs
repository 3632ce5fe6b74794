// Two pages of one browser on one database, stored records with fields of the wrong type, and
// discarding records kept aside.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { enterWorkspace, expectSituation, openPage, readStoredRecord, restoreKept, startSession, statusLine, waitForRecord, writeRaw } from "./helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const notice = "Brevolan ist bereits in einem anderen Fenster geöffnet. Hier wird nichts gespeichert.";
const toStart = (page) => page.getByTitle("Startseite", { exact: true }).click();
const restoreButtons = (page) => page.getByRole("button", { name: /Arbeitsstand vom .+ wiederherstellen$/ });

const entry = (name, n) => ({ id: `${name}-${n}`, at: new Date(Date.UTC(2026, 11, 16, 8, 0, n)).toISOString(), text: `${name} ${n}`, snapshot: { markers: [], scenarioPlacements: [], commands: [], vehicleStatuses: {} } });
const journal = (name, count) => Array.from({ length: count }, (_, n) => entry(name, n));

/** Loads a backup from the start screen: the stored record renamed, with the given journal. */
async function loadBackup(page, base, name, entries) {
  const file = { ...base, incidentName: name, lageEntries: entries };
  await page.getByLabel("Sicherungsdatei wählen").setInputFiles({ name: "lage.brevlo.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(file)) });
  return waitForRecord(page, (r) => r.incidentName === name && r.lageEntries.length === entries.length);
}

/** Runs in the page: the records kept aside, and the keys of all journal pages. */
const database = (page) =>
  page.evaluate(async () => {
    const request = (r) => new Promise((resolve, reject) => ((r.onsuccess = () => resolve(r.result)), (r.onerror = () => reject(r.error))));
    const db = await request(indexedDB.open("brevolan-daten"));
    const tx = db.transaction(["arbeitsstaende", "lagefilm-eintraege"]);
    const range = IDBKeyRange.bound("aufbewahrter-arbeitsstand-", "aufbewahrter-arbeitsstand-\uffff");
    const [kept, pages] = await Promise.all([request(tx.objectStore("arbeitsstaende").getAll(range)), request(tx.objectStore("lagefilm-eintraege").getAllKeys())]);
    db.close();
    return { kept, pages };
  });

/** The stored record's journal is whole: every place names an entry that is there. */
async function expectWholeJournal(page, name, count) {
  const record = await readStoredRecord(page);
  assert.equal(record.incidentName, name);
  assert.equal(record.lageEntries.length, count);
  assert.ok(record.lageEntries.every((e, n) => e?.text === `${record.incidentName.split(" ")[0]} ${n}`), "every entry readable");
}

describe("two pages on one database", () => {
  for (const changeInFirst of [false, true]) {
    test(`the later page saves nothing while the first lives, then takes over and keeps its own work aside${changeInFirst ? ", with a change in each page" : ""}`, async () => {
      const { context, page: a } = await openPage(session);
      const base = await waitForRecord(a);
      await loadBackup(a, base, "J0", journal("J0", 40));
      const b = await context.newPage();
      await b.goto(session.url);
      await b.locator(".start-notice").getByText(notice).waitFor();
      await loadBackup(a, base, "J1", journal("J1", 5));

      await enterWorkspace(b);
      assert.equal(await b.locator("#incident").inputValue(), "J0", "shows what was stored when it opened");
      await b.getByRole("button", { name: "Zusatzinfos AN" }).click();
      await statusLine(b).getByText(notice).waitFor();
      // "Alles speichern" saves nothing here either.
      await b.getByRole("button", { name: /Alles speichern/ }).click();
      if (changeInFirst) {
        await enterWorkspace(a);
        await a.locator("#incident").fill("J1 geändert");
        await waitForRecord(a, (r) => r.incidentName === "J1 geändert");
      }
      await b.waitForTimeout(1500);
      const last = changeInFirst ? "J1 geändert" : "J1";
      assert.equal((await readStoredRecord(b)).incidentName, last, "nothing saved from the later page");

      await a.close();
      await statusLine(b).getByText(/^Automatisch gespeichert · \d\d:\d\d:\d\d · In diesem Fenster geänderter Stand aufbewahrt \(Startseite\)$/).waitFor();
      assert.equal(await b.locator("#incident").inputValue(), last);
      await expectWholeJournal(b, last, 5);
      const { kept } = await database(b);
      assert.deepEqual(kept.map((r) => [r.incidentName, r.showMapDetails, r.lageEntries.length]), [["J0", false, 40]]);

      await b.reload();
      await expectSituation(b, last, 0);
      await statusLine(b).getByText(/^Automatisch gespeichert/).waitFor();
      await expectWholeJournal(b, last, 5);
      await context.close();
    });
  }

  test("without Web Locks, a save over a record another page wrote keeps that record aside whole, and no journal is lost", async () => {
    const { context, page: a } = await openPage(session);
    await context.addInitScript(() => Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined }));
    await a.reload();
    const base = await waitForRecord(a);
    await loadBackup(a, base, "J0", journal("J0", 40));
    const b = await context.newPage();
    await b.goto(session.url);
    await enterWorkspace(b);
    await statusLine(b).getByText(/^Automatisch gespeichert/).waitFor();
    await loadBackup(a, base, "J1", journal("J1", 5));

    await b.getByRole("button", { name: "Zusatzinfos AN" }).click();
    await statusLine(b).getByText("Alter Stand aufbewahrt (Startseite)").waitFor();
    await expectWholeJournal(b, "J0", 40);
    // B's first save after its start wrote J0 over A's copy, so A's save of J1 kept that aside, and B's save J1.
    const { kept } = await database(b);
    assert.deepEqual(kept.map((r) => [r.incidentName, r.lageEntryKeys.length]).sort(), [["J0", 40], ["J1", 5]]);
    await a.close();

    await b.reload();
    await expectSituation(b, "J0", 0);
    await b.getByRole("button", { name: "Zusatzinfos AUS" }).waitFor();
    assert.doesNotMatch(await statusLine(b).textContent(), /nicht lesbar/);
    await toStart(b);
    const j1 = kept.find((r) => r.incidentName === "J1");
    await restoreKept(b, () => restoreButtons(b).filter({ hasText: new Date(j1.savedAt).toLocaleString("de-DE") }).click());
    await expectSituation(b, "J1", 0);
    await expectWholeJournal(b, "J1", 5);
    await context.close();
  });
});

const rawJson = async (page) => JSON.stringify(await readStoredRecord(page, { journal: false }));

describe("a stored record with a field of the wrong type", () => {
  const fields = [
    ["watchPool", { watchPool: "kaputt" }],
    ["lageEntries", { lageEntryKeys: "kaputt" }],
    ["mapConfiguration", { mapConfiguration: "kaputt" }],
  ];
  for (const [name, damage] of fields) {
    test(`${name}: loads the rest, says so, keeps the record aside at the first save, and restoring gives it back byte for byte`, async () => {
      const { context, page } = await openPage(session);
      const base = await waitForRecord(page);
      const stored = await loadBackup(page, { ...base, markers: [{ id: "fahrzeug-1", x: 300, y: 200 }] }, "Großbrand Werk 2", journal("Stand", 3));
      await writeRaw(page, "const get = workStates.get('aktueller-arbeitsstand'); get.onsuccess = () => workStates.put({ ...get.result, ...arg }, 'aktueller-arbeitsstand');", damage);
      const seeded = await rawJson(page);
      await page.reload();
      await expectSituation(page, "Großbrand Werk 2", 1);
      await statusLine(page).getByText("Arbeitsstand geladen · 1 Feld nicht lesbar").waitFor();
      await page.waitForTimeout(1200);
      assert.equal(await rawJson(page), seeded, "not saved over before a change");

      await page.locator("#incident").fill("Neue Lage");
      await statusLine(page).getByText("Alter Stand aufbewahrt (Startseite)").waitFor();
      await toStart(page);
      const button = restoreButtons(page);
      assert.equal(await button.textContent(), `↺Arbeitsstand vom ${new Date(stored.savedAt).toLocaleString("de-DE")} wiederherstellen`);
      await restoreKept(page, () => button.click());
      await expectSituation(page, "Großbrand Werk 2", 1);
      await statusLine(page).getByText("Arbeitsstand geladen · 1 Feld nicht lesbar").waitFor();
      assert.equal(await rawJson(page), seeded);
      await context.close();
    });
  }
});

describe("discarding a record kept aside", () => {
  test("asks first, then removes only that record and its pages; the current record and the other kept one load whole", async () => {
    const { context, page } = await openPage(session);
    const base = await waitForRecord(page);
    await loadBackup(page, base, "Aktuell", journal("Aktuell", 3));
    const { main, pages: currentPages } = await page.evaluate(async () => {
      const request = (r) => new Promise((resolve) => (r.onsuccess = () => resolve(r.result)));
      const db = await request(indexedDB.open("brevolan-daten"));
      const tx = db.transaction(["arbeitsstaende", "lagefilm-eintraege"]);
      const [main, pages] = await Promise.all([request(tx.objectStore("arbeitsstaende").get("aktueller-arbeitsstand")), request(tx.objectStore("lagefilm-eintraege").getAllKeys())]);
      db.close();
      return { main: { ...main, mapImage: null }, pages };
    });
    // Two kept records, each with a journal page of its own; each was last saved the day before it went aside.
    const kept = [
      ["2026-12-14T09:00:00.000Z", "2026-12-13T09:00:00.000Z", "Montag"],
      ["2026-12-15T09:00:00.000Z", "2026-12-14T09:00:00.000Z", "Dienstag"],
    ];
    await writeRaw(
      page,
      "for (const [at, savedAt, name, main, list] of arg) { entries.put(list, 'seite-' + name); workStates.put({ ...main, savedAt, incidentName: name, lageEntryKeys: list.map((_, i) => 'seite-' + name + ':' + i) }, 'aufbewahrter-arbeitsstand-' + at); }",
      kept.map(([at, savedAt, name]) => [at, savedAt, name, main, journal(name, 2)]),
    );
    await page.reload();
    await page.getByText("2 Arbeitsstände sind aufbewahrt", { exact: false }).waitFor();

    const mondayName = `Arbeitsstand vom ${new Date(kept[0][1]).toLocaleString("de-DE")} verwerfen`;
    const monday = page.getByRole("button", { name: mondayName });
    await monday.click();
    await page.getByRole("button", { name: "Abbrechen" }).click();
    assert.equal((await database(page)).kept.length, 2, "nothing discarded without the confirmation");
    await monday.click();
    await page.getByRole("group", { name: mondayName }).getByText("endgültig verwerfen?", { exact: false }).waitFor();
    await page.getByRole("button", { name: "Verwerfen", exact: true }).click();
    await page.getByText("Ein Arbeitsstand ist aufbewahrt", { exact: false }).waitFor();

    const after = await database(page);
    assert.deepEqual(after.kept.map((r) => r.incidentName), ["Dienstag"]);
    assert.deepEqual([...after.pages].sort(), [...currentPages, "seite-Dienstag"].sort());
    await page.reload();
    await expectSituation(page, "Aktuell", 0);
    await expectWholeJournal(page, "Aktuell", 3);
    await toStart(page);
    await restoreKept(page, () => restoreButtons(page).click());
    await expectSituation(page, "Dienstag", 0);
    assert.doesNotMatch(await statusLine(page).textContent(), /nicht lesbar/);
    await expectWholeJournal(page, "Dienstag", 2);
    await context.close();
  });
});
