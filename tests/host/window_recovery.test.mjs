// In the real window: the host comes back from a killed page process, and asks the user
// about a page that does not answer rather than ending it; a third end in a row of pages
// that did not last (the user's reloads among them) brings the page without the stored
// pictures and the next such end the last message and exit code 101; it ends on request
// whatever dialog is open, and asks before the save dialog's added extension names a file
// that exists.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { PROBE_APP, closeAndMeasure, killGroup, makeHome, pageProcesses, recordReader, requestClose, startHost, waitForWindow, windowPicture, xwin } from "./window_harness.mjs";
import { colourPng } from "../e2e/pictures.mjs";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const reloadedNotice = /^Die Anzeige wurde unerwartet beendet und neu geladen\./;
const withoutPicturesText =
  "Die Anzeige wurde mehrmals unerwartet beendet. Gespeicherte Bilder werden bis zum nächsten Start nicht angezeigt; der Arbeitsstand ist vollständig erhalten.";

test("a killed page process is replaced: the interface is back within 5 s with the stored state, and a note says so", async () => {
  const home = makeHome();
  const host = startHost(home, {
    body: `
      const stored = await window.fixture.getValue("stand");
      if (!stored) {
        await window.fixture.putValue("stand", "Stand vor dem Abbruch");
        report({ step: "stored" });
      } else {
        report({ step: "back", value: stored, probe: "notice" });
      }`,
  });
  await host.next("stored");
  waitForWindow();
  const [page] = pageProcesses(host);
  assert.ok(page, "the page process was found");
  const killed = performance.now();
  process.kill(page, "SIGKILL");
  const back = await host.next("back", 10000);
  const ms = performance.now() - killed;
  assert.ok(ms < 5000, `back after ${Math.round(ms)} ms`);
  assert.equal(back.value, "Stand vor dem Abbruch");
  assert.match((await host.next("notice")).text, /^Die Anzeige wurde unerwartet beendet und neu geladen\./);
  // The window still takes input and still closes as it should.
  const end = await closeAndMeasure(host);
  assert.equal(end.code, 0);
});

// The save dialog open, and in one case GTK's own error message inside it.
for (const [how, inner] of [["SIGTERM", false], ["close request", false], ["SIGTERM", true]]) {
  test(`a ${how} while the save dialog is open${inner ? " with an error message of its own" : ""} ends the process within 3.5 s`, async () => {
    const home = makeHome();
    const host = startHost(home, {
      body: `
        report({ step: "asking" });
        const answer = await window.brevolanHost.invoke("choose_save_path", { defaultName: "a.json", extension: "json" });
        report({ step: "answered", answer });`,
    });
    await host.next("asking");
    waitForWindow();
    xwin("wait", "Speichern unter", "10000");
    if (inner) {
      // A name in a folder that does not exist: GTK answers with a message dialog of its own.
      xwin("type", "Speichern unter", "/fehlt/ganz/sicher/a.json");
      await pause(1500);
    }
    const start = performance.now();
    if (how === "SIGTERM") killGroup(host.child, "SIGTERM");
    else requestClose();
    const end = await Promise.race([host.exited, pause(10000).then(() => ({ at: Infinity }))]);
    const ms = end.at - start;
    assert.ok(ms < 3500, `the process ended after ${Math.round(ms)} ms`);
    assert.equal(end.code, 0);
  });
}

