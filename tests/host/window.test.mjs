// The host in its real window under Xvfb. Each test starts the test build of the host
// (the same shell with a probe that runs a script in every top-level page and prints what
// the script reports), acts on the window from outside as a window manager would, and
// looks at files, storage and the process's end.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {
  PROBE_APP, TITLE, XWIN, closeAndMeasure, enterSavedWorkspace, killGroup, makeHome, recordReader, requestClose, startHost,
  waitForWindow, xwin,
} from "./window_harness.mjs";
import { largeWatchPool } from "../e2e/large-pool.mjs";

const readValue = `report({ step: "read", value: await window.fixture.getValue(cfg.key), kept: localStorage.getItem(cfg.key) });`;

test("a work state kept in one run is there after a restart", async () => {
  const home = makeHome();
  const cfg = { key: "arbeitsstand" };
  const first = startHost(home, {
    cfg,
    body: `await window.fixture.putValue(cfg.key, "Stand 1"); localStorage.setItem(cfg.key, "Eintrag 1");
           report({ step: "stored" });`,
  });
  await first.next("stored");
  waitForWindow();
  assert.equal((await closeAndMeasure(first)).code, 0);

  const second = startHost(home, { cfg, body: readValue });
  const read = await second.next("read");
  assert.equal(read.value, "Stand 1");
  assert.equal(read.kept, "Eintrag 1");
  killGroup(second.child, "SIGKILL");
  await second.exited;
});

const markPending = `
  window.fixture.markPending({ key: cfg.key, value: cfg.value, path: cfg.path, delayMs: cfg.delayMs });
  report({ step: "pending" });`;

// The signals go to the whole process group, the web view's processes included.
for (const how of ["close request", "SIGTERM", "SIGINT", "SIGHUP"]) {
  test(`a ${how} waits for the pending save and then ends the process`, async () => {
    const home = makeHome();
    const cfg = { key: "stand", value: `gesichert nach ${how}`, path: path.join(home, "stand.brevlo.json") };
    const host = startHost(home, { cfg, body: markPending });
    await host.next("pending");
    waitForWindow();
    const end = await closeAndMeasure(host, how === "close request" ? requestClose : () => killGroup(host.child, how));
    assert.equal(end.code, 0);
    // The fixture's save takes 500 ms; the host waits for it but not for the full 3 s.
    assert.ok(end.ms >= 450 && end.ms < 2900, `closing took ${end.ms} ms`);
    assert.equal(fs.readFileSync(cfg.path, "utf8"), cfg.value);

    if (how === "close request" || how === "SIGTERM") {
      const again = startHost(home, { cfg, body: readValue });
      assert.equal((await again.next("read")).value, cfg.value);
      killGroup(again.child, "SIGKILL");
      await again.exited;
    }
  });
}

test("with nothing pending, or without the page function, the window closes at once", async (t) => {
  const figures = [];
  for (const body of [`report({ step: "ready" });`, `delete window.brevolanFlushPendingSave; report({ step: "ready" });`]) {
    for (let run = 0; run < 3; run++) {
      const home = makeHome();
      const host = startHost(home, { body });
      await host.next("ready");
      waitForWindow();
      const end = await closeAndMeasure(host);
      assert.equal(end.code, 0);
      figures.push([Math.round(end.ms), Math.round(end.exitMs)]);
    }
  }
  t.diagnostic(`close request to window gone / process ended, nothing pending (ms): ${figures.map((f) => f.join(" / ")).join(", ")}`);
  // Far below the 3 s a close may wait: nothing waited for the page.
  for (const [ms] of figures) assert.ok(ms < 1500, `closing took ${ms} ms`);
});

test("a second close request while waiting ends the process at once", async () => {
  const home = makeHome();
  // A save that would take 2 s: the second request must not wait for it.
  const cfg = { key: "stand", value: "zu spät", path: path.join(home, "stand.brevlo.json"), delayMs: 2000 };
  const host = startHost(home, { cfg, body: markPending });
  await host.next("pending");
  waitForWindow();
  const end = await closeAndMeasure(host, () => {
    requestClose();
    execFileSync("sleep", ["0.1"]);
    requestClose();
  });
  assert.equal(end.code, 0);
  assert.ok(end.ms < 1500, `closing took ${end.ms} ms`);
  assert.equal(fs.existsSync(cfg.path), false);
});

