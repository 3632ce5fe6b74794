// Pictures in the real window: damaged ones, one of 20000 × 20000 pixels and SVGs that expand,
// repeat or embed too much are refused as the map; a backup leaves the damaged and huge ones
// out and keeps every SVG as it came; the map held before stays shown and stored, and the page's process stays small; a map at the pixel
// bound, and one scanned from A0, are shown with the page's process under 1.5 GB; a work
// state stored with an SVG map that embeds huge rasters reopens quickly.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { PROBE_APP, killGroup, makeHome, pageProcesses, pictureCfg, pictureChooser, recordReader, startHost } from "./window_harness.mjs";
import { dataUrlOf, pictureTable, plainPng, undecodablePictures } from "../e2e/pictures.mjs";
import { attackTable, heavyTable, ordinaryMaps, ordinarySvg, svgTable } from "../e2e/svg-pictures.mjs";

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

// Page script: the chooser's helpers, and what these tests watch besides.
const helpers = `${pictureChooser}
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

test("in the window damaged and huge pictures are refused as the map and left out of a backup; the map held before stays", { skip }, async () => {
  const { refused, taken } = pictureTable();
  const huge = { name: "riesig.png", type: "image/png", bytes: await plainPng(20000, 20000) };
  const pictures = [...refused, ...undecodablePictures.map(([name, bytes]) => ({ name, type: "image/png", bytes })), huge].map(pictureCfg);
  const inBackup = pictures.filter((p) => p.type !== "image/svg+xml");
  const host = startHost(makeHome(), {
    exe: PROBE_APP,
    // A backup keeps an SVG that cannot be drawn as it came; the next test sees to that.
    cfg: { good: pictureCfg(taken[0]), pictures, dataUrls: inBackup.map((p) => `data:${p.type};base64,${p.base64}`) },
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
  for (let index = 0; index < inBackup.length; index++) {
    const backup = await host.next("backup", 1000, (m) => m.index === index);
    assert.deepEqual({ map: backup.map, sign: backup.sign, symbol: backup.symbol }, { map: true, sign: false, symbol: false }, inBackup[index].name);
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
      cfg: { picture: pictureCfg({ name: "gross.png", type: "image/png", bytes: await plainPng(width, height) }) },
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

test("in the window every SVG of the attack table is refused or drawn from its raster as the map and kept as it came in a backup; ordinary SVGs are drawn from theirs and stored as they came; the page keeps answering", { skip }, async () => {
  const svgs = await svgTable();
  const attacks = await attackTable();
  const ordinary = { name: "gewoehnlich.svg", type: "image/svg+xml", bytes: Buffer.from(await ordinarySvg()) };
  const pictures = [...svgs.taken, ordinary, ...svgs.refused, ...attacks].map(pictureCfg);
  const host = startHost(makeHome(), {
    exe: PROBE_APP,
    cfg: { pictures },
    body: `${helpers}${recordReader}
      for (const [index, picture] of cfg.pictures.entries()) {
        const dataUrl = "data:" + picture.type + ";base64," + picture.base64;
        const before = shown.length;
        const chosenAt = performance.now();
        choose("Karte wählen", fileOf(picture));
        await until(() => shown.length > before || document.querySelector(".map-settings-modal .imported-map-image, .map-settings-modal"));
        let outcome = shown.length > before ? shown[before] : "drawn";
        if (outcome === "drawn") {
          await until(() => document.querySelector(".imported-map-image"));
          const record = await untilRecord((r) => r.mapConfiguration?.name === picture.name.replace(/\\.svg$/, ""));
          const map = document.querySelector(".imported-map-image");
          await map.decode();
          outcome = { raster: map.src.startsWith("blob:"), same: (await record.mapImage.text()) === dataUrl, width: map.naturalWidth };
          closeMapSettings();
          document.querySelector('[title="Startseite"]').click();
          await until(() => document.querySelector(".start-screen"));
        }
        report({ step: "map", index, outcome, ms: Math.round(performance.now() - chosenAt), gap: longestGap });
      }
      for (const [index, picture] of cfg.pictures.entries()) {
        const dataUrl = "data:" + picture.type + ";base64," + picture.base64;
        const record = await storedRecord();
        const file = { ...record, mapImage: dataUrl, incidentName: "Sicherung " + index, lageEntryKeys: undefined, lageEntries: [],
          watchPool: record.watchPool.map((s, i) => (i === 0 ? { ...s, tacticalSignImage: dataUrl } : s)) };
        choose("Sicherungsdatei wählen", new File([JSON.stringify(file)], "lage.brevlo.json", { type: "application/json" }));
        const stored = await untilRecord((r) => r.incidentName === "Sicherung " + index);
        report({ step: "backup", index, map: (await stored.mapImage.text()) === dataUrl, sign: stored.watchPool[0].tacticalSignImage === dataUrl });
      }
      report({ step: "done", gap: longestGap });`,
  });
  const done = host.next("done", 400000);
  const peak = await peakPageMemory(host, done);
  const refusal = (kind) => `Die Karte lässt sich nicht anzeigen: ${kind === "tooLarge" ? "Das Bild ist zu groß (höchstens 40 Millionen Bildpunkte)." : "Die Datei ist kein lesbares Bild."}`;
  const expected = (picture) => {
    if (svgs.taken.includes(picture) || picture === ordinary) return "drawn";
    if (svgs.refused.includes(picture)) return picture.large ? "tooLarge" : "unreadable";
    return picture.rewritten === "drawable" ? "drawn or refused" : picture.rewritten;
  };
  const all = [...svgs.taken, ordinary, ...svgs.refused, ...attacks];
  for (const [index, picture] of all.entries()) {
    const { outcome, ms } = await host.next("map", 1000, (m) => m.index === index);
    const drawn = typeof outcome === "object";
    console.log(`${picture.name}: ${drawn ? `drawn, ${outcome.width} px wide` : outcome} after ${ms} ms`);
    const wanted = expected(picture);
    if (wanted === "drawn") assert.deepEqual(outcome.raster && outcome.same, true, `${picture.name} is drawn from its raster and stored as it came`);
    else if (wanted !== "drawn or refused") assert.equal(outcome, refusal(wanted), picture.name);
    else if (drawn) assert.equal(outcome.raster && outcome.same, true, picture.name);
    else assert.equal(outcome, refusal("unreadable"), picture.name);
    const backup = await host.next("backup", 400000, (m) => m.index === index);
    assert.equal(backup.map, true, `${picture.name}: a backup keeps it as it came, drawn or not`);
  }
  const { gap } = await done;
  console.log(`page process at most ${peak} MiB; longest gap between the page's timer turns ${Math.round(gap)} ms`);
  assert.ok(gap < 2000, `the page answered nothing for ${Math.round(gap)} ms`);
  assert.ok(peak < limitMiB, `the page's process stayed at ${peak} MiB`);
});

