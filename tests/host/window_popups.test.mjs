// Fast input around what the web view shows over the page or beside it: a message box of the
// page (drawn inside the view), a select's list and the save dialog (windows of their own).
// What goes to such a box is never seen by the page, so the window must not wait for the page
// to report it: keys and clicks made right after the box closes land in the fields they were
// made in, at once, quiet and beside eight busy processes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { PROBE_APP, TITLE, besideBusyLoops, enterSavedWorkspace, killGroup, makeHome, startHost, waitForWindow, xwin } from "./window_harness.mjs";

const skip = !PROBE_APP && "no interface build";
const keyDelayMs = 20;
// No event may reach the page later than this after it was made; beside busy processes the
// page itself may take longer than that for a key, so there only a hold of the window's own
// (which lasted a second) counts.
const lateMs = 100;
const busyLateMs = 500;

const xdotool = (...args) => execFileSync("xdotool", args, { encoding: "utf8" }).trim();
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** The window's id for xdotool, focused. */
function focusWindow() {
  waitForWindow();
  const window = xdotool("search", "--name", `^${TITLE}$`).split("\n")[0];
  xdotool("windowfocus", "--sync", window);
  return window;
}

/**
 * The user's steps in the window, each with when it began and ended and with what of it the
 * page may hear: the characters typed, or the buttons of a click.
 */
function actions(window) {
  const sent = [];
  const timed = (hears, ...args) => {
    const start = Date.now();
    xdotool(...args);
    sent.push({ hears, start, end: Date.now() });
  };
  return {
    sent,
    type: (text) => timed((e) => e.type === "keydown" && text.includes(e.key), "type", "--delay", String(keyDelayMs), "--", text),
    key: (...names) => timed(() => false, "key", "--delay", String(keyDelayMs), ...names),
    // A point on the screen rather than in the window, as in a select's list.
    clickAt: ([x, y]) => timed((e) => e.type !== "keydown", "mousemove", String(x), String(y), "click", "1"),
    click: ([x, y], times = 1, button = "1") => timed((e) => e.type !== "keydown", "mousemove", "--window", window, String(x), String(y), "click", "--repeat", String(times), "--delay", "60", button),
  };
}

const modifiers = ["Shift", "Control", "Alt", "AltGraph", "Meta"];

/**
 * The events the page heard more than `bound` ms after the step they came from had been sent, or
 * that came from no step of the user's. An event is taken to come from the last step of its
 * kind that had begun when it was heard.
 */
function heardLate(heard, sent, bound) {
  const late = [];
  // A modifier's own keydown tells nothing of the character it came with.
  for (const event of heard.filter((e) => !modifiers.includes(e.key))) {
    const step = sent.findLast((s) => s.start <= event.at && s.hears(event));
    if (!step) late.push(`${event.type} ${event.key ?? ""}: no step of the user's`);
    else if (event.at - step.end > bound) late.push(`${event.type} ${event.key ?? ""}: ${event.at - step.end} ms late`);
  }
  return late;
}

// Page script: every trusted key and button the page hears, with when; setValue as a user's
// Ctrl+A and typing would leave the field; point(element) where the test clicks it.
const listening = `
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  const heard = [];
  for (const type of ["keydown", "mousedown", "mouseup", "click"])
    window.addEventListener(type, (e) => { if (e.isTrusted) heard.push({ type, at: Date.now(), key: e.key }); }, true);
  const setValue = (element, value) => {
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(element), "value").set.call(element, value);
    element.dispatchEvent(new Event("input", { bubbles: true }));
  };
  const point = (element) => { const r = element.getBoundingClientRect(); return [Math.round(r.x + Math.min(r.width / 2, 40)), Math.round(r.y + r.height / 2)]; };
  const button = (text) => [...document.querySelectorAll("button")].find((b) => b.textContent.trim().endsWith(text));
  const field = (root, text) => [...root.querySelectorAll("label")].find((l) => l.textContent.trim().startsWith(text)).querySelector("input");
  // Once the fields have kept their values for a while, what they hold and what was heard.
  const settled = async (read) => {
    let seen = "";
    for (let still = 0; still < 1000; still += 100) {
      const now = JSON.stringify(read());
      if (now !== seen) still = 0;
      seen = now;
      await pause(100);
    }
    return read();
  };`;

