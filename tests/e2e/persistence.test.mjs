import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  captureDownload,
  chooseFile,
  collectDialogs,
  enterWorkspace,
  expectSituation,
  failFirstReadOnce,
  holdDatabaseOpen,
  openPage,
  readStoredRecord,
  recordStatusTexts,
  startSession,
  restoreKept,
  statusLine,
  waitForRecord,
} from "./helpers.mjs";

/** A whole SVG picture as a data URL, made large by a comment of `n` times "ABC". */
const svgPicture = (n) => "data:image/svg+xml;base64," + Buffer.from(`<svg xmlns="http://www.w3.org/2000/svg"><!--${"ABC".repeat(n)}--></svg>`).toString("base64");

const storedKeyOrder = [
  "format", "version", "savedAt", "mapImage", "mapConfiguration", "watchPool", "activeWatchIds", "equipmentSets",
  "scenarioItems", "incidents", "activeIncidentId", "incidentName", "markers", "scenarioPlacements", "commands",
  "sections", "assignments", "incidentAssignments", "vehicleStatuses", "vehicleDistances", "vehicleTimes",
  "kmzVehicles", "lageEntries", "positionText", "showMapDetails", "symbolScales", "savePath",
];

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

describe("work state in the local database", () => {
  test("a first start stores one record within a second, and a change survives a reload", async () => {
    const { context, page } = await openPage(session);
    const started = Date.now();
    const record = await waitForRecord(page);
    assert.ok(Date.now() - started < 2500, "stored within about a second (with slack for a loaded machine)");
    assert.deepEqual(Object.keys(record), storedKeyOrder);
    assert.equal(record.format, "brevolan-arbeitsstand");
    assert.equal(record.version, 2);

    await enterWorkspace(page);
    await page.getByRole("button", { name: "Zusatzinfos AN" }).click();
    await waitForRecord(page, (r) => r.showMapDetails === false);
    await page.reload();
    await enterWorkspace(page);
    await page.getByRole("button", { name: "Zusatzinfos AUS" }).waitFor();
    await context.close();
  });

  test("the status line goes from loading through pending to saved", async () => {
    const { context, page } = await openPage(session);
    await recordStatusTexts(page);
    // Hold the database read back so the workspace is open while it is still loading.
    await holdDatabaseOpen(page, 2000, { firstOnly: true });
    await page.reload();
    await enterWorkspace(page);
    await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent?.startsWith("Automatisch gespeichert · "));
    // The load's own text stands only until the autosave, armed in the same step, replaces it.
    const texts = (await page.evaluate(() => window.__statusTexts)).filter((t) => t !== "Neuer Arbeitsstand" && t !== "Arbeitsstand geladen");
    assert.equal(texts[0], "Wird geladen …");
    assert.equal(texts[1], "Änderungen werden gespeichert …");
    assert.match(texts[2], /^Automatisch gespeichert · \d\d:\d\d:\d\d$/);
    await context.close();
  });

  test("a change made right before leaving the page is stored", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent?.startsWith("Automatisch"));
    await page.getByRole("button", { name: "Zusatzinfos AN" }).click();
    await page.goto("about:blank");
    await page.goto(session.url);
    assert.equal((await readStoredRecord(page)).showMapDetails, false);
    await context.close();
  });

  test("a change whose save the leaving page cannot finish is back after a reload, and only once", async () => {
    const { context, page } = await openPage(session);
    // As when the browser drops the leaving document's transaction: nothing the page does while
    // it goes away reaches the database.
    await page.addInitScript(() => {
      const cut = () => {
        IDBDatabase.prototype.transaction = () => {
          throw new DOMException("Die Seite wird verlassen", "InvalidStateError");
        };
      };
      document.addEventListener("visibilitychange", () => document.visibilityState === "hidden" && cut(), true);
      window.addEventListener("pagehide", cut, true);
    });
    await page.reload();
    await enterWorkspace(page);
    await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent?.startsWith("Automatisch"));
    await page.getByRole("button", { name: "Zusatzinfos AN" }).click();
    await page.reload();
    await enterWorkspace(page);
    await page.getByRole("button", { name: "Zusatzinfos AUS" }).waitFor();
    await waitForRecord(page, (r) => r.showMapDetails === false);
    // Taken back once: with the change stored, a further change and reload go the usual way.
    assert.equal(await page.evaluate(() => localStorage.getItem("brevolan-ungesicherte-aenderungen")), null);
    await page.getByRole("button", { name: "Zusatzinfos AUS" }).click();
    await waitForRecord(page, (r) => r.showMapDetails === true);
    await page.reload();
    await enterWorkspace(page);
    await page.getByRole("button", { name: "Zusatzinfos AN" }).waitFor();
    await context.close();
  });

  test("a steady stream of changes is saved within 5 s of its first change; ten changes 100 ms apart still make one save", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent?.startsWith("Automatisch"));
    // Clicks from inside the page keep their spacing; each put of the work state is noted.
    const clicks = (count, every) =>
      page.evaluate(
        ({ count, every }) => {
          window.__puts = [];
          if (!window.__putsNoted) {
            window.__putsNoted = true;
            const put = IDBObjectStore.prototype.put;
            IDBObjectStore.prototype.put = function (value, key) {
              if (key === "aktueller-arbeitsstand") window.__puts.push(performance.now());
              return put.call(this, value, key);
            };
          }
          const toggle = () => [...document.querySelectorAll("button")].find((button) => button.textContent.includes("Zusatzinfos")).click();
          let first;
          return new Promise((resolve) => {
            let done = 0;
            const timer = setInterval(() => {
              first ??= performance.now();
              toggle();
              if (++done === count) {
                clearInterval(timer);
                setTimeout(() => resolve({ first, puts: window.__puts.map((at) => at - first) }), 1500);
              }
            }, every);
          });
        },
        { count, every },
      );
    const stream = await clicks(40, 150);
    assert.ok(stream.puts.length >= 1 && stream.puts[0] <= 5300, `first put ${stream.puts[0]} ms after the first change`);
    const ten = await clicks(10, 100);
    assert.equal(ten.puts.length, 1, "one save after the last of them");
    await context.close();
  });

  test("a failed database write shows its text and keeps the change in memory", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    await enterWorkspace(page);
    await page.evaluate(() => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException("voll", "QuotaExceededError");
      };
    });
    await page.getByRole("button", { name: "Zusatzinfos AN" }).click();
    await page.getByText("Speichern fehlgeschlagen – Sicherungsdatei exportieren").waitFor();
    await page.getByRole("button", { name: "Zusatzinfos AUS" }).waitFor();
    const record = await readStoredRecord(page);
    assert.equal(record.showMapDetails, true, "the database keeps the last good state");
    await context.close();
  });
});