for (const name of ["drei-raster.svg", "turbulenz.svg"]) {
test(`in the window a work state stored with the SVG map ${name} reopens the workspace within 5 s, the page's process under 1.5 GB, and keeps the picture stored`, { skip }, async () => {
  const picture = [...(await svgTable()).refused, ...(await attackTable())].find((p) => p.name === name);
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
      await until(() => document.querySelector(".app-header") && document.getElementById("incident")?.value === "Riesenkarte");
      report({ step: "opened", at: Date.now(), incident: document.getElementById("incident").value });
      // A drawing the renderer cannot finish ends at its count of work, and the map is then not shown.
      await until(() => /Kartenbild nicht anzeigbar/.test(document.querySelector(".save-indicator")?.textContent ?? ""));
      report({ step: "judged", drawn: document.querySelectorAll(".imported-map-image").length });
      typeIncident("Riesenkarte bearbeitet");
      const stored = await untilRecord((r) => r.incidentName === "Riesenkarte bearbeitet");
      report({ step: "kept", same: (await stored.mapImage.text()) === cfg.dataUrl, gap: longestGap });`,
  });
  const done = host.next("kept", 60000);
  const peak = await peakPageMemory(host, done);
  const opened = await host.next("opened");
  const openedAfter = opened.at - started;
  const kept = await done;
  assert.equal(opened.incident, "Riesenkarte");
  assert.equal((await host.next("judged")).drawn, 0);
  assert.equal(kept.same, true, "the picture stays stored");
  assert.ok(kept.gap < 2000, `the page answered nothing for ${Math.round(kept.gap)} ms`);
  console.log(`workspace open ${openedAfter} ms after the start; page process at most ${peak} MiB`);
  assert.ok(openedAfter < 5000, `the workspace opened after ${openedAfter} ms`);
  assert.ok(peak < limitMiB, `the page's process reached ${peak} MiB`);
});
}

/** The CPU time (clock ticks) each thread of a process has used so far, by thread id. */
function threadTicks(pid) {
  const ticks = new Map();
  let tasks = [];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {}
  for (const task of tasks) {
    try {
      const fields = readFileSync(`/proc/${pid}/task/${task}/stat`, "utf8").split(") ")[1].split(" ");
      ticks.set(task, Number(fields[11]) + Number(fields[12]));
    } catch {}
  }
  return ticks;
}

const residentMiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0) / 1024;

