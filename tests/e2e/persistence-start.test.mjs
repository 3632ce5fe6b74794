// What the start does with a stored situation it cannot read whole, with work done while it
// reads, with the records it keeps aside and with the changes a leaving page kept.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { enterWorkspace, expectSituation, failFirstReadOnce, openPage, readStoredRecord, restoreKept, startSession, statusLine, waitForRecord, writeRaw } from "./helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const noteName = "brevolan-ungesicherte-aenderungen";
const restoreButtons = (page) => page.getByRole("button", { name: /Arbeitsstand vom .+ wiederherstellen$/ });
const toStart = (page) => page.getByTitle("Startseite", { exact: true }).click();

const keptValues = (page) =>
  page.evaluate(async () => {
    const db = await new Promise((resolve) => (indexedDB.open("brevolan-daten").onsuccess = (event) => resolve(event.target.result)));
    const request = db.transaction("arbeitsstaende").objectStore("arbeitsstaende").getAll(IDBKeyRange.bound("aufbewahrter-arbeitsstand-", "aufbewahrter-arbeitsstand-\uffff"));
    const values = await new Promise((resolve) => (request.onsuccess = () => resolve(request.result)));
    db.close();
    return values;
  });

const entry = (n) => ({ id: `lage-${n}`, at: `2026-12-16T0${n}:00:00.000Z`, text: `Stand ${n}`, snapshot: { markers: [], scenarioPlacements: [], commands: [], vehicleStatuses: {} } });