test("a typed name that the added extension turns into an existing file's is replaced only after the user agrees", async () => {
  const home = makeHome();
  const existing = path.join(home, "Lageprojekt.json");
  fs.writeFileSync(existing, "anderer Stand");
  const host = startHost(home, {
    body: `
      const ask = () => window.brevolanHost.invoke("choose_save_path", { defaultName: "Lageprojekt-Einsatz.brevlo.json", extension: "json" });
      report({ step: "declined", answer: await ask() });
      report({ step: "agreed", answer: await ask() });
      report({ step: "new", answer: await ask() });`,
  });
  waitForWindow();
  for (const [step, typed, confirm] of [
    ["declined", "Lageprojekt", "cancel"],
    ["agreed", "Lageprojekt", "replace"],
    ["new", "Neu", null],
  ]) {
    xwin("wait", "Speichern unter", "10000");
    // The dialog completes a typed name to that of an existing file; the user takes the
    // completion back before pressing Return.
    xwin("type", "Speichern unter", path.join(home, typed), "Shift_L+End", "Delete", "Return");
    if (confirm) {
      xwin("wait", "Datei ersetzen", "10000");
      // Return takes the default button, Ersetzen; closing the question declines.
      if (confirm === "replace") xwin("type", "Datei ersetzen", "");
      else xwin("close", "Datei ersetzen");
    }
    const answer = (await host.next(step)).answer;
    assert.equal(answer, step === "declined" ? null : path.join(home, `${typed}.json`), step);
  }
  assert.equal(fs.readFileSync(existing, "utf8"), "anderer Stand", "choosing alone writes nothing");
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

// Page script of the real interface: every press in the toolbar is reported with the
// button's number and kept from the interface, so that each button can be tried in turn.
const toolbarWatch = `
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
  await until(() => document.querySelector(".start-screen"));
  [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
  await until(() => document.querySelector(".toolbar button"));
  const buttons = [...document.querySelectorAll(".toolbar button")];
  const round = Number(localStorage.getItem("runde") ?? 0) + 1;
  localStorage.setItem("runde", String(round));
  for (const type of ["pointerdown", "mousedown", "mouseup", "click"])
    window.addEventListener(type, (e) => {
      if (!e.isTrusted) return;
      e.stopImmediatePropagation();
      e.preventDefault();
      if (type === "click") report({ step: "pressed", round, button: buttons.indexOf(e.target.closest(".toolbar button")), x: e.clientX, y: e.clientY });
    }, true);
  report({ step: "toolbar", round, width: window.innerWidth, buttons: buttons.map((b) => {
    const r = b.getBoundingClientRect();
    return { text: b.textContent.trim(), x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };
  }) });
  if (round === 1) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob(["{}"], { type: "application/json" }));
    link.download = "Lageprojekt-Einsatz.brevlo.json";
    document.body.append(link);
    link.click();
  }
  setInterval(() => report({ step: "look", probe: "notice" }), 200);`;

test("a download notice and the notice after a killed page process leave every toolbar button usable and close with their button", { skip: !PROBE_APP && "no interface build" }, async (t) => {
  const home = makeHome();
  fs.mkdirSync(path.join(home, "Downloads"));
  const host = startHost(home, { exe: PROBE_APP, body: toolbarWatch });
  waitForWindow();
  for (const [round, notice] of [[1, /wurde im Ordner/], [2, /^Die Anzeige wurde unerwartet beendet/]]) {
    if (round === 2) process.kill(pageProcesses(host)[0], "SIGKILL");
    const toolbar = await host.next("toolbar", 30000, (m) => m.round === round);
    // The toolbar is wider than the window at its first size; what lies beyond its edge
    // cannot be clicked there at all.
    const buttons = toolbar.buttons.map((button, index) => ({ ...button, index })).filter((b) => b.x < toolbar.width);
    assert.ok(buttons.length >= 8, `toolbar: ${JSON.stringify(toolbar.buttons)}`);
    // Once the bar has slid in, the note has a place of its own under the page, never over it.
    const shown = await host.next("notice", 15000, (m) => notice.test(m.text) && m.close?.[1] > m.view.y + m.view.height);
    const [closeX, closeY] = shown.close;
    const shot = path.join(home, `notice-${round}.ppm`);
    xwin("shot", "Brevolan", shot);
    t.diagnostic(`window with notice ${round}: ${shot}`);
    for (const button of buttons) {
      xwin("click", "Brevolan", String(button.x), String(button.y));
      const pressed = await host.next("pressed", 5000, (m) => m.round === round && m.x === button.x && m.y === button.y);
      assert.equal(pressed.button, button.index, `"${button.text}" takes the click`);
    }
    const looked = host.count("notice");
    let look = 0;
    xwin("click", "Brevolan", String(closeX), String(closeY));
    await host.next("notice", 5000, (m) => look++ >= looked && m.text === "" && m.close === null);
  }
});

// Page script: every load reports its address's query and its start; `cfg.block` makes
// each page without the mark block its thread soon after its load (for `cfg.blockMs`, or
// for good), `cfg.alert` shows a message box instead, and every page reports what the
// notice says. The first page stores a value, which every later one reports.
const loadWatch = `
  if (!(await window.fixture.getValue("stand"))) await window.fixture.putValue("stand", "Stand vor dem Hängen");
  report({ step: "loaded", search: location.search, load: performance.timeOrigin, stored: await window.fixture.getValue("stand") });
  setInterval(() => report({ step: "look", probe: "notice" }), 300);
  const block = () => { const until = Date.now() + (cfg.blockMs ?? Infinity); while (Date.now() < until); };
  if (cfg.block && location.search === "") setTimeout(() => { report({ step: "blocking", load: performance.timeOrigin }); block(); report({ step: "answering" }); }, 300);
  if (cfg.alert) setTimeout(() => { report({ step: "alerting" }); alert("Die Datei kann nicht gelesen werden."); report({ step: "alerted" }); }, 300);`;

const notAnswering = "Die Anzeige reagiert nicht.";
// The question is the upper bar; a note of an earlier end may be shown beneath it.
const asks = (m) => m.text.startsWith(notAnswering);

// The next change of the host's bars after now that `match` accepts; the host tells each
// change itself, since a page that does not answer cannot ask for it.
function nextBar(host, ms, match) {
  const seen = host.count("bar");
  let index = 0;
  return host.next("bar", ms, (m) => index++ >= seen && match(m));
}

function press(bar, label) {
  const button = bar.buttons.find((b) => b.label === label);
  assert.ok(button, `"${label}" in ${JSON.stringify(bar.buttons)}`);
  xwin("click", "Brevolan", String(button.x), String(button.y));
}

// The next load after `load`, with its query.
async function nextLoad(host, load, ms = 20000) {
  return host.next("loaded", ms, (m) => m.load > load);
}

async function endsWith101(host, dialogMs = 10000) {
  const dialog = await host.next("message-dialog", dialogMs);
  assert.equal(dialog.text, "Die Ansicht von Brevolan ist mehrmals kurz hintereinander abgestürzt. Brevolan wird beendet.");
  xwin("type", "Fehler", "");
  const end = await Promise.race([host.exited, pause(10000).then(() => ({ code: "still running" }))]);
  assert.equal(end.code, 101);
}

// Scaled down with the span, as a user who enters the workspace half a minute after each
// load of a page that ends there: the ends are far apart, and no page lasted.
test("a page process killed a while after each of four loads: two reloads, the page without pictures at the third end, and the last message at the fourth", async (t) => {
  const spanMs = 20000;
  const host = startHost(makeHome(), { body: loadWatch, env: { BREVOLAN_PROBE_PAGE_LASTED_MS: String(spanMs) } });
  waitForWindow();
  let load = (await host.next("loaded")).load;
  const searches = [];
  for (let end = 1; end <= 3; end++) {
    await pause(spanMs / 10);
    process.kill(pageProcesses(host)[0], "SIGKILL");
    const next = await nextLoad(host, load);
    searches.push(next.search);
    load = next.load;
  }
  assert.deepEqual(searches, ["", "", "?pictures=off"]);
  await host.next("notice", 10000, (m) => m.text === withoutPicturesText);
  await pause(spanMs / 10);
  process.kill(pageProcesses(host)[0], "SIGKILL");
  await endsWith101(host);
  assert.equal(host.count("loaded", (m) => m.load > load), 0, "no fourth plain reload");
  t.diagnostic(`page ends: ${host.count("page-ended")}`);
});

test("the page without pictures that lasted is loaded again without pictures; three ends before it lasts again are the last", async () => {
  const spanMs = 8000;
  const host = startHost(makeHome(), { body: loadWatch, env: { BREVOLAN_PROBE_PAGE_LASTED_MS: String(spanMs) } });
  waitForWindow();
  let load = (await host.next("loaded")).load;
  const killSoon = async () => {
    process.kill(pageProcesses(host)[0], "SIGKILL");
    load = (await nextLoad(host, load)).load;
  };
  for (let end = 1; end <= 3; end++) await killSoon();
  assert.equal((await host.next("loaded", 0, (m) => m.load === load)).search, "?pictures=off");
  await pause(spanMs + 1000);
  await killSoon();
  assert.equal((await host.next("loaded", 0, (m) => m.load === load)).search, "?pictures=off", "lasted: loaded again without pictures");
  assert.equal(host.count("message-dialog"), 0);
  await killSoon();
  await killSoon();
  process.kill(pageProcesses(host)[0], "SIGKILL");
  await endsWith101(host);
  assert.equal(host.count("loaded", (m) => m.load > load), 0);
});

test("a page that blocks its thread is asked about within 15 s and never ended for it; \"Warten\" hides the note until another 10 s of silence, and it leaves by itself when the page answers", async (t) => {
  const home = makeHome();
  const host = startHost(home, { body: loadWatch, cfg: { block: true, blockMs: 34000 } });
  waitForWindow();
  await host.next("blocking", 20000);
  const [page] = pageProcesses(host);
  const blocked = performance.now();
  const asked = await nextBar(host, 15000, asks);
  t.diagnostic(`asked after ${Math.round(performance.now() - blocked)} ms`);
  assert.deepEqual(asked.buttons.toSorted((a, b) => a.x - b.x).map((b) => b.label), ["Warten", "Neu laden"]);
  // The bar slides in: once its colour reaches above its buttons, the window shows it whole.
  const shot = path.join(home, "not-answering.ppm");
  const barTop = Math.min(...asked.buttons.map((b) => b.y)) - 15;
  for (let tries = 0; tries < 50; tries++) {
    const picture = windowPicture(shot);
    if (String(picture.rgb(10, barTop)) === String(picture.rgb(10, picture.height - 3))) break;
    await pause(100);
  }
  t.diagnostic(`the note: ${shot}`);

  press(asked, "Warten");
  await nextBar(host, 5000, (m) => m.text === "");
  const waited = performance.now();
  await nextBar(host, 15000, asks);
  const back = performance.now() - waited;
  t.diagnostic(`back ${Math.round(back)} ms after the wait`);
  assert.ok(back >= 9000, `back ${Math.round(back)} ms after the wait`);

  await host.next("answering", 30000);
  await nextBar(host, 5000, (m) => m.text === "");
  assert.equal(host.count("page-ended"), 0, "nothing ended the page");
  assert.deepEqual(pageProcesses(host), [page]);
  assert.equal((await closeAndMeasure(host)).code, 0);
});

test("\"Neu laden\" for a page that blocks its thread is an end of the budget: the third brings the page without pictures, the work kept", async () => {
  const host = startHost(makeHome(), { body: loadWatch, cfg: { block: true } });
  waitForWindow();
  let load = (await host.next("loaded")).load;
  for (let block = 1; block <= 3; block++) {
    await host.next("blocking", 20000, (m) => m.load === load);
    press(await nextBar(host, 15000, asks), "Neu laden");
    const next = await nextLoad(host, load, 30000);
    assert.equal(next.search, block < 3 ? "" : "?pictures=off", `the load after reload ${block}`);
    assert.equal(next.stored, "Stand vor dem Hängen");
    load = next.load;
  }
  await host.next("notice", 10000, (m) => m.text === withoutPicturesText);
  assert.equal(host.count("page-ended"), 3, "each reload ended its page once");
  assert.equal(host.count("message-dialog"), 0);
  assert.equal((await closeAndMeasure(host)).code, 0, "a page without pictures that answers closes as usual");
});

test("a message box of the page left open for 60 s brings no note and ends nothing", { timeout: 120000 }, async () => {
  const host = startHost(makeHome(), { body: loadWatch, cfg: { alert: true }, env: { BREVOLAN_PROBE_DIALOG_MS: "60000" } });
  waitForWindow();
  await host.next("alerting");
  const [page] = pageProcesses(host);
  await host.next("alerted", 80000);
  await pause(3000);
  assert.equal(host.count("bar", (m) => m.text.includes(notAnswering)), 0, "no note");
  assert.equal(host.count("page-ended"), 0);
  assert.deepEqual(pageProcesses(host), [page]);
  assert.equal((await closeAndMeasure(host)).code, 0);
});

// Page script of the real interface: on its first start it takes a map; on every load it
// opens the workspace and reports what is drawn, what the status line and the note say,
// and whether the stored map is the one taken. The page without pictures exports a backup.
const mapWatch = `${recordReader}
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
  const load = performance.timeOrigin;
  const mapOf = (record) => (record?.mapImage instanceof Blob ? record.mapImage.text() : record?.mapImage);
  // The status line's texts pass quickly; whether it said the page's own is kept.
  let said = false;
  const status = () => document.querySelector(".save-indicator")?.textContent ?? "";
  setInterval(() => (said ||= status().includes(cfg.text)), 20);
  await until(() => document.querySelector(".start-screen"));
  if (!localStorage.getItem("karte")) {
    const input = document.querySelector('input[aria-label="Karte wählen"]');
    const files = new DataTransfer();
    files.items.add(new File([Uint8Array.from(atob(cfg.map), (c) => c.charCodeAt(0))], "karte.png", { type: "image/png" }));
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
    await until(() => document.querySelector(".map-settings-modal"));
    [...document.querySelectorAll(".map-settings-modal button")].find((b) => b.textContent === "×").click();
    await untilRecord((record) => record.mapImage);
    localStorage.setItem("karte", "genommen");
  } else {
    [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
  }
  // The database is the interface's to create; it is read once the start read has ended.
  await until(() => /^(?!Wird geladen)./.test(status()));
  const mapKept = (await mapOf(await storedRecord())) === "data:image/png;base64," + cfg.map;
  setInterval(() => report({ step: "look", load, at: Date.now(), search: location.search, mapKept, said, probe: "notice",
    drawn: Boolean(document.querySelector(".imported-map-image")), status: status() }), 300);
  if (location.search !== "") {
    await until(() => said);
    [...document.querySelectorAll(".toolbar button")].find((b) => b.textContent.includes("Sicherung")).click();
  }`;

test("a page process killed three times soon after its loads: two reloads, then the page without pictures keeps and exports the map undrawn; its end is the last, and the next start draws the map", { skip: !PROBE_APP && "no interface build" }, async (t) => {
  const home = makeHome();
  fs.mkdirSync(path.join(home, "Downloads"));
  const map = colourPng(64, 48).toString("base64");
  const cfg = { map, text: withoutPicturesText };
  let host = startHost(home, { exe: PROBE_APP, body: mapWatch, cfg });
  waitForWindow();
  const started = performance.now();
  let look = await host.next("look", 30000, (m) => m.drawn && m.mapKept);
  for (let end = 1; end <= 3; end++) {
    process.kill(pageProcesses(host)[0], "SIGKILL");
    const before = look.load;
    look = await host.next("look", 30000, (m) => m.load > before && (end === 3 || m.drawn));
    assert.equal(look.search, end < 3 ? "" : "?pictures=off", `the load after end ${end}`);
    if (end < 3) assert.match((await host.next("notice", 10000, (m) => m.text !== "" && host.count("look", (l) => l.load === look.load) > 0)).text, reloadedNotice);
  }
  t.diagnostic(`three ends within ${Math.round(performance.now() - started)} ms`);
  const withoutPictures = look.load;
  await host.next("notice", 10000, (m) => m.text === withoutPicturesText);

  // The backup the page without pictures exports, a download into the download folder.
  const backupPath = path.join(home, "Downloads", "Lageprojekt-Einsatzbezeichnung.brevlo.json");
  await host.next("look", 20000, (m) => m.load === withoutPictures && m.status === "Vollständige Sicherungsdatei exportiert");
  for (let i = 0; i < 100 && !fs.existsSync(backupPath); i++) await pause(100);
  const backup = JSON.parse(fs.readFileSync(backupPath, "utf8").replace(/^\uFEFF/, ""));
  assert.equal(backup.mapImage, `data:image/png;base64,${map}`, "the backup holds the stored map");

  // Long after the start read, the map is still stored and not drawn.
  const first = await host.next("look", 20000, (m) => m.load === withoutPictures);
  const late = await host.next("look", 20000, (m) => m.load === withoutPictures && m.at > first.at + 3000);
  assert.deepEqual({ drawn: late.drawn, mapKept: late.mapKept, said: late.said }, { drawn: false, mapKept: true, said: true });
  xwin("shot", "Brevolan", path.join(home, "without-pictures.ppm"));
  t.diagnostic(`window without pictures: ${path.join(home, "without-pictures.ppm")}`);

  // An end of the page without pictures: the message of the window, then exit code 101.
  process.kill(pageProcesses(host)[0], "SIGKILL");
  const dialog = await host.next("message-dialog", 10000);
  assert.deepEqual(dialog, {
    step: "message-dialog",
    title: "Fehler",
    text: "Die Ansicht von Brevolan ist mehrmals kurz hintereinander abgestürzt. Brevolan wird beendet.",
    secondary: "Ihre bereits gespeicherte Arbeit bleibt erhalten.",
    modal: true,
    parent: true,
  });
  assert.equal(host.count("look", (m) => m.load > withoutPictures), 0, "no page is loaded after the page without pictures");
  await pause(500);
  xwin("shot", "Fehler", path.join(home, "last-message.ppm"));
  t.diagnostic(`the last message: ${path.join(home, "last-message.ppm")}`);
  xwin("type", "Fehler", "");
  const end = await Promise.race([host.exited, pause(10000).then(() => ({ code: "still running" }))]);
  assert.equal(end.code, 101);

  // The next start is a normal one and draws the stored map.
  host = startHost(home, { exe: PROBE_APP, body: mapWatch, cfg });
  waitForWindow();
  look = await host.next("look", 30000, (m) => m.drawn);
  assert.deepEqual({ search: look.search, mapKept: look.mapKept }, { search: "", mapKept: true });
  assert.equal((await closeAndMeasure(host)).code, 0);
});

// Page script of the real interface: takes a 7 MB SVG map on the start screen, then imports
// a backup of about 140 MB, and reports, after each, the longest the page's own timer
// waited meanwhile.
const longTasks = `
  const until = async (test) => { for (;;) { const value = await test(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); } };
  const status = () => document.querySelector(".save-indicator")?.textContent ?? "";
  let longest = 0;
  let last = performance.now();
  setInterval(() => { const now = performance.now(); longest = Math.max(longest, now - last); last = now; }, 100);
  const measured = () => { const gap = longest; longest = 0; return Math.round(gap); };
  const choose = (selector, file) => {
    const input = document.querySelector(selector);
    const files = new DataTransfer();
    files.items.add(file);
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
  };
  await until(() => document.querySelector(".start-screen"));
  const paths = Array.from({ length: 110000 }, (_, i) =>
    '<path d="M' + (i % 1000) + ' ' + (i % 700) + 'l12 7h21v-9l-4 3z" fill="#' + ((i * 2654435761) >>> 8 & 0xffffff).toString(16).padStart(6, "0") + '" stroke="#333"/>');
  const svg = new Blob(['<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="700">', ...paths, "</svg>"], { type: "image/svg+xml" });
  // On a busy machine the renderer may take the map past its bound, and the map is refused
  // with a message: either way the page has to keep answering meanwhile.
  let refusal = "";
  window.alert = (message) => { refusal = String(message); };
  measured();
  choose('input[aria-label="Karte wählen"]', new File([svg], "karte.svg", { type: "image/svg+xml" }));
  await until(() => document.querySelector(".map-settings-modal") || refusal);
  if (!refusal) {
    [...document.querySelectorAll(".map-settings-modal button")].find((b) => b.textContent === "×").click();
    await until(() => /^Automatisch gespeichert/.test(status()));
  } else {
    // A taken map opens the workspace; without one the start screen's own button does.
    [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
  }
  report({ step: "map", bytes: svg.size, taken: !refusal, longestGapMs: measured() });

  const marker = (n, i) => '{"id":"einheit-' + n + '","x":' + n + ',"y":' + i + '}';
  const markers = (i) => Array.from({ length: 100 }, (_, n) => marker(n, i)).join(",");
  const entries = Array.from({ length: 38000 }, (_, i) => (i ? "," : "") + '{"id":"lage-' + i + '","at":"' + new Date(1767258000000 + i * 1000).toISOString() +
    '","text":"Eintrag ' + i + '","snapshot":{"markers":[' + markers(i) + '],"scenarioPlacements":[],"commands":[],"vehicleStatuses":{}}}');
  const backup = new Blob(['{"format":"brevolan-arbeitsstand","watchPool":[],"incidentName":"Große Sicherung","lageEntries":[', ...entries, "]}"], { type: "application/json" });
  measured();
  const started = performance.now();
  choose('input[aria-label="Sicherungsdatei wählen"]', new File([backup], "gross.brevlo.json", { type: "application/json" }));
  await until(() => document.querySelector("#incident")?.value === "Große Sicherung" && /^Automatisch gespeichert/.test(status()));
  report({ step: "imported", bytes: backup.size, ms: Math.round(performance.now() - started), longestGapMs: measured() });`;

test("a long import of a 140 MB backup and the check of a 7 MB SVG map are never taken for a hang", { skip: !PROBE_APP && "no interface build", timeout: 300000 }, async (t) => {
  const host = startHost(makeHome(), { exe: PROBE_APP, body: longTasks });
  waitForWindow();
  const map = await host.next("map", 120000);
  t.diagnostic(`map of ${map.bytes} bytes ${map.taken ? "taken" : "refused"}: the page's timer waited ${map.longestGapMs} ms at most`);
  // The workspace is the interface's own to open after the map.
  const imported = await host.next("imported", 240000);
  t.diagnostic(`backup of ${imported.bytes} bytes imported in ${imported.ms} ms: the page's timer waited ${imported.longestGapMs} ms at most`);
  assert.ok(map.bytes > 7e6 && imported.bytes > 140e6, `${map.bytes} and ${imported.bytes} bytes`);
  assert.equal(host.count("page-ended"), 0, "no page end");
  assert.equal((await closeAndMeasure(host)).code, 0);
});