// Page script: the map settings dialog with the cursor in "Kartenbezeichnung"; each run shows a
// message box, and once the test has typed, reports what the two fields hold.
const messageBoxes = `${enterSavedWorkspace}${listening}
  button("Karte & Raster").click();
  await until(() => document.querySelector(".map-settings-modal"));
  const dialog = document.querySelector(".map-settings-modal");
  const name = field(dialog, "Kartenbezeichnung");
  const width = field(dialog, "Länge / Breite Ost–West (m)");
  for (let run = 1; ; run++) {
    setValue(name, "Name");
    setValue(width, "500");
    name.focus();
    await pause(200);
    heard.length = 0;
    report({ step: "ready", run, width: point(width) });
    await pause(300);
    alert("Hinweis " + run);
    report({ step: "typed", run, ...(await settled(() => ({ name: name.value, width: width.value }))), heard: [...heard] });
  }`;

const closings = {
  click: (act, box) => act.click(box),
  Enter: (act) => act.key("Return"),
  Escape: (act) => act.key("Escape"),
};
// The pause between the box's close and the next key, as a user's: from at once to a fifth of a second.
const gaps = [5, 200, 50, 120, 20];

async function closeMessageBoxes(closing, lettersWhileShown, bound = lateMs) {
  const host = startHost(makeHome(), { exe: PROBE_APP, body: messageBoxes, env: { BREVOLAN_PROBE_DIALOG_MS: "600000" } });
  try {
    await host.next("ready", 30000);
    const window = focusWindow();
    const failures = [];
    for (const [index, gap] of gaps.entries()) {
      const run = index + 1;
      const { width } = await host.next("ready", 20000, (m) => m.run === run);
      await host.next("script-dialog", 20000, (m) => m.message === `Hinweis ${run}`);
      const { close } = await host.next("box-shown", 20000);
      // The box is drawn by the time the page is blocked; a user would look at it first.
      await pause(300);
      const act = actions(window);
      if (lettersWhileShown) act.type("xy");
      closings[closing](act, close);
      await pause(gap);
      act.type("Q");
      act.click(width, 3);
      act.type("999");
      const typed = await host.next("typed", 30000, (m) => m.run === run);
      const clicks = typed.heard.filter((e) => e.type === "click").length;
      const late = heardLate(typed.heard, act.sent, bound);
      if (typed.name !== "NameQ" || typed.width !== "999" || clicks !== 3 || late.length > 0)
        failures.push({ run, gap, name: typed.name, width: typed.width, clicks, late });
    }
    assert.deepEqual(failures, []);
  } finally {
    if (process.env.BREVOLAN_INPUT_DEBUG) fs.appendFileSync("/tmp/i55_host_stderr.log", host.stderr + "\n=====\n");
    killGroup(host.child, "SIGKILL");
    await host.exited;
  }
}

for (const closing of Object.keys(closings)) {
  for (const letters of [false, true]) {
    const what = `a message box closed by ${closing}${letters ? " after letters typed while it showed" : ""}`;
    test(`in the window keys, a triple click into another field and keys right after ${what} land in their fields at once`, { skip }, () =>
      closeMessageBoxes(closing, letters));
  }
  test(`in the window input right after a message box closed by ${closing} lands at once, beside eight busy processes`, { skip }, () =>
    besideBusyLoops(() => closeMessageBoxes(closing, true, busyLateMs)));
}