test("in the window the constructs only the renderer's count stops are refused as the map, ten in a row, and afterwards no thread of the page's process works on and its memory is back", { skip }, async () => {
  const heavy = heavyTable();
  // Ten refusals in a row: the table from its start, as many as it takes.
  const pictures = Array.from({ length: 10 }, (_, i) => heavy[i % heavy.length]).map(pictureCfg);
  const host = startHost(makeHome(), {
    exe: PROBE_APP,
    cfg: { pictures },
    body: `${helpers}
      // A first SVG starts the renderer, so that its own memory is in the size before.
      choose("Karte wählen", new File(['<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30" fill="#36c"/></svg>'], "klein.svg", { type: "image/svg+xml" }));
      await until(() => document.querySelector(".map-settings-modal"));
      closeMapSettings();
      document.querySelector('[title="Startseite"]').click();
      await until(() => document.querySelector(".start-screen"));
      await new Promise((r) => setTimeout(r, 2000));
      report({ step: "before" });
      await new Promise((r) => setTimeout(r, 500));
      for (const [index, picture] of cfg.pictures.entries()) {
        const chosenAt = performance.now();
        choose("Karte wählen", fileOf(picture));
        await until(() => shown.length > index || document.querySelector(".map-settings-modal"));
        report({ step: "answer", index, outcome: shown[index] ?? "drawn", ms: Math.round(performance.now() - chosenAt) });
        if (shown.length <= index) break;
      }
      report({ step: "answered", gap: longestGap });
      await new Promise((r) => setTimeout(r, 30000));
      report({ step: "end" });`,
  });
  await host.next("before", 60000);
  const [pid] = pageProcesses(host);
  assert.ok(pid, "the page's process is there");
  const before = residentMiB(pid);
  let peak = before;
  const answered = host.next("answered", 600000);
  let settled = false;
  answered.finally(() => (settled = true));
  while (!settled) {
    peak = Math.max(peak, residentMiB(pid));
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const { gap } = await answered;
  for (let index = 0; index < pictures.length; index++) {
    const { outcome, ms } = await host.next("answer", 1000, (m) => m.index === index);
    console.log(`${pictures[index].name}: ${outcome} after ${ms} ms`);
    assert.equal(outcome, "Die Karte lässt sich nicht anzeigen: Die Datei ist kein lesbares Bild.", pictures[index].name);
  }
  // 5 s after the last answer, a second of each thread's CPU time.
  await new Promise((resolve) => setTimeout(resolve, 5000));
  const start = threadTicks(pid);
  const startedAt = Date.now();
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const end = threadTicks(pid);
  const seconds = (Date.now() - startedAt) / 1000;
  const busiest = Math.max(0, ...[...end].map(([task, ticks]) => (ticks - (start.get(task) ?? ticks)) / 100 / seconds));
  const after = residentMiB(pid);
  console.log(`page process ${Math.round(before)} MiB before, at most ${Math.round(peak)} MiB, ${Math.round(after)} MiB after; busiest thread ${Math.round(busiest * 100)} % of a core; longest gap ${Math.round(gap)} ms`);
  assert.ok(busiest <= 0.05, `a thread of the page's process works on at ${Math.round(busiest * 100)} % of a core`);
  assert.ok(after - before <= 100, `the page's process kept ${Math.round(after - before)} MiB`);
  assert.ok(peak < limitMiB, `the page's process reached ${Math.round(peak)} MiB`);
  assert.ok(gap < 2000, `the page answered nothing for ${Math.round(gap)} ms`);
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

test("in the window the ordinary maps GIS and drawing programs export, up to 15 MB, are drawn from their rasters with the page's process under 1.5 GB", { skip }, async () => {
  const maps = ordinaryMaps().map(pictureCfg);
  const host = startHost(makeHome(), {
    exe: PROBE_APP,
    cfg: { maps },
    body: `${helpers}
      // A map too large for the local storage is drawn all the same; only refusals count here.
      const refusals = () => shown.filter((text) => !text.includes("nicht dauerhaft gespeichert"));
      for (const [index, picture] of cfg.maps.entries()) {
        const before = refusals().length;
        const chosenAt = performance.now();
        choose("Karte wählen", fileOf(picture));
        await until(() => refusals().length > before || document.querySelector(".map-settings-modal"));
        if (refusals().length === before) await until(() => document.querySelector(".imported-map-image")?.complete);
        const map = document.querySelector(".imported-map-image");
        const outcome = refusals().length > before ? refusals()[before] : map.src.startsWith("blob:") ? "drawn" : map.src.slice(0, 30);
        report({ step: "map", index, outcome, ms: Math.round(performance.now() - chosenAt) });
        if (outcome === "drawn") {
          closeMapSettings();
          document.querySelector('[title="Startseite"]').click();
          await until(() => document.querySelector(".start-screen"));
        }
      }
      report({ step: "done", gap: longestGap });`,
  });
  const done = host.next("done", 900000);
  const peak = await peakPageMemory(host, done);
  const outcomes = [];
  for (let index = 0; index < maps.length; index++) {
    const { outcome, ms } = await host.next("map", 1000, (m) => m.index === index);
    console.log(`${maps[index].name}: ${outcome} after ${ms} ms`);
    outcomes.push([maps[index].name, outcome]);
  }
  const { gap } = await done;
  console.log(`page process at most ${peak} MiB; longest gap ${Math.round(gap)} ms`);
  assert.deepEqual(outcomes, maps.map(({ name }) => [name, "drawn"]));
  assert.ok(peak < limitMiB, `the page's process reached ${peak} MiB`);
});
