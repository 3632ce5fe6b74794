import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { captureDownload, collectDialogs, enterWorkspace, openPage, startSession, statusLine, waitForRecord } from "./helpers.mjs";

// Until the map places units by mouse, the situation is set by loading files through the
// toolbar's hidden choosers: a Lagebild file replaces the units, elements, orders and
// statuses and leaves the journal alone, a backup file replaces the journal too.
const firstStartStatuses = { "fahrzeug-1": 1, "fahrzeug-2": 2, "fahrzeug-3": 6 };
const evil = "<img src=x onerror=alert(1)>";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

function loadLagebild(page, situation) {
  const file = { format: "brevolan-lagebild", scenarioPlacements: [], commands: [], vehicleStatuses: firstStartStatuses, ...situation };
  return page.getByLabel("Lagebild-Datei wählen").setInputFiles({ name: "lage.lagebild.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(file)) });
}

function loadBackup(page, record) {
  return page.getByLabel("Sicherungsdatei wählen").setInputFiles({ name: "sicherung.brevlo.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(record)) });
}

async function openLagefilm(page) {
  await page.getByRole("button", { name: "◷ Lagefilm", exact: true }).click();
  return page.getByRole("dialog");
}

const rows = (dialog) => dialog.locator(".lagefilm-list > button");
const button = (dialog, name) => dialog.getByRole("button", { name, exact: true });
const unitAt = (x, y) => ({ markers: [{ id: "fahrzeug-2", x, y }] });

describe("recording", () => {
  test("one entry per change with rounded coordinates; moves of 0.5 or less add none", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    await enterWorkspace(page);
    const dialog = await openLagefilm(page);
    await dialog.getByRole("heading", { name: "Lagefilm · Einsatzbezeichnung" }).waitFor();
    assert.match(await page.getByRole("button", { name: "◷ Lagefilm", exact: true }).getAttribute("class"), /active/);
    await dialog.getByText("Noch kein Lageeintrag vorhanden.").waitFor();
    for (const name of ["▶ Lagefilm abspielen", "Dokument speichern", "TXT exportieren", "Schritt ▶", "◀ Schritt", "■ Aufnahme beenden", "■ Wiedergabe stoppen"]) {
      assert.equal(await button(dialog, name).isDisabled(), true, `${name} is disabled with an empty journal`);
    }

    await dialog.getByPlaceholder("Lageänderung, Meldung, Entscheidung oder Maßnahme schriftlich festhalten …").fill("nicht übernommen");
    await button(dialog, "● Aufnahme starten").click();
    await rows(dialog).first().getByText("Aufnahme des Lagefilms gestartet").waitFor();
    assert.equal(await dialog.locator("textarea").inputValue(), "");
    assert.equal(await button(dialog, "● Aufnahme starten").getAttribute("class"), "recording");
    assert.equal(await button(dialog, "● Aufnahme starten").isDisabled(), true);

    await loadLagebild(page, unitAt(100.4, 79.5));
    await rows(dialog).nth(1).getByText("Einheit „Fahrzeug 2“ bei X 100 / Y 80 hinzugefügt").waitFor();
    assert.equal(await rows(dialog).nth(1).locator("small").textContent(), "1 Einheiten · 0 Lageelemente · 0 Befehle");

    await loadLagebild(page, unitAt(100.4, 79.9));
    const unmoved = await waitForRecord(page, (r) => r.markers[0]?.y === 79.9);
    assert.equal(unmoved.lageEntries.length, 2, "a move of 0.4 adds no entry");

    await loadLagebild(page, { ...unitAt(100.4, 80.5), incidentName: "Brand Nord" });
    await rows(dialog).nth(2).getByText("Einheit „Fahrzeug 2“ verschoben: X 100 / Y 80 → X 100 / Y 81").waitFor();
    await dialog.getByRole("heading", { name: "Lagefilm · Brand Nord" }).waitFor();

    await button(dialog, "■ Aufnahme beenden").click();
    await dialog.locator("textarea").fill("  Lage erkundet ");
    await button(dialog, "＋ Manueller Eintrag").click();
    await rows(dialog).nth(4).getByText("Lage erkundet").waitFor();
    const record = await waitForRecord(page, (r) => r.lageEntries.length === 5);
    assert.deepEqual(
      record.lageEntries.map((e) => [e.id.replace(/-\d+-[0-9a-z]+$/, ""), e.text]),
      [
        ["lage", "Aufnahme des Lagefilms gestartet"],
        ["lage-auto", "Einheit „Fahrzeug 2“ bei X 100 / Y 80 hinzugefügt"],
        ["lage-auto", "Einheit „Fahrzeug 2“ verschoben: X 100 / Y 80 → X 100 / Y 81"],
        ["lage", "Aufnahme des Lagefilms beendet"],
        ["lage", "Lage erkundet"],
      ],
    );
    assert.deepEqual(record.lageEntries[2].snapshot, { markers: [{ id: "fahrzeug-2", x: 100.4, y: 80.5 }], scenarioPlacements: [], commands: [], vehicleStatuses: firstStartStatuses });

    await dialog.getByRole("button", { name: "Schließen" }).click();
    await dialog.waitFor({ state: "detached" });
    await context.close();
  });
});

describe("showing and playback", () => {
  const situation = (n) => ({
    markers: Array.from({ length: n }, (_, i) => ({ id: ["fahrzeug-1", "fahrzeug-2", "fahrzeug-3"][i], x: 10 * n, y: 20 * i })),
    scenarioPlacements: [{ id: `platz-${n}`, itemId: "schaden-brand-klein", x: n, y: n }],
    commands: [{ id: `befehl-${n}`, assigneeId: "fahrzeug-1", text: `Auftrag ${n}`, completed: n === 2 }],
    vehicleStatuses: { "fahrzeug-1": n + 2, "fahrzeug-2": 2 },
  });
  const journal = [1, 2, 3].map((n) => ({ id: `lage-${n}`, at: `2026-01-01T0${n}:00:00.000Z`, text: `Stand ${n}`, snapshot: situation(n) }));
  const liveSituation = (record) => ({
    markers: record.markers,
    scenarioPlacements: record.scenarioPlacements,
    commands: record.commands,
    vehicleStatuses: record.vehicleStatuses,
  });

  test("showing replaces the live situation; playback steps every 1400 ms; starting the recording stops it", async () => {
    const { context, page } = await openPage(session);
    // A paused page clock, so that only runFor moves the page's timers on.
    await page.clock.install({ time: new Date("2026-03-01T08:00:00Z") });
    await page.clock.pauseAt(new Date("2026-03-01T09:00:00Z"));
    await page.reload();
    await enterWorkspace(page);
    // The autosave is armed once the start-up read has ended; only then can its timer be run.
    await statusLine(page).getByText("Änderungen werden gespeichert …").waitFor();
    await page.clock.runFor(700);
    const record = await waitForRecord(page);
    // The live situation is the newest entry's, so showing keeps no entry of its own.
    await loadBackup(page, { ...record, ...situation(3), lageEntries: journal, sections: [{ id: "ea-9", name: "Abschnitt Nord", color: "#aa0000" }] });
    const dialog = await openLagefilm(page);
    await rows(dialog).nth(2).waitFor();
    const active = dialog.locator(".lagefilm-list > button.active");

    await rows(dialog).nth(1).click();
    await active.getByText("Stand 2").waitFor();
    await page.clock.runFor(700);
    const shown = await waitForRecord(page, (r) => r.markers.length === 2);
    assert.deepEqual(liveSituation(shown), situation(2));
    assert.equal(shown.sections[0].name, "Abschnitt Nord", "other keys keep their values");

    await button(dialog, "▶ Lagefilm abspielen").click();
    await page.clock.runFor(1399);
    assert.equal(await active.count(), 0, "nothing is shown before the first period has passed");
    for (const n of [1, 2, 3]) {
      await page.clock.runFor(n === 1 ? 1 : 1400);
      await active.getByText(`Stand ${n}`).waitFor();
      assert.equal(await button(dialog, "■ Wiedergabe stoppen").isEnabled(), true);
    }
    await page.clock.runFor(1400);
    // The playback ends one period after the last entry, which stays shown.
    await dialog.locator("button:disabled", { hasText: "■ Wiedergabe stoppen" }).waitFor();
    await active.getByText("Stand 3").waitFor();
    await page.clock.runFor(700);
    assert.deepEqual(liveSituation(await waitForRecord(page, (r) => r.markers.length === 3)), situation(3));

    await button(dialog, "▶ Lagefilm abspielen").click();
    await page.clock.runFor(1400);
    await active.getByText("Stand 1").waitFor();
    assert.equal(await button(dialog, "◀ Schritt").isDisabled(), true, "no step back from the first position");
    await button(dialog, "● Aufnahme starten").click();
    await rows(dialog).nth(3).getByText("Aufnahme des Lagefilms gestartet").waitFor();
    assert.equal(await button(dialog, "■ Wiedergabe stoppen").isDisabled(), true);
    await page.clock.runFor(2800);
    await active.getByText("Stand 1").waitFor();
    assert.equal(await rows(dialog).count(), 4, "the playback stopped and the shown state was the recording's baseline");

    await button(dialog, "Schritt ▶").click();
    await active.getByText("Stand 2").waitFor();
    await page.clock.runFor(700);
    const stepped = await waitForRecord(page, (r) => r.lageEntries.length > 4 && r.markers.length === 2);
    // While recording, showing an entry is itself recorded as the differences to it.
    assert.deepEqual(
      stepped.lageEntries.slice(4).map((e) => e.text),
      [
        "Einheit „Fahrzeug 1“ verschoben: X 10 / Y 0 → X 20 / Y 0",
        "Einheit „Fahrzeug 2“ bei X 20 / Y 20 hinzugefügt",
        "Lageelement „Kleinbrand / Entstehungsbrand“ bei X 2 / Y 2 hinzugefügt",
        "Lageelement „Kleinbrand / Entstehungsbrand“ entfernt",
        "Befehl an „Fahrzeug 1“ erteilt: Auftrag 2",
        "Befehl gelöscht: Auftrag 1",
        "Status „Fahrzeug 1“: Status 3 → Status 4",
      ],
    );
    await context.close();
  });
});

describe("Lagefilm document and text", () => {
  async function journalWithHostileNames(page) {
    const record = await waitForRecord(page);
    await enterWorkspace(page);
    const watchPool = structuredClone(record.watchPool);
    watchPool[0].vehicles[1].callSign = evil;
    await loadBackup(page, { ...record, watchPool });
    await page.locator(".tree-row", { hasText: evil }).first().waitFor();
    const dialog = await openLagefilm(page);
    await button(dialog, "● Aufnahme starten").click();
    await loadLagebild(page, { ...unitAt(12, 34), commands: [{ id: "befehl-1", assigneeId: "fahrzeug-2", text: evil, completed: false }] });
    await rows(dialog).nth(2).waitFor();
    // The save of these changes has ended, so that its status cannot replace the document's.
    await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent !== "Änderungen werden gespeichert …");
    return dialog;
  }

  test("the document shows every entry as text, prints, and the text lists them unescaped", async () => {
    const { context, page } = await openPage(session);
    const dialog = await journalWithHostileNames(page);
    assert.equal(await rows(dialog).nth(2).locator("strong").textContent(), `Befehl an „${evil}“ erteilt: ${evil}`);
    assert.equal(await dialog.locator("img").count(), 0);

    const saved = await captureDownload(page, () => button(dialog, "Dokument speichern").click());
    assert.equal(saved.name, "Lagefilm-Einsatzbezeichnung.html");
    assert.deepEqual([...saved.bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    await statusLine(page).getByText("Lagefilm-Dokument gespeichert: Download").waitFor();

    const documentPage = await context.newPage();
    const alerts = collectDialogs(documentPage);
    await documentPage.setContent(saved.bytes.subarray(3).toString("utf8"));
    assert.equal(await documentPage.title(), "Lagefilm Einsatzbezeichnung");
    assert.equal(await documentPage.locator("h1").textContent(), "Schriftlicher Lagefilm");
    const cells = await documentPage.locator("tbody tr").evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
    assert.deepEqual(
      cells.map(([number, , text, units, elements, orders]) => [number, text, units, elements, orders]),
      [
        ["001", "Aufnahme des Lagefilms gestartet", "0", "0", "0"],
        ["002", `Einheit „${evil}“ bei X 12 / Y 34 hinzugefügt`, "1", "0", "1"],
        ["003", `Befehl an „${evil}“ erteilt: ${evil}`, "1", "0", "1"],
      ],
    );
    assert.match(cells[0][1], /^\d{1,2}\.\d{1,2}\.\d{4}, \d\d:\d\d:\d\d$/);
    assert.equal(await documentPage.locator("img").count(), 0, "names are text, not markup");
    assert.match(await documentPage.locator(".meta").textContent(), /Einträge: 3$/);
    const pdf = await documentPage.pdf();
    assert.equal(pdf.subarray(0, 4).toString(), "%PDF");
    assert.deepEqual(alerts, []);

    const text = await captureDownload(page, () => button(dialog, "TXT exportieren").click());
    assert.equal(text.name, "lagefilm-Einsatzbezeichnung.txt");
    assert.deepEqual([...text.bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const lines = text.bytes.subarray(3).toString("utf8").split("\r\n");
    assert.deepEqual(lines.slice(0, 2), ["SCHRIFTLICHER LAGEFILM", "Einsatz: Einsatzbezeichnung"]);
    assert.equal(lines[3], "Karte: Einsatzkarte · 1000 × 750 m · 1:2500 · Raster 50 m");
    assert.equal(lines[4], "");
    assert.match(lines[7], new RegExp(`^003 \\| .+ \\| Befehl an „${evil.replace(/[()]/g, "\\$&")}“ erteilt: .+ \\| Einheiten: 1 \\| Lageelemente: 0 \\| Befehle: 1$`));
    assert.equal(lines.length, 8);
    await context.close();
  });

  test("with a host the document goes through its save dialog and write, and a cancel does nothing", async () => {
    const { context, page } = await openPage(session);
    await page.addInitScript(() => {
      window.__hostCalls = [];
      window.__chosenPath = "C:\\Einsatz\\Lagefilm.html";
      window.brevolanHost = {
        invoke: async (command, args) => {
          window.__hostCalls.push([command, args]);
          return command === "choose_save_path" ? window.__chosenPath : null;
        },
      };
    });
    await page.reload();
    const dialog = await journalWithHostileNames(page);
    await button(dialog, "Dokument speichern").click();
    await statusLine(page).getByText("Lagefilm-Dokument gespeichert: C:\\Einsatz\\Lagefilm.html").waitFor();
    const calls = await page.evaluate(() => window.__hostCalls);
    assert.deepEqual(calls[0], ["choose_save_path", { defaultName: "Lagefilm-Einsatzbezeichnung.html", extension: "html" }]);
    assert.equal(calls[1][0], "write_text_file");
    assert.equal(calls[1][1].path, "C:\\Einsatz\\Lagefilm.html");
    assert.ok(calls[1][1].content.startsWith("<!doctype html><html lang=\"de\">"), "no byte order mark on the host's road");
    assert.ok(calls[1][1].content.includes("&lt;img src=x onerror=alert(1)&gt;"));

    await page.evaluate(() => {
      window.__chosenPath = null;
      window.__hostCalls = [];
    });
    const statusBefore = await statusLine(page).textContent();
    let downloaded = false;
    page.on("download", () => (downloaded = true));
    await button(dialog, "Dokument speichern").click();
    await page.waitForFunction(() => window.__hostCalls.length === 1);
    await page.waitForTimeout(200);
    assert.equal(downloaded, false);
    assert.deepEqual(await page.evaluate(() => window.__hostCalls.map(([command]) => command)), ["choose_save_path"]);
    assert.equal(await statusLine(page).textContent(), statusBefore, "a cancel reports nothing");
    await context.close();
  });
});

describe("work made after the newest entry", () => {
  const kept = "Lage vor der Anzeige gesichert";
  const orders = [1, 2, 3].map((n) => ({ id: `befehl-${n}`, assigneeId: "fahrzeug-1", text: `Auftrag ${n}`, completed: false }));
  const ticks = (page) => page.locator(".command-tracker-card .command-row input[type=checkbox]").evaluateAll((boxes) => boxes.map((box) => box.checked));

  // Two entries, the newest with three open orders; then the three are ticked on the live state.
  async function tickedAfterNewest(page) {
    await waitForRecord(page);
    await enterWorkspace(page);
    await loadLagebild(page, { ...unitAt(10, 10), commands: orders });
    const dialog = await openLagefilm(page);
    await button(dialog, "＋ Manueller Eintrag").click();
    await button(dialog, "＋ Manueller Eintrag").click();
    await rows(dialog).nth(1).waitFor();
    await dialog.getByRole("button", { name: "Schließen" }).click();
    for (const box of await page.locator(".command-tracker-card .command-row input[type=checkbox]").all()) await box.check();
    assert.deepEqual(await ticks(page), [true, true, true]);
    return openLagefilm(page);
  }

  test("showing an older entry first keeps the ticked orders as an entry, and showing it brings them back", async () => {
    const { page } = await openPage(session);
    const dialog = await tickedAfterNewest(page);
    await rows(dialog).first().click();
    await rows(dialog).nth(2).getByText(kept).waitFor();
    assert.equal(await rows(dialog).nth(2).locator("small").textContent(), "1 Einheiten · 0 Lageelemente · 3 Befehle");
    const record = await waitForRecord(page, (stored) => stored.lageEntries.length === 3 && stored.commands.every((order) => !order.completed));
    assert.deepEqual(record.lageEntries[2].snapshot.commands, orders.map((order) => ({ ...order, completed: true })));
    assert.deepEqual(await ticks(page), [false, false, false]);

    await rows(dialog).nth(2).click();
    await waitForRecord(page, (stored) => stored.commands.every((order) => order.completed));
    // Moving between entries that hold the shown state adds nothing more.
    await rows(dialog).first().click();
    await rows(dialog).nth(1).click();
    await page.waitForTimeout(300);
    assert.equal(await rows(dialog).count(), 3);
    await rows(dialog).nth(2).click();
    await dialog.getByRole("button", { name: "Schließen" }).click();
    assert.deepEqual(await ticks(page), [true, true, true]);
  });

  test("▶ keeps the ticked orders as an entry, plays it last and ends on it", async () => {
    const { page } = await openPage(session);
    const dialog = await tickedAfterNewest(page);
    await button(dialog, "▶ Lagefilm abspielen").click();
    await rows(dialog).nth(2).getByText(kept).waitFor();
    await page.waitForFunction(() => document.querySelector(".lagefilm-list > button:nth-child(3)")?.classList.contains("active"), null, { timeout: 15_000 });
    await dialog.getByRole("button", { name: "■ Wiedergabe stoppen", exact: true }).and(page.locator(":disabled")).waitFor({ timeout: 15_000 });
    await dialog.getByRole("button", { name: "Schließen" }).click();
    assert.deepEqual(await ticks(page), [true, true, true]);
    const record = await waitForRecord(page, (stored) => stored.commands.every((order) => order.completed));
    assert.deepEqual(record.lageEntries.map((entry) => entry.text), ["Lagekartenstand aufgenommen", "Lagekartenstand aufgenommen", kept]);
  });
});