describe("a start whose database read fails", () => {
  test("a record whose map picture alone cannot be read loads everything else and says so", async () => {
    const { context, page } = await openPage(session);
    const record = await waitForRecord(page);
    await enterWorkspace(page);
    const image = svgPicture(1000);
    const situation = { ...record, incidentName: "Großbrand Werk 2", mapImage: image, markers: [{ id: "fahrzeug-2", x: 300, y: 200 }] };
    await page.getByLabel("Sicherungsdatei wählen").setInputFiles({ name: "lage.brevlo.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(situation)) });
    const stored = await waitForRecord(page, (r) => r.mapImage === image);
    await page.addInitScript(() => {
      if (sessionStorage.getItem("picture-failed-once")) return;
      sessionStorage.setItem("picture-failed-once", "1");
      const text = Blob.prototype.text;
      let failed = false;
      Blob.prototype.text = function () {
        if (failed) return text.call(this);
        failed = true;
        return Promise.reject(new DOMException("Bild fehlt", "NotReadableError"));
      };
    });
    await page.reload();
    await enterWorkspace(page);
    await statusLine(page).getByText("Arbeitsstand geladen · Kartenbild nicht lesbar").waitFor();
    assert.equal(await page.locator("#incident").inputValue(), "Großbrand Werk 2");
    assert.equal(await page.locator(".map-marker").count(), 1);
    await page.waitForTimeout(1500);
    assert.equal((await readStoredRecord(page)).savedAt, stored.savedAt, "kept as it was until the first change");
    // The first change puts the record aside, picture and all, before it writes the new state.
    await page.locator("#incident").fill("Ohne Bild");
    await statusLine(page).getByText("Alter Stand aufbewahrt (Startseite)").waitFor();
    assert.notEqual((await readStoredRecord(page)).mapImage, image);
    await page.reload();
    await restoreKept(page, () => page.getByRole("button", { name: /Arbeitsstand vom .+ wiederherstellen$/ }).click());
    const restored = await waitForRecord(page, (r) => r.incidentName === "Großbrand Werk 2");
    assert.equal(restored.mapImage, image);
    await enterWorkspace(page);
    assert.equal(await page.locator("#incident").inputValue(), "Großbrand Werk 2");
    await context.close();
  });


  async function storedSituation(page) {
    const record = await waitForRecord(page);
    await enterWorkspace(page);
    const situation = { ...record, incidentName: "Großbrand Werk 2", markers: [{ id: "fahrzeug-2", x: 300, y: 200 }] };
    await page.getByLabel("Sicherungsdatei wählen").setInputFiles({ name: "lage.brevlo.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(situation)) });
    return waitForRecord(page, (r) => r.incidentName === "Großbrand Werk 2" && r.markers.length === 1);
  }

  test("never replaces the stored situation: a restart without changes finds it as it was", async () => {
    const { context, page } = await openPage(session);
    const stored = await storedSituation(page);
    await page.addInitScript(failFirstReadOnce);
    await page.reload();
    await enterWorkspace(page);
    await statusLine(page).getByText("Speicher konnte nicht gelesen werden").waitFor();
    await page.waitForTimeout(3000);
    assert.equal(await statusLine(page).textContent(), "Speicher konnte nicht gelesen werden", "readable until the first change");
    assert.equal((await readStoredRecord(page)).savedAt, stored.savedAt, "nothing saved over it");
    await page.reload();
    await expectSituation(page, "Großbrand Werk 2", 1);
    await context.close();
  });

  test("work done in the failed session is saved, and the unread situation can be restored from the start screen", async () => {
    const { context, page } = await openPage(session);
    await storedSituation(page);
    await page.addInitScript(failFirstReadOnce);
    await page.reload();
    await enterWorkspace(page);
    await statusLine(page).getByText("Speicher konnte nicht gelesen werden").waitFor();
    await page.locator("#incident").fill("Neue Lage");
    await statusLine(page).getByText("Alter Stand aufbewahrt (Startseite)").waitFor();

    await page.reload();
    const restore = page.getByRole("button", { name: /Arbeitsstand vom \d+\.\d+\.\d{4}, \d\d:\d\d:\d\d wiederherstellen$/ });
    await page.getByText(/^Ein Arbeitsstand ist aufbewahrt/).waitFor();
    await expectSituation(page, "Neue Lage", 0);
    await page.getByTitle("Startseite", { exact: true }).click();
    await restoreKept(page, () => restore.click());
    await expectSituation(page, "Großbrand Werk 2", 1);
    // The failed session's work went aside in its place, to be had back the same way.
    await page.getByTitle("Startseite", { exact: true }).click();
    await restoreKept(page, () => restore.click());
    await expectSituation(page, "Neue Lage", 0);
    await context.close();
  });
});

test("a database of the first version, one record with the whole journal, loads and is then kept in the new form", async () => {
  const { context, page } = await openPage(session);
  const record = await waitForRecord(page);
  const lageEntries = [1, 2, 3].map((i) => ({ id: `lage-${i}`, at: `2026-01-05T08:0${i}:00.000Z`, text: `Eintrag ${i}`, snapshot: { markers: [], scenarioPlacements: [], commands: [], vehicleStatuses: {} } }));
  // The first version's database, written in a page of the same origin that runs no interface.
  await page.route("**/leer", (route) => route.fulfill({ contentType: "text/html", body: "<title>leer</title>" }));
  await page.goto(session.url + "leer");
  await page.evaluate(async (old) => {
    await new Promise((resolve) => Object.assign(indexedDB.deleteDatabase("brevolan-daten"), { onsuccess: resolve }));
    await new Promise((resolve) => {
      const open = indexedDB.open("brevolan-daten", 1);
      open.onupgradeneeded = () => open.result.createObjectStore("arbeitsstaende");
      open.onsuccess = () => {
        const tx = open.result.transaction("arbeitsstaende", "readwrite");
        tx.objectStore("arbeitsstaende").put(old, "aktueller-arbeitsstand");
        tx.oncomplete = () => resolve(open.result.close());
      };
    });
  }, { ...record, incidentName: "Alte Lage", lageEntries });
  await page.goto(session.url);
  const saved = await waitForRecord(page, (r) => r.savedAt !== record.savedAt && r.incidentName === "Alte Lage");
  assert.deepEqual(saved.lageEntries, lageEntries);
  assert.deepEqual(Object.keys(saved), storedKeyOrder);
  const raw = await page.evaluate(
    () =>
      new Promise((resolve) => {
        indexedDB.open("brevolan-daten").onsuccess = (event) => {
          const db = event.target.result;
          const get = db.transaction("arbeitsstaende").objectStore("arbeitsstaende").get("aktueller-arbeitsstand");
          get.onsuccess = () => resolve([db.version, "lageEntries" in get.result, get.result.lageEntryKeys.length]);
        };
      }),
  );
  assert.deepEqual(raw, [2, false, 3]);
  await context.close();
});

describe("save location and manual save without a host", () => {
  test("choosing a location fails with its text; saving all stores into the database", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    await enterWorkspace(page);
    const location = page.getByRole("button", { name: "Speicherort" });
    await location.click();
    await page.getByText("Speicherort konnte nicht gewählt werden").waitFor();
    assert.equal(await location.getAttribute("title"), "Speicherort auswählen");
    const before = (await readStoredRecord(page)).savedAt;
    await page.getByRole("button", { name: "Alles speichern" }).click();
    await page.getByText(/^Manuell gespeichert · \d\d:\d\d:\d\d$/).waitFor();
    assert.notEqual((await readStoredRecord(page)).savedAt, before);
    assert.match(await page.getByRole("button", { name: "Alles speichern" }).getAttribute("title"), /^Manuell gespeichert/);
    await context.close();
  });

  test("a backup loaded from the start screen keeps the start screen", async () => {
    const { context, page } = await openPage(session);
    const record = await waitForRecord(page);
    const file = Buffer.from(JSON.stringify({ ...record, incidentName: "Übung Nord" }));
    await chooseFile(page, () => page.getByRole("button", { name: "Gesicherten Arbeitsstand laden" }).click(), "a.brevlo.json", file);
    await waitForRecord(page, (r) => r.incidentName === "Übung Nord");
    assert.equal(await page.locator(".start-screen").count(), 1);
    await context.close();
  });
});

describe("backup file", () => {
  test("downloads with a byte order mark in the fixed key order and loads back", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    await enterWorkspace(page);
    const backup = await captureDownload(page, () => page.getByRole("button", { name: "Sicherung" }).click());
    assert.equal(backup.name, "Lageprojekt-Einsatzbezeichnung.brevlo.json");
    assert.deepEqual([...backup.bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const text = backup.bytes.subarray(3).toString("utf8");
    assert.ok(text.startsWith('{\n  "format": "brevolan-arbeitsstand",'));
    assert.ok(text.endsWith("}"));
    const original = JSON.parse(text);
    assert.deepEqual(Object.keys(original), storedKeyOrder);
    await page.getByText("Vollständige Sicherungsdatei exportiert").waitFor();

    await page.getByRole("button", { name: "Zusatzinfos AN" }).click();
    await waitForRecord(page, (r) => r.showMapDetails === false);
    await chooseFile(page, () => page.getByRole("button", { name: "Laden" }).click(), backup.name, backup.bytes);
    const loaded = await waitForRecord(page, (r) => r.showMapDetails === true);
    const strip = ({ savedAt, savePath, ...rest }) => rest;
    assert.deepEqual(strip(loaded), strip(original));
    await context.close();
  });

  test("a large map image and the journal survive the local database and a restart", async () => {
    const { context, page } = await openPage(session);
    const record = await waitForRecord(page);
    await enterWorkspace(page);
    const image = svgPicture(600_000);
    const snapshot = { markers: [{ id: "fahrzeug-1", x: 10.5, y: 20 }], scenarioPlacements: [], commands: [], vehicleStatuses: { "fahrzeug-1": 3 } };
    const lageEntries = [
      { id: "lage-1", at: "2026-01-05T08:05:07.000Z", text: "Lagefilm gestartet", snapshot },
      { id: "lage-auto-2", at: "2026-01-05T08:06:00.000Z", text: "„Fahrzeug 1“ hinzugefügt", snapshot: { ...snapshot, markers: [] } },
    ];
    const file = Buffer.from(JSON.stringify({ ...record, mapImage: image, lageEntries }));
    await chooseFile(page, () => page.getByRole("button", { name: "Laden" }).click(), "bild.brevlo.json", file);
    await waitForRecord(page, (r) => r.mapImage === image && r.lageEntries.length === 2);
    await page.reload();
    await enterWorkspace(page);
    await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent?.startsWith("Automatisch"));
    const backup = await captureDownload(page, () => page.getByRole("button", { name: "Sicherung" }).click());
    const restored = JSON.parse(backup.bytes.subarray(3).toString("utf8"));
    assert.equal(restored.mapImage, image);
    assert.deepEqual(restored.lageEntries, lageEntries);
    await context.close();
  });

  test("a long journal goes through the database, a restart, a backup and its import unchanged; the external file is the whole record's text", async () => {
    const { context, page } = await openPage(session);
    await page.addInitScript(() => {
      // A host that offers one path and keeps every file written.
      window.__files = [];
      window.brevolanHost = {
        invoke: (command, args) => (command === "choose_save_path" ? Promise.resolve("/daten/lage.brevlo.json") : Promise.resolve(void window.__files.push([args.content].flat().join("")))),
      };
    });
    await page.reload();
    const record = await waitForRecord(page);
    await enterWorkspace(page);
    const lageEntries = Array.from({ length: 400 }, (_, i) => ({
      id: `lage-auto-${1767258000000 + i}-x${i}`,
      text: `„Einheit ${i}“ verschoben → X ${i}\nzweite Zeile`,
      at: new Date(1767258000000 + i * 1000).toISOString(),
      snapshot: { vehicleStatuses: { "fahrzeug-1": (i % 9) + 1 }, markers: [{ y: i, id: "fahrzeug-1", x: i / 3 }], scenarioPlacements: [], commands: [] },
    }));
    const original = { ...record, incidentName: "Übung „Nord“", lageEntries };
    await page.getByLabel("Sicherungsdatei wählen").setInputFiles({ name: "a.brevlo.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(original)) });
    await waitForRecord(page, (r) => r.lageEntries.length === 400);
    await page.reload();
    await enterWorkspace(page);
    await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent?.startsWith("Automatisch"));
    const text = async () => (await captureDownload(page, () => page.getByRole("button", { name: "Sicherung" }).click())).bytes.subarray(3).toString("utf8");
    const exported = await text();
    const withoutTime = (t) => t.replace(/"savedAt": "[^"]+"/, '"savedAt": ""');
    const parsed = JSON.parse(exported);
    assert.equal(JSON.stringify(parsed.lageEntries), JSON.stringify(lageEntries), "entries and their key order");
    assert.equal(parsed.incidentName, "Übung „Nord“");

    const backup = Buffer.from(exported);
    await page.getByRole("button", { name: "Zusatzinfos AN" }).click();
    await waitForRecord(page, (r) => r.showMapDetails === false);
    await page.getByLabel("Sicherungsdatei wählen").setInputFiles({ name: "b.brevlo.json", mimeType: "application/json", buffer: backup });
    await waitForRecord(page, (r) => r.showMapDetails === true);
    await page.reload();
    await enterWorkspace(page);
    assert.equal(withoutTime(await text()), withoutTime(exported));

    // The external file, written from its kept pieces, against the whole record's text.
    await page.getByRole("button", { name: "Speicherort" }).click();
    await page.getByText("Speicherort gewählt: /daten/lage.brevlo.json").waitFor();
    await page.getByRole("button", { name: "Zusatzinfos AN" }).click();
    await page.waitForFunction(() => window.__files.length >= 2);
    const file = (await page.evaluate(() => window.__files.at(-1)));
    const whole = await text();
    assert.equal(withoutTime(file), withoutTime(whole));
    assert.equal(JSON.parse(file).lageEntries.length, 400);
    await context.close();
  });

  const refusedFiles = [
    ["not JSON", Buffer.from("{ kein json"), /JSON/],
    ["an empty file", Buffer.alloc(0), /JSON/],
    ["a wrong format tag", Buffer.from(JSON.stringify({ format: "brevolan-lagebild", watchPool: [] })), /^Keine gültige Brevlo-Sicherungsdatei$/],
    ["no watch pool", Buffer.from(JSON.stringify({ format: "brevolan-arbeitsstand" })), /^Keine gültige Brevlo-Sicherungsdatei$/],
    ["5 MB of random bytes", Buffer.from(Array.from({ length: 5_000_000 }, (_, i) => (i * 7919 + 13) % 256)), /./],
  ];

  test("each refused file shows its message and changes nothing", async () => {
    const { context, page } = await openPage(session);
    const before = await waitForRecord(page);
    await enterWorkspace(page);
    const messages = collectDialogs(page);
    for (const [, buffer, expected] of refusedFiles) {
      const count = messages.length;
      await chooseFile(page, () => page.getByRole("button", { name: "Laden" }).click(), "datei.json", buffer);
      await waitUntil(() => messages.length > count);
      assert.match(messages.at(-1), expected);
    }
    await page.waitForTimeout(800);
    const afterRecord = await readStoredRecord(page);
    assert.equal(afterRecord.savedAt, before.savedAt, "no save followed: nothing changed");
    await context.close();
  });
});

describe("Lagebild file", () => {
  test("round-trips the situation and refuses a backup file", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    await enterWorkspace(page);
    const lagebild = await captureDownload(page, () => page.getByRole("button", { name: "Lagebild" }).first().click());
    assert.equal(lagebild.name, "Lagebild-Einsatzbezeichnung.lagebild.json");
    assert.deepEqual([...lagebild.bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const file = JSON.parse(lagebild.bytes.subarray(3).toString("utf8"));
    assert.equal(file.format, "brevolan-lagebild");
    assert.equal(file.zoom, 100);
    assert.deepEqual(file.offset, { x: 0, y: 0 });

    const messages = collectDialogs(page);
    const backup = await captureDownload(page, () => page.getByRole("button", { name: "Sicherung" }).click());
    await chooseFile(page, () => page.getByRole("button", { name: "Lagebild" }).nth(1).click(), backup.name, backup.bytes);
    await waitUntil(() => messages.length === 1);
    assert.equal(messages[0], "Keine gültige Lagebild-Datei");

    await page.getByRole("button", { name: "Zusatzinfos AN" }).click();
    await waitForRecord(page, (r) => r.showMapDetails === false);
    await chooseFile(page, () => page.getByRole("button", { name: "Lagebild" }).nth(1).click(), lagebild.name, lagebild.bytes);
    await waitForRecord(page, (r) => r.showMapDetails === true);
    await page.getByRole("button", { name: "Zusatzinfos AN" }).waitFor();
    await context.close();
  });
});

async function waitUntil(check, timeout = 5000) {
  const end = Date.now() + timeout;
  while (!check()) {
    if (Date.now() > end) throw new Error("condition not met in time");
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}