test("a page that never answers is closed after 3 s", async () => {
  const home = makeHome();
  const host = startHost(home, {
    body: `window.brevolanFlushPendingSave = () => new Promise(() => {}); report({ step: "ready" });`,
  });
  await host.next("ready");
  waitForWindow();
  const end = await closeAndMeasure(host);
  assert.equal(end.code, 0);
  assert.ok(end.ms >= 2900 && end.ms < 4500, `closing took ${end.ms} ms`);
});

test("downloads land in the download folder, never replace a file, and are announced in the window", async () => {
  const home = makeHome();
  const folder = path.join(home, "Downloads");
  fs.mkdirSync(folder);
  const name = "Lageprojekt-Einsatz.brevlo.json";
  fs.writeFileSync(path.join(folder, name), "alt");
  const host = startHost(home, {
    cfg: { name },
    body: `
      for (const text of ["erste", "zweite"]) {
        const link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob(["\\ufeff" + text], { type: "application/json;charset=utf-8" }));
        link.download = cfg.name;
        link.style.display = "none";
        document.body.append(link);
        link.click();
        await new Promise((r) => setTimeout(r, 300));
      }
      report({ step: "clicked" });
      // Asks the probe for the note over the view, as long as the test looks.
      setInterval(() => report({ step: "look", probe: "notice" }), 200);`,
  });
  await host.next("clicked");
  const expected = ["Lageprojekt-Einsatz (1).brevlo.json", "Lageprojekt-Einsatz (2).brevlo.json"];
  const deadline = Date.now() + 10000;
  while (Date.now() < deadline && !expected.every((f) => fs.existsSync(path.join(folder, f)) && fs.statSync(path.join(folder, f)).size > 0))
    await new Promise((r) => setTimeout(r, 100));
  assert.equal(fs.readFileSync(path.join(folder, name), "utf8"), "alt");
  const texts = expected.map((f) => fs.readFileSync(path.join(folder, f), "utf8")).sort();
  assert.deepEqual(texts, ["\ufefferste", "\ufeffzweite"]);
  // The last finished download is announced with its name and folder.
  const notice = await host.next("notice", 10000, (m) => m.text.includes("(2)"));
  assert.equal(notice.text, `„Lageprojekt-Einsatz (2).brevlo.json“ wurde im Ordner „${folder}“ gespeichert.`);
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

test("alert() shows a message box and the page goes on once it is closed", async () => {
  const home = makeHome();
  const host = startHost(home, { body: `alert("Datei konnte nicht gelesen werden."); report({ step: "after-alert" });` });
  const dialog = await host.next("script-dialog");
  assert.equal(dialog.message, "Datei konnte nicht gelesen werden.");
  await host.next("after-alert");
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

test("a start without a display ends with exit code 101 and the report on standard error", async () => {
  const home = makeHome();
  const host = startHost(home, { env: { DISPLAY: "" } });
  const end = await host.exited;
  assert.equal(end.code, 101);
  assert.match(host.stderr, /\nthread 'main' \(\d+\) panicked at src\/lib\/startup\.cpp:\d+:\d+:\nStartfehler: cannot open display/);
});

test("the real interface opens in the window and its work state survives a restart", { skip: !PROBE_APP && "no interface build" }, async () => {
  const home = makeHome();
  const readState = `
    const deadline = Date.now() + 15000;
    let record;
    // Opened only once the interface has created it, so the probe never creates it empty.
    while (Date.now() < deadline) {
      const names = (await indexedDB.databases()).map((d) => d.name);
      if (!names.includes("brevolan-daten")) { await new Promise((r) => setTimeout(r, 100)); continue; }
      record = await new Promise((resolve) => {
        const open = indexedDB.open("brevolan-daten");
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains("arbeitsstaende")) { db.close(); resolve(undefined); return; }
          const get = db.transaction("arbeitsstaende").objectStore("arbeitsstaende").get("aktueller-arbeitsstand");
          get.onsuccess = () => { db.close(); resolve(get.result); };
          get.onerror = () => { db.close(); resolve(undefined); };
        };
        open.onerror = () => resolve(undefined);
      });
      if (record) break;
      await new Promise((r) => setTimeout(r, 200));
    }
    report({ step: "state", mounted: document.getElementById("root")?.childElementCount ?? 0,
             host: typeof window.brevolanHost?.invoke, savedAt: record?.savedAt ?? null });`;
  const first = startHost(home, { exe: PROBE_APP, body: readState + `report({ snapshot: cfg.shot });`, cfg: { shot: path.join(home, "window.png") } });
  const state = await first.next("state");
  assert.ok(state.mounted > 0, "the interface mounted into #root");
  assert.equal(state.host, "function");
  assert.ok(state.savedAt, "the start's save reached the local database");
  await first.next("snapshot-saved");
  waitForWindow();
  assert.equal((await closeAndMeasure(first)).code, 0);

  const second = startHost(home, { exe: PROBE_APP, body: readState });
  const again = await second.next("state");
  assert.ok(again.savedAt, "the work state is there after the restart");
  killGroup(second.child, "SIGKILL");
  await second.exited;
});

// A change made in the real interface and the window closed at once: the change is there at the next start.
test("the real interface keeps a change made just before the window is closed", { skip: !PROBE_APP && "no interface build" }, async () => {
  const home = makeHome();
  const change = `${enterSavedWorkspace}
    [...document.querySelectorAll(".toolbar button")].find((b) => b.textContent.includes("Zusatzinfos")).click();
    report({ step: "changed" });`;
  const first = startHost(home, { exe: PROBE_APP, body: change });
  await first.next("changed", 30000);
  waitForWindow();
  const end = await closeAndMeasure(first, requestClose);
  assert.equal(end.code, 0);
  const read = `${enterSavedWorkspace}
    report({ step: "details", text: [...document.querySelectorAll(".toolbar button")].find((b) => b.textContent.includes("Zusatzinfos")).textContent });`;
  const second = startHost(home, { exe: PROBE_APP, body: read });
  assert.match((await second.next("details", 30000)).text, /Zusatzinfos AUS/);
  killGroup(second.child, "SIGKILL");
  await second.exited;
});

test("the real interface saves the Lagefilm document through the save dialog", { skip: !PROBE_APP && "no interface build" }, async () => {
  const home = makeHome();
  const host = startHost(home, {
    exe: PROBE_APP,
    body: `${enterSavedWorkspace}
      [...document.querySelectorAll(".toolbar button")].find((b) => b.textContent.includes("Lagefilm")).click();
      await until(() => document.querySelector(".lagefilm-modal"));
      const button = (text) => [...document.querySelectorAll(".lagefilm-modal button")].find((b) => b.textContent.includes(text));
      button("Aufnahme starten").click();
      await until(() => !button("Dokument speichern").disabled);
      button("Dokument speichern").click();
      await until(() => document.querySelector(".save-indicator")?.textContent.startsWith("Lagefilm-Dokument gespeichert: "));
      report({ step: "saved", text: document.querySelector(".save-indicator").textContent });`,
  });
  waitForWindow();
  xwin("wait", "Speichern unter", "30000");
  xwin("type", "Speichern unter", path.join(home, "lagefilm"));
  const target = path.join(home, "lagefilm.html");
  assert.equal((await host.next("saved", 30000)).text, `Lagefilm-Dokument gespeichert: ${target}`);
  const html = fs.readFileSync(target, "utf8");
  assert.match(html, /^<!doctype html>/i, "written without a byte order mark");
  assert.match(html, /Lagefilm/);
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

// Page script: reports every position the page is told of during the n-th drag as
// { step: "over", drag: n, x, y }. The report leaves after the view's answer to that
// position, so once it is in, GTK knows whether the target takes the drop there.
const dragWatcher = `
  let drags = 0;
  document.addEventListener("dragstart", () => drags++, true);
  document.addEventListener("dragover", (e) => {
    const at = { step: "over", drag: drags, x: e.clientX, y: e.clientY };
    setTimeout(() => report(at), 0);
  }, true);`;

// Drags with the left button from one window point to another and drops there, as a hand
// waits for the pointer to show that the target takes it: GTK cancels a drop that the
// target has not yet accepted, and the web view answers each position a while later.
// Under load the answer may come after the pointer's last move, which GTK then forgets;
// a hand that sees no response moves the pointer off the spot and back.
async function dragAndDrop(host, drag, from, to) {
  xwin("drag", TITLE, ...from.map(String), ...to.map(String));
  for (let attempt = 1; ; attempt++) {
    try {
      await host.next("over", 2500, (m) => m.drag === drag && m.x === to[0] && m.y === to[1]);
      break;
    } catch (error) {
      if (attempt === 4) throw error;
      xwin("move", TITLE, String(to[0] + 2), String(to[1]));
      await new Promise((r) => setTimeout(r, 500));
      xwin("move", TITLE, ...to.map(String));
    }
  }
  xwin("release", TITLE);
}

// The window's own drag and drop, driven by the X pointer: the web view hands the drag to
// GTK, which carries it to the drop target as between any two windows.
test("in the window a tree row dragged onto the map places its unit, its marker dragged back takes it off, and a later element dropped there takes nothing off", { skip: !PROBE_APP && "no interface build" }, async (t) => {
  const home = makeHome();
  const host = startHost(home, {
    exe: PROBE_APP,
    body: `${enterSavedWorkspace}${recordReader}${dragWatcher}
      const events = [];
      for (const type of ["mousedown", "dragstart", "drop", "dragend"])
        document.addEventListener(type, (e) => events.push({ type, x: e.clientX, y: e.clientY,
          data: e.dataTransfer ? [...e.dataTransfer.types].sort().map((k) => [k, e.dataTransfer.getData(k)]) : undefined }), true);
      const row = [...document.querySelectorAll(".tree-row")].find((r) => r.querySelector(".tree-label").textContent === "Fahrzeug 2");
      const marker = () => document.querySelector('.map-marker[title^="Fahrzeug 2 · "]');
      report({ step: "ready", row: box(row), board: box(document.querySelector(".map-viewport")) });
      await until(() => row.classList.contains("armed"));
      events.length = 0;
      report({ step: "armed" });
      const placed = await untilRecord((r) => r.markers.some((m) => m.id === "fahrzeug-2"));
      await until(marker);
      report({ step: "placed", markers: placed.markers, armed: row.classList.contains("armed"), events: events.splice(0),
               marker: box(marker()), tree: box(document.querySelector(".tree-scroll")) });
      const removed = await untilRecord((r) => !r.markers.some((m) => m.id === "fahrzeug-2"));
      await until(() => !marker());
      report({ step: "removed", markers: removed.markers, armed: row.classList.contains("armed"), events: events.splice(0) });
      await untilRecord((r) => r.markers.some((m) => m.id === "fahrzeug-2"));
      [...document.querySelectorAll(".toolbar button")].find((b) => b.textContent.includes("Schaden & Maßnahmen")).click();
      await until(() => document.querySelector(".scenario-palette-item"));
      events.length = 0;
      report({ step: "palette", item: box(document.querySelector(".scenario-palette-item")) });
      await until(() => events.some((e) => e.type === "dragend"));
      report({ step: "element-dropped", marker: marker() && box(marker()), events: events.splice(0) });`,
  });
  const ready = await host.next("ready", 30000);
  waitForWindow();
  const centre = (b) => [Math.round(b.x + b.width / 2), Math.round(b.y + b.height / 2)];
  const [rowX, rowY] = centre(ready.row);
  xwin("click", TITLE, String(rowX), String(rowY));
  await host.next("armed");

  // Pressed again where the click was, at once, the press would be a double click, and that starts no drag.
  const grip = [rowX + 60, rowY];
  const drop = [Math.round(ready.board.x + 450), Math.round(ready.board.y + 320)];
  const placing = performance.now();
  await dragAndDrop(host, 1, grip, drop);
  const placed = await host.next("placed", 10000);
  const placedMs = performance.now() - placing;
  const types = (id) => [["application/x-lage-node", id], ["text/plain", id]];
  assert.deepEqual(placed.events.map((e) => e.type), ["mousedown", "dragstart", "drop", "dragend"]);
  // The press lands where it was aimed: window and page coordinates coincide.
  assert.deepEqual([placed.events[0].x, placed.events[0].y], grip);
  assert.deepEqual([placed.events[2].x, placed.events[2].y], drop);
  assert.deepEqual(placed.events[2].data, types("fahrzeug-2"));
  // The board point of the drop, at the workspace's first zoom and pan.
  assert.deepEqual(placed.markers.filter((m) => m.id === "fahrzeug-2"), [{ id: "fahrzeug-2", x: 450, y: 320 }]);
  assert.equal(placed.armed, true, "a drop leaves the unit armed");

  const back = [Math.round(placed.tree.x + 120), Math.round(placed.tree.y + 20)];
  const removing = performance.now();
  await dragAndDrop(host, 2, centre(placed.marker), back);
  const removed = await host.next("removed", 10000);
  const removedMs = performance.now() - removing;
  // The drop takes the marker out of the page, so its drag end reaches the document no more.
  assert.deepEqual(removed.events.map((e) => e.type), ["mousedown", "dragstart", "drop"]);
  assert.deepEqual([removed.events[2].x, removed.events[2].y], back);
  assert.deepEqual(removed.events[2].data, types("fahrzeug-2"));
  assert.deepEqual(removed.markers.filter((m) => m.id === "fahrzeug-2"), []);
  assert.equal(removed.armed, true, "taking it off the map leaves the arming");

  // Placed again by a click; a palette element, which carries no unit, dropped on the tree
  // then takes nothing off, though the unit was the last one dragged.
  const again = [Math.round(ready.board.x + 300), Math.round(ready.board.y + 500)];
  xwin("click", TITLE, ...again.map(String));
  const palette = await host.next("palette");
  await dragAndDrop(host, 3, centre(palette.item), back);
  const dropped = await host.next("element-dropped");
  assert.deepEqual(dropped.events.map((e) => e.type), ["mousedown", "dragstart", "drop", "dragend"]);
  assert.deepEqual(dropped.events[2].data.map(([type]) => type), ["application/x-lage-scenario"]);
  assert.ok(dropped.marker, "the unit is still on the map");
  assert.deepEqual(centre(dropped.marker), again);
  t.diagnostic(`drag to the stored result (ms): onto the map ${Math.round(placedMs)}, back onto the tree ${Math.round(removedMs)}`);
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

test("a file input opens the file chooser and the page reads the chosen file", async () => {
  const home = makeHome();
  const file = path.join(home, "Sicherung.brevlo.json");
  fs.writeFileSync(file, '{"format":"brevolan-arbeitsstand"}');
  const host = startHost(home, {
    body: `
      const input = document.createElement("input");
      input.type = "file";
      input.accept = ".json,.brevlo.json,application/json";
      input.style = "position:fixed;left:0;top:0;width:300px;height:100px";
      document.body.append(input);
      input.onchange = async () => report({ step: "chosen", name: input.files[0].name, text: await input.files[0].text() });
      report({ step: "ready" });`,
  });
  await host.next("ready");
  waitForWindow();
  // Under load the first click may come before the view takes input; a user clicks again.
  for (let attempt = 0; ; attempt++) {
    xwin("click", TITLE, "50", "50");
    try {
      await host.next("file-chooser", 3000);
      break;
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
  xwin("wait", "Select File", "10000");
  xwin("type", "Select File", file);
  const chosen = await host.next("chosen");
  assert.equal(chosen.name, "Sicherung.brevlo.json");
  assert.equal(chosen.text, '{"format":"brevolan-arbeitsstand"}');
});

test("choose_save_path shows the save dialog and answers the chosen path, or null when cancelled", async () => {
  const home = makeHome();
  const host = startHost(home, {
    body: `
      const ask = () => settle(window.brevolanHost.invoke("choose_save_path", { defaultName: "Lageprojekt-Einsatz.brevlo.json", extension: "json" }));
      report({ step: "chosen", answer: await ask() });
      report({ step: "cancelled", answer: await ask() });`,
  });
  waitForWindow();
  xwin("wait", "Speichern unter", "10000");
  // A typed name without an ending gets the default extension.
  xwin("type", "Speichern unter", path.join(home, "ziel"));
  assert.deepEqual((await host.next("chosen")).answer, { ok: true, value: path.join(home, "ziel.json") });
  xwin("wait", "Speichern unter", "10000");
  xwin("close", "Speichern unter");
  assert.deepEqual((await host.next("cancelled")).answer, { ok: true, value: null });
});

test("the shipped executable opens its window and closes on request", { skip: !process.env.BREVOLAN_APP && "no interface build" }, async () => {
  const home = makeHome();
  const host = startHost(home, { exe: process.env.BREVOLAN_APP });
  waitForWindow();
  // The start's save lands in the per-user data folder.
  const store = path.join(home, "data", "brevolan");
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline && !fs.existsSync(path.join(store, "storage"))) await new Promise((r) => setTimeout(r, 100));
  assert.ok(fs.existsSync(path.join(store, "storage")), "the web view keeps its storage under $XDG_DATA_HOME/brevolan");
  await new Promise((r) => setTimeout(r, 1000));
  const end = await closeAndMeasure(host);
  assert.equal(end.code, 0);
});

test("the zoom keys and Ctrl with the wheel leave the page at 100 %", async () => {
  const home = makeHome();
  const host = startHost(home, {
    body: `
      let wheels = 0;
      window.addEventListener("wheel", () => wheels++, { passive: true });
      report({ step: "ready" });
      await new Promise((r) => setTimeout(r, 2500));
      report({ step: "measure", width: window.innerWidth, ratio: window.devicePixelRatio, wheels });`,
  });
  await host.next("ready");
  waitForWindow();
  for (const key of ["plus", "equal", "KP_Add", "wheelup", "wheelup"]) xwin("chord", TITLE, "Control_L", key);
  const measure = await host.next("measure");
  assert.equal(measure.width, 1440);
  assert.equal(measure.ratio, 1);
  assert.ok(measure.wheels > 0, "the page itself still receives the wheel");
});

test("the window asks to open maximised, restores to 1440 × 900, keeps 1100 × 700 at least and carries the icon", async () => {
  const home = makeHome();
  const host = startHost(home);
  waitForWindow();
  const props = JSON.parse(execFileSync(XWIN, ["props", TITLE], { encoding: "utf8" }));
  // Without a window manager under Xvfb the window keeps its restored size; the state
  // and the minimum are what a window manager enforces.
  assert.equal(props.width, 1440);
  assert.equal(props.height, 900);
  assert.equal(props.minWidth, 1100);
  assert.equal(props.minHeight, 700);
  assert.ok(props.states.includes("_NET_WM_STATE_MAXIMIZED_VERT") && props.states.includes("_NET_WM_STATE_MAXIMIZED_HORZ"));
  assert.deepEqual(props.icon, { width: 64, height: 64, firstPixel: 0xff123a2a });
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

// The host's resident memory in bytes.
const residentBytes = (pid) => Number(/VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))[1]) * 1024;

test("a page opening far more calls in pieces than the host keeps is refused beyond the bound, the host's memory stays bounded, and saves go on", async (t) => {
  const home = makeHome();
  const folder = path.join(home, "flut");
  fs.mkdirSync(folder);
  const host = startHost(home, {
    cfg: { folder },
    body: `
      const invoke = (content, name) => settle(window.brevolanHost.invoke("write_text_file", { path: cfg.folder + "/" + name, content }));
      const text = (result) => result.ok ? "ok" : String(result.error);
      const piece = "x".repeat(1 << 20);
      // All at once, each a megabyte that arrives whole: the calls opened within the bound end as usual.
      const together = await Promise.all(Array.from({ length: 400 }, (_, i) => invoke([piece], "zugleich-" + i)));
      report({ step: "together", results: together.map(text) });
      await new Promise((r) => setTimeout(r, 200));
      report({ step: "measure" });
      await new Promise((r) => setTimeout(r, 500));
      // One after another, each stopping after its first megabyte, as a page that went away
      // in the middle of a save would: the host keeps such a call until it stops waiting.
      const stuck = () => {
        const content = [];
        content[Symbol.iterator] = function* () { yield piece; throw new Error("abgebrochen"); };
        return content;
      };
      const halted = [];
      for (let i = 0; i < 400; i++) halted.push(text(await invoke(stuck(), "halb-" + i)));
      report({ step: "halted", results: halted });
      await new Promise((r) => setTimeout(r, 200));
      report({ step: "saved", result: await invoke("Stand nach der Flut", "stand.json") });`,
  });
  const count = (results, what) => results.filter((r) => r === what).length;
  const together = (await host.next("together", 60000)).results;
  const written = count(together, "ok");
  assert.equal(written + count(together, "invalid invoke message"), 400, JSON.stringify(together));
  assert.ok(written >= 1 && written <= 16, `${written} written`);
  for (const name of fs.readdirSync(folder)) assert.equal(fs.statSync(path.join(folder, name)).size, 1 << 20, name);
  assert.equal(fs.readdirSync(folder).length, written);

  await host.next("measure");
  const before = residentBytes(host.child.pid);
  const halted = (await host.next("halted", 60000)).results;
  const after = residentBytes(host.child.pid);
  assert.equal(count(halted, "Error: abgebrochen"), 16, JSON.stringify(halted.slice(0, 20)));
  assert.equal(count(halted, "invalid invoke message"), 384);
  // 16 calls of a megabyte each; without a bound the 400 held well over 400 MB.
  t.diagnostic(`host memory before / after 400 halted calls of 1 MiB: ${Math.round(before / 2 ** 20)} / ${Math.round(after / 2 ** 20)} MiB`);
  assert.ok(after - before < 96 * 2 ** 20, `the host grew by ${Math.round((after - before) / 2 ** 20)} MiB`);
  assert.deepEqual((await host.next("saved")).result, { ok: true, value: null });
  assert.equal(fs.readFileSync(path.join(folder, "stand.json"), "utf8"), "Stand nach der Flut");
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

test("in the window the structure manager's long pool scrolls under the wheel, and its button to add a station stays at the column's foot", { skip: !PROBE_APP && "no interface build" }, async () => {
  const pool = largeWatchPool(20).map((station) => ({ ...station, vehicles: station.vehicles.slice(0, 1) }));
  const host = startHost(makeHome(), {
    exe: PROBE_APP,
    cfg: { pool },
    body: `${enterSavedWorkspace}${recordReader}
      const record = await storedRecord();
      const file = new File([JSON.stringify({ ...record, watchPool: cfg.pool, activeWatchIds: [], structureEditorStationId: cfg.pool[0].id })], "lang.brevlo.json", { type: "application/json" });
      const input = document.querySelector('input[aria-label="Sicherungsdatei wählen"]');
      const files = new DataTransfer();
      files.items.add(file);
      input.files = files.files;
      input.dispatchEvent(new Event("change", { bubbles: true }));
      await untilRecord((r) => r.watchPool.length === cfg.pool.length);
      document.querySelector('[title="Startseite"]').click();
      const managerButton = () => [...document.querySelectorAll("button")].find((b) => b.textContent.trim().endsWith("Strukturverwaltung"));
      await until(managerButton);
      managerButton().click();
      await until(() => document.querySelectorAll(".watch-pool-entry").length === cfg.pool.length);
      const column = document.querySelector(".watch-pool");
      const list = column.querySelector(".watch-pool-list");
      const last = [...list.children].at(-1);
      const boxes = () => ({ column: box(column), list: box(list), add: box(column.querySelector(".dashed-button")), last: box(last),
                             scrollTop: list.scrollTop, scrollable: list.scrollHeight - list.clientHeight });
      report({ step: "ready", ...boxes() });
      await until(() => list.scrollTop >= list.scrollHeight - list.clientHeight - 1);
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      report({ step: "scrolled", ...boxes() });`,
  });
  const ready = await host.next("ready", 30000);
  waitForWindow();
  // The list takes the room above the button and no more; its entries scroll inside it.
  assert.ok(ready.scrollable > 300, `the list scrolls (${ready.scrollable} px beyond its height)`);
  assert.equal(ready.scrollTop, 0);
  const foot = ready.column.y + ready.column.height;
  assert.ok(foot - (ready.add.y + ready.add.height) <= 20, "the button sits at the column's foot");
  assert.ok(ready.list.y + ready.list.height <= ready.add.y, "the list ends above the button");
  const [x, y] = [Math.round(ready.list.x + ready.list.width / 2), Math.round(ready.list.y + ready.list.height / 2)];
  // Wheel steps down over the list, as a user turns the wheel, until the page sees its end.
  for (let step = 0; step < 60 && host.count("scrolled") === 0; step++) {
    xwin("click", TITLE, String(x), String(y), "5");
    await new Promise((r) => setTimeout(r, 100));
  }
  const scrolled = await host.next("scrolled", 10000);
  assert.ok(scrolled.last.y + scrolled.last.height <= scrolled.list.y + scrolled.list.height + 1, "the last station is in view at the list's end");
  assert.deepEqual(scrolled.add, ready.add, "the button has not moved");
  killGroup(host.child, "SIGKILL");
  await host.exited;
});