/** A stored situation with a title, one unit and a journal of three entries. */
async function storedSituation(page) {
  const record = await waitForRecord(page);
  const situation = { ...record, incidentName: "Großbrand Werk 2", markers: [{ id: "fahrzeug-2", x: 300, y: 200 }], lageEntries: [1, 2, 3].map(entry) };
  await page.getByLabel("Sicherungsdatei wählen").setInputFiles({ name: "lage.brevlo.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(situation)) });
  return waitForRecord(page, (r) => r.incidentName === "Großbrand Werk 2" && r.lageEntries.length === 3);
}

async function journalTexts(page) {
  await page.getByRole("button", { name: "◷ Lagefilm", exact: true }).click();
  const dialog = page.getByRole("dialog");
  await dialog.locator(".lagefilm-list").waitFor();
  const texts = await dialog.locator(".lagefilm-list > button strong").allTextContents();
  await dialog.getByRole("button", { name: "Schließen" }).click();
  return texts;
}

describe("a stored record the start cannot read whole", () => {
  test("a missing journal page: title, units and the readable entries load, the status line says so, the first change keeps the record aside", async () => {
    const { context, page } = await openPage(session);
    const stored = await storedSituation(page);
    // The middle entry's page is gone.
    await writeRaw(page, "const get = workStates.get('aktueller-arbeitsstand'); get.onsuccess = () => { const r = get.result; r.lageEntryKeys = [r.lageEntryKeys[0], 'fehlt-0:0', ...r.lageEntryKeys.slice(1)]; workStates.put(r, 'aktueller-arbeitsstand'); };");
    await page.reload();
    await expectSituation(page, "Großbrand Werk 2", 1);
    await statusLine(page).getByText("Arbeitsstand geladen · 1 Lagefilm-Eintrag nicht lesbar").waitFor();
    assert.deepEqual(await journalTexts(page), ["Stand 1", "Stand 2", "Stand 3"]);
    await page.waitForTimeout(1200);
    assert.equal((await readStoredRecord(page, { journal: false })).lageEntryKeys.length, 4, "kept as it was until the first change");

    await page.locator("#incident").fill("Neue Lage");
    await statusLine(page).getByText("Alter Stand aufbewahrt (Startseite)").waitFor();
    const [kept] = await keptValues(page);
    assert.equal(kept.savedAt, stored.savedAt);
    assert.equal(kept.lageEntryKeys.length, 4);
    await context.close();
  });

  test("a record stored as null, a number or a text is kept aside, not written over", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    for (const value of [null, 7, "Lage"]) {
      await writeRaw(page, "workStates.clear(); workStates.put(arg, 'aktueller-arbeitsstand');", value);
      await page.reload();
      await enterWorkspace(page);
      await statusLine(page).getByText("Speicher konnte nicht gelesen werden").waitFor();
      await page.waitForTimeout(1000);
      assert.deepEqual(await page.evaluate(() => new Promise((resolve) => (indexedDB.open("brevolan-daten").onsuccess = (e) => {
        const get = e.target.result.transaction("arbeitsstaende").objectStore("arbeitsstaende").get("aktueller-arbeitsstand");
        get.onsuccess = () => resolve([get.result]);
      }))), [value], "nothing saved over it");
      await page.locator("#incident").fill(`Neu ${value}`);
      await statusLine(page).getByText("Alter Stand aufbewahrt (Startseite)").waitFor();
      assert.deepEqual(await keptValues(page), [value]);
      await waitForRecord(page, (r) => r.incidentName === `Neu ${value}`);
    }
    await context.close();
  });

  test("work done while the read is held goes aside when the stored record arrives, and comes back from the start screen", async () => {
    const { context, page } = await openPage(session);
    await storedSituation(page);
    // The next start's database opens 3 s late.
    await page.addInitScript(() => {
      if (sessionStorage.getItem("held-once")) return;
      sessionStorage.setItem("held-once", "1");
      const open = IDBFactory.prototype.open;
      let held = false;
      IDBFactory.prototype.open = function (...args) {
        const request = open.apply(this, args);
        if (held) return request;
        held = true;
        const late = { get result() { return request.result; }, get error() { return request.error; } };
        request.onupgradeneeded = (event) => late.onupgradeneeded?.(event);
        request.onsuccess = (event) => setTimeout(() => late.onsuccess?.(event), 3000);
        request.onerror = (event) => late.onerror?.(event);
        request.onblocked = (event) => late.onblocked?.(event);
        return late;
      };
    });
    await page.reload();
    await enterWorkspace(page);
    assert.equal(await statusLine(page).textContent(), "Wird geladen …");
    await page.locator("#incident").fill("Während des Ladens");
    await page.getByRole("button", { name: "Zusatzinfos AN" }).click();
    await statusLine(page).getByText(/^Automatisch gespeichert · \d\d:\d\d:\d\d · Vor dem Laden geänderter Stand aufbewahrt \(Startseite\)$/).waitFor();
    assert.equal(await page.locator("#incident").inputValue(), "Großbrand Werk 2");

    await toStart(page);
    await restoreKept(page, () => restoreButtons(page).click());
    await expectSituation(page, "Während des Ladens", 0);
    await page.getByRole("button", { name: "Zusatzinfos AUS" }).waitFor();
    await context.close();
  });
});

describe("records kept aside", () => {
  test("each is offered, newest first, and each can be restored; two presses at once restore once", async () => {
    const { context, page } = await openPage(session);
    const record = await waitForRecord(page);
    // Each was last saved the day before it was put aside.
    const kept = [["2026-12-14T09:00:00.000Z", "Übung Montag", "2026-12-13T09:00:00.000Z"], ["2026-12-15T09:00:00.000Z", "Übung Dienstag", "2026-12-14T09:00:00.000Z"]];
    await writeRaw(page, "for (const [at, name, savedAt, record] of arg) workStates.put({ ...record, savedAt, incidentName: name }, 'aufbewahrter-arbeitsstand-' + at);", kept.map(([at, name, savedAt]) => [at, name, savedAt, { ...record, lageEntryKeys: [] }]));
    await page.reload();
    await page.getByText("2 Arbeitsstände sind aufbewahrt", { exact: false }).waitFor();
    const day = (text) => new Date(text.match(/(\d+)\.(\d+)\.(\d+)/).slice(1).reverse().join("-")).getDate();
    assert.deepEqual((await restoreButtons(page).allTextContents()).map(day), [14, 13], "named by the work's own last save");
    assert.deepEqual((await page.locator(".start-kept-moment").allTextContents()).map(day), [15, 14], "put aside the day after");

    // Both at the same instant: one exchange, so the older record is current and not swapped back.
    await restoreKept(page, () =>
      restoreButtons(page)
        .nth(1)
        .evaluate((button) => {
          button.click();
          button.click();
        }),
    );
    await expectSituation(page, "Übung Montag", 0);
    await toStart(page);
    await restoreKept(page, () => restoreButtons(page).filter({ hasText: "14.12.2026" }).click());
    await expectSituation(page, "Übung Dienstag", 0);
    const current = await keptValues(page);
    assert.deepEqual(current.map((r) => r.incidentName).sort(), ["Einsatzbezeichnung", "Übung Montag"]);
    await context.close();
  });
});

describe("changes a leaving page kept", () => {
  const noteOn = (record, fields) => JSON.stringify({ basedOn: record.savedAt, savedAt: new Date().toISOString(), fields });

  test("outlast a failed start read, go aside with the unread record and come back with it", async () => {
    const { context, page } = await openPage(session);
    const stored = await storedSituation(page);
    await page.evaluate(([name, text]) => localStorage.setItem(name, text), [noteName, noteOn(stored, { incidentName: "Aus der Notiz" })]);
    await page.addInitScript(failFirstReadOnce);
    await page.reload();
    await enterWorkspace(page);
    await statusLine(page).getByText("Speicher konnte nicht gelesen werden").waitFor();
    assert.notEqual(await page.evaluate((name) => localStorage.getItem(name), noteName), null, "kept while nothing holds it");
    await page.locator("#incident").fill("Neue Lage");
    await statusLine(page).getByText("Alter Stand aufbewahrt (Startseite)").waitFor();
    assert.equal(await page.evaluate((name) => localStorage.getItem(name), noteName), null);

    await toStart(page);
    await restoreKept(page, () => restoreButtons(page).click());
    await expectSituation(page, "Aus der Notiz", 1);
    await waitForRecord(page, (r) => r.incidentName === "Aus der Notiz" && !("ungesicherteAenderungen" in r));
    await context.close();
  });

  test("a change made before the session's first save and left at once is back after a reload", async () => {
    const { context, page } = await openPage(session);
    await storedSituation(page);
    // This session's saves never come, and the leaving page reaches no database.
    await page.addInitScript(() => {
      if (sessionStorage.getItem("slow-once")) return;
      sessionStorage.setItem("slow-once", "1");
      const setTimer = window.setTimeout;
      window.setTimeout = (callback, delay, ...rest) => setTimer(callback, delay >= 100 && delay <= 650 ? 600_000 : delay, ...rest);
      const cut = () => {
        IDBDatabase.prototype.transaction = () => {
          throw new DOMException("Die Seite wird verlassen", "InvalidStateError");
        };
      };
      window.addEventListener("pagehide", cut, true);
      document.addEventListener("visibilitychange", () => document.visibilityState === "hidden" && cut(), true);
    });
    await page.reload();
    await enterWorkspace(page);
    await statusLine(page).getByText("Änderungen werden gespeichert …").waitFor();
    await page.getByRole("button", { name: "Zusatzinfos AN" }).click();
    await page.reload();
    await expectSituation(page, "Großbrand Werk 2", 1);
    await page.getByRole("button", { name: "Zusatzinfos AUS" }).waitFor();
    await waitForRecord(page, (r) => r.showMapDetails === false);
    await context.close();
  });

  test("a tampered entry changes nothing a backup import would refuse, and the status line says it dropped something", async () => {
    const { context, page } = await openPage(session);
    const stored = await storedSituation(page);
    // Three thousand levels are more than the driver's JSON writer carries, so the deep part goes in as text.
    const text = noteOn(stored, { mapConfiguration: 7, markers: "keine Liste", commands: "§tief§", incidentName: "Angenommen" }).replace('"§tief§"', "[".repeat(3000) + "]".repeat(3000));
    await page.evaluate(([name, text]) => localStorage.setItem(name, text), [noteName, text]);
    await page.reload();
    await expectSituation(page, "Angenommen", 1);
    await statusLine(page).getByText(/^Automatisch gespeichert · \d\d:\d\d:\d\d · Ungesicherte Änderungen teilweise verworfen$/).waitFor();
    const record = await waitForRecord(page, (r) => r.incidentName === "Angenommen");
    assert.deepEqual([record.mapConfiguration, record.markers, record.commands], [stored.mapConfiguration, stored.markers, stored.commands]);
    // And the next start reads it whole.
    await page.reload();
    await expectSituation(page, "Angenommen", 1);
    await context.close();
  });
});