// Page script: a vehicle's status select in the selection card and the field
// "Einsatzbezeichnung"; each run reports where they are, then once the test has chosen and
// typed, the status chosen and the field's text.
const statusSelect = `${enterSavedWorkspace}${listening}
  const vehicle = () => [...document.querySelectorAll(".tree-row")].find((r) => r.querySelector(".tree-label")?.textContent === "Fahrzeug 2");
  await until(vehicle);
  vehicle().click();
  await until(() => document.querySelector('[aria-label="Status Fahrzeug 2"]'));
  const status = () => document.querySelector('[aria-label="Status Fahrzeug 2"]');
  const incident = document.querySelector("#incident");
  for (let run = 1; ; run++) {
    setValue(incident, "Alt");
    await pause(200);
    heard.length = 0;
    report({ step: "ready", run, status: point(status()), incident: point(incident), index: status().selectedIndex });
    const asked = Date.now();
    await until(() => incident.value !== "Alt" || Date.now() - asked > 15000);
    report({ step: "typed", run, ...(await settled(() => ({ index: status().selectedIndex, incident: incident.value }))), heard: [...heard] });
  }`;

/** Chooses the status after the one shown (Down) or before it (Up), by keyboard or by a click into the list. */
const choosing = {
  keyboard: (act, list, down) => act.key(down ? "Down" : "Up", "Return"),
  mouse: (act, list, down, index) => {
    const row = list.height / list.items;
    act.clickAt([list.x + Math.round(list.width / 2), list.y + Math.round(row * (index + (down ? 1 : -1) + 0.5))]);
  },
};

async function chooseStatusThenType(way, runs, bound = lateMs) {
  const host = startHost(makeHome(), { exe: PROBE_APP, body: statusSelect });
  try {
    await host.next("ready", 30000);
    const window = focusWindow();
    const failures = [];
    for (let run = 1; run <= runs; run++) {
      const ready = await host.next("ready", 20000, (m) => m.run === run);
      const lists = host.count("option-list");
      const act = actions(window);
      act.click(ready.status);
      const list = await host.next("option-list", 10000, () => host.count("option-list") > lists);
      // The user looks at the list before choosing.
      await pause(300);
      // Down and Up in turn, so that the status never runs off the list's end.
      const down = run % 2 === 1;
      choosing[way](act, list, down, ready.index);
      act.click(ready.incident, 3);
      act.type("Abc");
      const typed = await host.next("typed", 30000, (m) => m.run === run);
      const late = heardLate(typed.heard, act.sent, bound);
      const index = ready.index + (down ? 1 : -1);
      if (typed.index !== index || typed.incident !== "Abc" || late.length > 0) failures.push({ run, index: typed.index, expected: index, incident: typed.incident, late });
    }
    assert.deepEqual(failures, []);
  } finally {
    if (process.env.BREVOLAN_INPUT_DEBUG) fs.appendFileSync("/tmp/i55_host_stderr.log", host.stderr + "\n=====\n");
    killGroup(host.child, "SIGKILL");
    await host.exited;
  }
}

for (const way of Object.keys(choosing)) {
  test(`in the window a status chosen from its list by ${way}, then at once a triple click into a field and typing: both land`, { skip }, () =>
    chooseStatusThenType(way, 10));
  test(`in the window a status chosen by ${way}, then at once a field and typing, beside eight busy processes`, { skip }, () =>
    besideBusyLoops(() => chooseStatusThenType(way, 5, busyLateMs)));
}

// Page script: the workspace; reports where "⌕ Speicherort" is, each time it is pressed, and
// the place the toolbar names for saving whenever it changes.
const saveLocation = `${enterSavedWorkspace}
  const place = () => [...document.querySelectorAll(".toolbar button")].find((b) => b.textContent.includes("Speicherort"));
  const r = place().getBoundingClientRect();
  let presses = 0;
  place().addEventListener("click", (e) => { if (e.isTrusted) report({ step: "pressed", n: ++presses, focused: document.activeElement === place() }); });
  report({ step: "toolbar", place: [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)] });
  let named = place().title;
  for (;;) {
    await until(() => place().title !== named);
    named = place().title;
    report({ step: "named", title: named });
    const incident = document.querySelector("#incident");
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(incident, "Nach der Wahl");
    incident.dispatchEvent(new Event("input", { bubbles: true }));
  }`;

