// Pictures in the real window: damaged ones, one of 20000 × 20000 pixels and SVGs that expand,
// repeat or embed too much are refused as the map and left out of a backup, the map held
// before stays shown and stored, and the page's process stays small; a map at the pixel
// bound, and one scanned from A0, are shown with the page's process under 1.5 GB; a work
// state stored with an SVG map that embeds huge rasters reopens quickly.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { PROBE_APP, killGroup, makeHome, pageProcesses, recordReader, startHost } from "./window_harness.mjs";
import { dataUrlOf, pictureTable, plainPng, undecodablePictures } from "../e2e/pictures.mjs";
import { svgTable } from "../e2e/svg-pictures.mjs";

const skip = !PROBE_APP && "no interface build";
const limitMiB = 1536;

/** The largest resident size (MiB) of the host's page processes, sampled until `done` settles. */
async function peakPageMemory(host, done) {
  let peak = 0;
  let finished = false;
  const ended = done.finally(() => (finished = true));
  while (!finished) {
    for (const pid of pageProcesses(host)) {
      try {
        peak = Math.max(peak, Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0) / 1024);
      } catch {}
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await ended;
  return Math.round(peak);
}

// Page script: until(test) waits for a condition; choose(label, picture) gives a file to the
// chooser of that label; the message boxes shown are counted in `shown`.
const helpers = `
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
  const shown = [];
  const alertOf = window.alert.bind(window);
  window.alert = (text) => { shown.push(String(text)); alertOf(text); };
  const fileOf = ({ name, type, base64 }) => new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name, { type });
  const choose = (label, file) => {
    const input = document.querySelector('input[aria-label="' + label + '"]');
    const files = new DataTransfer();
    files.items.add(file);
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
  };
  // Pictures handed to a worker, as a PNG is for the check of its image data.
  let handed = 0;
  const postOf = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (message, ...rest) {
    if (message?.picture instanceof Blob || message?.picture instanceof ArrayBuffer) handed++;
    return postOf.call(this, message, ...rest);
  };
  const closeMapSettings = () => [...document.querySelectorAll(".map-settings-modal button")].find((b) => b.textContent === "×").click();
  const typeIncident = (text) => {
    const incident = document.getElementById("incident");
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(incident, text);
    incident.dispatchEvent(new Event("input", { bubbles: true }));
  };
  // The longest time the page's thread gave no turn to a timer.
  let longestGap = 0;
  let lastTurn = performance.now();
  setInterval(() => { const now = performance.now(); longestGap = Math.max(longestGap, now - lastTurn); lastTurn = now; }, 50);
  await until(() => document.querySelector(".start-screen"));`;

const asCfg = ({ name, type, bytes }) => ({ name, type, base64: bytes.toString("base64") });

test("in the window damaged and huge pictures are refused as the map and left out of a backup; the map held before stays", { skip }, async () => {
  const { refused, taken } = pictureTable();
  const huge = { name: "riesig.png", type: "image/png", bytes: await plainPng(20000, 20000) };
  const pictures = [...refused, ...undecodablePictures.map(([name, bytes]) => ({ name, type: "image/png", bytes })), huge].map(asCfg);
  const host = startHost(makeHome(), {
    exe: PROBE_APP,
    cfg: { good: asCfg(taken[0]), pictures, dataUrls: pictures.map((p) => `data:${p.type};base64,${p.base64}`) },
    body: `${helpers}${recordReader}
      choose("Karte wählen", fileOf(cfg.good));
      await until(() => document.querySelector(".map-settings-modal"));
      closeMapSettings();
      const kept = await untilRecord((r) => typeof r.mapImage !== "string" && r.mapImage instanceof Blob);
      const keptMap = await kept.mapImage.text();
      const handedGood = handed;
      document.querySelector('[title="Startseite"]').click();
      await until(() => document.querySelector(".start-screen"));
      for (const [index, picture] of cfg.pictures.entries()) {
        choose("Karte wählen", fileOf(picture));
        await until(() => shown.length === index + 1);
      }
      report({ step: "map-refusals", shown, handedGood, handed: handed - handedGood, entry: localStorage.getItem("brevolan-map-image") === keptMap, screen: Boolean(document.querySelector(".start-screen")) });

      for (const [index, dataUrl] of cfg.dataUrls.entries()) {
        const record = await storedRecord();
        const file = { ...record, mapImage: dataUrl, incidentName: "Sicherung " + index, lageEntryKeys: undefined, lageEntries: [],
          watchPool: record.watchPool.map((s, i) => (i === 0 ? { ...s, tacticalSignImage: dataUrl } : s)),
          scenarioItems: record.scenarioItems.map((item, i) => (i === 0 ? { ...item, symbolImage: dataUrl } : item)) };
        choose("Sicherungsdatei wählen", new File([JSON.stringify(file)], "lage.brevlo.json", { type: "application/json" }));
        const stored = await untilRecord((r) => r.incidentName === "Sicherung " + index);
        report({ step: "backup", index, map: (await stored.mapImage.text()) === keptMap, sign: "tacticalSignImage" in stored.watchPool[0],
          symbol: "symbolImage" in stored.scenarioItems[0], status: document.querySelector(".save-indicator")?.textContent ?? null });
      }
      [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
      await until(() => document.querySelector(".imported-map-image"));
      report({ step: "shown", same: document.querySelector(".imported-map-image").src === keptMap, alerts: shown.length });`,
  });
  const done = host.next("shown", 240000);
  const peak = await peakPageMemory(host, done);
  const refusals = await host.next("map-refusals");
  assert.deepEqual(
    refusals.shown,
    pictures.map((p) => (p === pictures.at(-1) ? "Die Karte lässt sich nicht anzeigen: Das Bild ist zu groß (höchstens 40 Millionen Bildpunkte)." : "Die Karte lässt sich nicht anzeigen: Die Datei ist kein lesbares Bild.")),
  );
  assert.equal(refusals.handedGood, 1, "the good map's image data was checked in the worker");
  const imageDataFaults = refused.filter((p) => p.type === "image/png").length;
  assert.ok(refusals.handed >= imageDataFaults, `${refusals.handed} of the refused pictures went to the worker`);
  assert.equal(refusals.entry, true, "the map's own entry keeps the map held before");
  assert.equal(refusals.screen, true, "the start screen stays");
  for (let index = 0; index < pictures.length; index++) {
    const backup = await host.next("backup", 1000, (m) => m.index === index);
    assert.deepEqual({ map: backup.map, sign: backup.sign, symbol: backup.symbol }, { map: true, sign: false, symbol: false }, pictures[index].name);
  }
  const shown = await done;
  assert.equal(shown.same, true, "the map held before is shown");
  assert.equal(shown.alerts, pictures.length, "a backup that leaves pictures out shows no message box");
  console.log(`page process at most ${peak} MiB while refusing`);
  assert.ok(peak < limitMiB, `the page's process stayed at ${peak} MiB`);
});

for (const [width, height, what] of [[4967, 7022, "a map scanned from A0 at 150 dpi"], [5000, 8000, "a map at the pixel bound of 40 million pixels"]]) {
  test(`in the window ${what} is shown with the page's process under 1.5 GB`, { skip }, async () => {
    const host = startHost(makeHome(), {
      exe: PROBE_APP,
      cfg: { picture: asCfg({ name: "gross.png", type: "image/png", bytes: await plainPng(width, height) }) },
      body: `${helpers}
        choose("Karte wählen", fileOf(cfg.picture));
        await until(() => document.querySelector(".imported-map-image")?.complete);
        await document.querySelector(".imported-map-image").decode();
        closeMapSettings();
        await new Promise((r) => setTimeout(r, 4000));
        report({ step: "shown", width: document.querySelector(".imported-map-image").naturalWidth, alerts: shown });`,
    });
    const done = host.next("shown", 120000);
    const peak = await peakPageMemory(host, done);
    const shown = await done;
    assert.equal(shown.width, width);
    console.log(`page process at most ${peak} MiB with ${(width * height) / 1e6} million pixels shown`);
    assert.ok(peak < limitMiB, `the page's process reached ${peak} MiB`);
  });
}

test("in the window SVGs that expand, repeat or embed too much are refused as the map and left out of a backup; the page keeps answering; SVGs within bounds are shown", { skip }, async () => {
  const svgs = await svgTable();
  const refused = svgs.refused.map((p) => ({ ...asCfg(p), large: p.large }));
  const taken = svgs.taken.map(asCfg);
  const host = startHost(makeHome(), {
    exe: PROBE_APP,
    cfg: { refused, taken },
    body: `${helpers}${recordReader}
      for (const [index, picture] of cfg.taken.entries()) {
        choose("Karte wählen", fileOf(picture));
        await until(() => document.querySelector(".map-settings-modal") && document.querySelector(".imported-map-image")?.complete);
        const shownMap = document.querySelector(".imported-map-image");
        await shownMap.decode();
        report({ step: "taken", index, width: shownMap.naturalWidth, same: shownMap.src === "data:" + picture.type + ";base64," + picture.base64 });
        closeMapSettings();
        document.querySelector('[title="Startseite"]').click();
        await until(() => document.querySelector(".start-screen"));
      }
      const kept = await untilRecord((r) => r.mapImage instanceof Blob && r.mapConfiguration?.name === "mit-foto");
      const keptMap = await kept.mapImage.text();
      for (const [index, picture] of cfg.refused.entries()) {
        choose("Karte wählen", fileOf(picture));
        await until(() => shown.length === index + 1);
      }
      report({ step: "map-refusals", shown, gap: longestGap, entry: localStorage.getItem("brevolan-map-image") === keptMap });
      for (const [index, picture] of cfg.refused.entries()) {
        const dataUrl = "data:" + picture.type + ";base64," + picture.base64;
        const record = await storedRecord();
        const file = { ...record, mapImage: dataUrl, incidentName: "Sicherung " + index, lageEntryKeys: undefined, lageEntries: [],
          watchPool: record.watchPool.map((s, i) => (i === 0 ? { ...s, tacticalSignImage: dataUrl } : s)) };
        choose("Sicherungsdatei wählen", new File([JSON.stringify(file)], "lage.brevlo.json", { type: "application/json" }));
        const stored = await untilRecord((r) => r.incidentName === "Sicherung " + index);
        report({ step: "backup", index, map: (await stored.mapImage.text()) === keptMap, sign: "tacticalSignImage" in stored.watchPool[0] });
      }
      [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
      await until(() => document.querySelector(".imported-map-image"));
      report({ step: "shown", same: document.querySelector(".imported-map-image").src === keptMap, gap: longestGap });`,
  });
  const done = host.next("shown", 300000);
  const peak = await peakPageMemory(host, done);
  for (let index = 0; index < taken.length; index++) {
    const shown = await host.next("taken", 1000, (m) => m.index === index);
    assert.equal(shown.same, true, `${taken[index].name} is shown as the map`);
    assert.ok(shown.width > 0, taken[index].name);
  }
  const refusals = await host.next("map-refusals");
  const reason = (p) => (p.large ? "Das Bild ist zu groß (höchstens 40 Millionen Bildpunkte)." : "Die Datei ist kein lesbares Bild.");
  assert.deepEqual(refusals.shown, refused.map((p) => `Die Karte lässt sich nicht anzeigen: ${reason(p)}`));
  assert.equal(refusals.entry, true, "the map's own entry keeps the map held before");
  for (let index = 0; index < refused.length; index++) {
    const backup = await host.next("backup", 1000, (m) => m.index === index);
    assert.deepEqual({ map: backup.map, sign: backup.sign }, { map: true, sign: false }, refused[index].name);
  }
  const shown = await done;
  assert.equal(shown.same, true, "the map held before is shown");
  console.log(`page process at most ${peak} MiB; longest gap between the page's timer turns ${Math.round(shown.gap)} ms`);
  assert.ok(shown.gap < 2000, `the page answered nothing for ${Math.round(shown.gap)} ms`);
  assert.ok(peak < limitMiB, `the page's process stayed at ${peak} MiB`);
});

test("in the window a work state stored with an SVG map embedding three 20000 × 20000 rasters reopens the workspace within 5 s, the page's process under 1.5 GB, and keeps the picture stored", { skip }, async () => {
  const { refused } = await svgTable();
  const picture = refused.find((p) => p.name === "drei-raster.svg");
  const dataUrl = dataUrlOf(picture);
  const home = makeHome();
  // Stored as an earlier version took such a picture: in the work state and in its own entry.
  const seeding = startHost(home, {
    exe: PROBE_APP,
    cfg: { dataUrl },
    body: `${helpers}${recordReader}
      [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
      await until(() => document.querySelector(".save-indicator")?.textContent.startsWith("Automatisch"));
      const record = await untilRecord(() => true);
      localStorage.setItem("brevolan-map-image", cfg.dataUrl);
      const db = await new Promise((resolve) => (indexedDB.open("brevolan-daten").onsuccess = (event) => resolve(event.target.result)));
      const tx = db.transaction("arbeitsstaende", "readwrite");
      tx.objectStore("arbeitsstaende").put({ ...record, mapImage: new Blob([cfg.dataUrl]), incidentName: "Riesenkarte" }, "aktueller-arbeitsstand");
      await new Promise((resolve) => (tx.oncomplete = resolve));
      db.close();
      report({ step: "seeded" });`,
  });
  await seeding.next("seeded", 60000);
  killGroup(seeding.child, "SIGKILL");
  await seeding.exited;

  const started = Date.now();
  const host = startHost(home, {
    exe: PROBE_APP,
    cfg: { dataUrl },
    body: `${helpers}${recordReader}
      [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
      await until(() => document.querySelector(".app-header") && /Kartenbild nicht anzeigbar/.test(document.querySelector(".save-indicator")?.textContent ?? ""));
      report({ step: "opened", at: Date.now(), incident: document.getElementById("incident").value, drawn: document.querySelectorAll(".imported-map-image").length });
      typeIncident("Riesenkarte bearbeitet");
      const stored = await untilRecord((r) => r.incidentName === "Riesenkarte bearbeitet");
      report({ step: "kept", same: (await stored.mapImage.text()) === cfg.dataUrl, gap: longestGap });`,
  });
  const done = host.next("kept", 60000);
  const peak = await peakPageMemory(host, done);
  const opened = await host.next("opened");
  const openedAfter = opened.at - started;
  const kept = await done;
  assert.deepEqual({ incident: opened.incident, drawn: opened.drawn }, { incident: "Riesenkarte", drawn: 0 });
  assert.equal(kept.same, true, "the picture stays stored");
  assert.ok(kept.gap < 2000, `the page answered nothing for ${Math.round(kept.gap)} ms`);
  console.log(`workspace open ${openedAfter} ms after the start; page process at most ${peak} MiB`);
  assert.ok(openedAfter < 5000, `the workspace opened after ${openedAfter} ms`);
  assert.ok(peak < limitMiB, `the page's process reached ${peak} MiB`);
});