test("in the window Enter while the save dialog is open opens no second one, and the autosave writes where the user chose", { skip }, async () => {
  const home = makeHome();
  const host = startHost(home, { exe: PROBE_APP, body: saveLocation });
  const { place } = await host.next("toolbar", 30000);
  const window = focusWindow();
  xdotool("mousemove", "--window", window, ...place.map(String), "click", "1");
  xwin("wait", "Speichern unter", "10000");
  assert.equal((await host.next("pressed", 10000)).focused, true, "the button keeps the focus");
  // The window still has the keyboard: Enter presses the button again.
  xdotool("windowfocus", "--sync", window);
  xdotool("key", "Return");
  await host.next("pressed", 10000, (m) => m.n === 2);
  // A second dialog would be on screen within moments of the press.
  const dialogs = () => Number(execFileSync(process.env.BREVOLAN_XWIN, ["count", "Speichern unter"], { encoding: "utf8" }).trim());
  for (const until = Date.now() + 1500; Date.now() < until; await pause(100)) assert.equal(dialogs(), 1, "one save dialog at a time");
  const chosen = path.join(home, "lage.json");
  // The dialog gives a name without an ending the default one.
  xwin("type", "Speichern unter", path.join(home, "lage"));
  assert.equal((await host.next("named", 10000)).title, chosen);
  // The autosave after a change writes the change to the chosen file.
  const deadline = Date.now() + 15000;
  const holds = () => fs.existsSync(chosen) && fs.readFileSync(chosen, "utf8").includes("Nach der Wahl");
  while (!holds() && Date.now() < deadline) await pause(100);
  assert.ok(holds(), "the chosen file holds the change");
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

// Page script: the map settings dialog again; each run reports where its two fields are, then
// once the test has typed into the second, what both hold.
const fieldMenus = `${enterSavedWorkspace}${listening}
  button("Karte & Raster").click();
  await until(() => document.querySelector(".map-settings-modal"));
  const dialog = document.querySelector(".map-settings-modal");
  const name = field(dialog, "Kartenbezeichnung");
  const width = field(dialog, "Länge / Breite Ost–West (m)");
  for (let run = 1; ; run++) {
    setValue(name, "Name");
    setValue(width, "500");
    await pause(200);
    heard.length = 0;
    report({ step: "ready", run, name: point(name), width: point(width) });
    const asked = Date.now();
    await until(() => width.value !== "500" || Date.now() - asked > 15000);
    report({ step: "typed", run, ...(await settled(() => ({ name: name.value, width: width.value }))), heard: [...heard] });
  }`;

async function chooseFromFieldMenuThenType(runs, bound = lateMs) {
  const host = startHost(makeHome(), { exe: PROBE_APP, body: fieldMenus });
  try {
    await host.next("ready", 30000);
    const window = focusWindow();
    const failures = [];
    for (let run = 1; run <= runs; run++) {
      const ready = await host.next("ready", 20000, (m) => m.run === run);
      const menus = host.count("context-menu");
      const act = actions(window);
      act.click(ready.name, 1, "3");
      await host.next("context-menu", 10000, () => host.count("context-menu") > menus);
      await pause(300);
      // The first entry the menu offers; none of a text field's changes a name without a selection.
      act.key("Down", "Return");
      act.click(ready.width, 3);
      act.type("999");
      const typed = await host.next("typed", 30000, (m) => m.run === run);
      const late = heardLate(typed.heard, act.sent, bound);
      if (typed.name !== "Name" || typed.width !== "999" || late.length > 0) failures.push({ run, name: typed.name, width: typed.width, late });
    }
    assert.deepEqual(failures, []);
  } finally {
    killGroup(host.child, "SIGKILL");
    await host.exited;
  }
}

test("in the window an entry of a field's context menu chosen by keyboard, then at once a triple click into another field and typing: the text lands", { skip }, () =>
  chooseFromFieldMenuThenType(10));
test("in the window a field's context menu chosen by keyboard, then at once another field and typing, beside eight busy processes", { skip }, () =>
  besideBusyLoops(() => chooseFromFieldMenuThenType(5, busyLateMs)));
