// Fast typing in the real window: keys typed by xdotool a few milliseconds apart, then at
// once the next field reached by a click, a double or triple click, Tab or Shift+Tab. The web
// view hands the page one key at a time and waits for it to be handled, while a click travels
// on its own; where a key costs the page more than the keys' spacing, the clicks overtake keys
// still waiting. Every character must stay in the field it was typed into, the more so on a
// busy machine, and a button pressed at once must act on the whole text.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { PROBE_APP, TITLE, killGroup, makeHome, recordReader, startHost, waitForWindow } from "./window_harness.mjs";

const skip = !PROBE_APP && "no interface build";
const keyDelayMs = 15;
// Page script: the dialogs in turn. Each is opened, its fields are emptied through the page
// (as a user's Ctrl+A and Delete would) or given a word to replace, and the boxes of what the test clicks are reported:
// the fields in the order they are typed into, then what is clicked last (a spot of the dialog
// that takes no focus, or a button). For the ways by keyboard, the Tab presses from each field
// to the next (a time field is left out of the dialogs' fields, since its parts take a press
// each). Once the test has typed and the dialog has rested, what it holds is reported.
const dialogs = `${recordReader}
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 20)); };
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  const button = (text) => [...document.querySelectorAll("button")].find((b) => b.textContent.trim().endsWith(text));
  const label = (root, text) => [...root.querySelectorAll("label")].find((l) => l.textContent.trim().startsWith(text));
  const field = (root, text) => label(root, text).querySelector("input, textarea");
  const point = (element) => { const r = element.getBoundingClientRect(); return [Math.round(r.x + Math.min(r.width / 2, 40)), Math.round(r.y + r.height / 2)]; };
  const setValue = (element, value) => {
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(element), "value").set.call(element, value);
    element.dispatchEvent(new Event("input", { bubbles: true }));
  };
  const byKeyboard = cfg.way === "Tab" || cfg.way === "Shift+Tab";
  const tabStops = () => [...document.querySelectorAll("input, textarea, select, button, a[href], [tabindex]")]
    .filter((e) => e.tabIndex >= 0 && !e.disabled && e.getClientRects().length > 0);
  const values = (fields) => fields.map((f) => f.value);
  const openCommandEditor = async () => {
    await until(() => document.querySelector(".start-screen"));
    button("Brevolan").click();
    await until(() => document.querySelector(".toolbar"));
    button("Befehl").click();
    await until(() => document.querySelector(".command-editor-modal"));
    return document.querySelector(".command-editor-modal");
  };
  const closeCommandEditor = () => document.querySelector(".command-editor-modal [aria-label=Schließen]").click();
  const stages = {
    "structure manager": [async () => {
      button("Strukturverwaltung").click();
      await until(() => document.querySelector(".structure-modal .vehicle-editor"));
      const dialog = document.querySelector(".structure-modal");
      return { fields: [field(dialog, "Name der Wache"), field(dialog, "Organisation"), field(dialog, "Adresse")], last: dialog.querySelector(".watch-pool-help"), read: values };
    }, () => button("Abbrechen").click()],
    "library editor": [async () => {
      await until(() => document.querySelector(".start-screen"));
      button("Schaddarstellung & Maßnahmen").click();
      await until(() => document.querySelector(".scenario-form"));
      const form = document.querySelector(".scenario-form");
      return { fields: [field(form, "Bezeichnung"), field(form, "Beschreibung"), field(form, "Benötigtes Material")], last: label(form, "Kategorie").querySelector("span"), read: values };
    }, () => document.querySelector(".scenario-manager [aria-label=Schließen]").click()],
    "command editor": [async () => {
      const dialog = await openCommandEditor();
      return { fields: [dialog.querySelector("textarea")], last: dialog.querySelector(".command-editor-content p"), read: values };
    }, closeCommandEditor],
    "map settings": [async () => {
      button("Karte & Raster").click();
      await until(() => document.querySelector(".map-settings-modal"));
      const dialog = document.querySelector(".map-settings-modal");
      return { fields: [field(dialog, "Kartenbezeichnung")], last: dialog.querySelector(".map-settings-body p"), read: values };
    }, () => document.querySelector(".map-settings-modal [aria-label=Schließen]").click()],
    "KMZ dialog": [async () => {
      button("Kräfte · Mittel · Zeit").click();
      await until(() => document.querySelector(".kmz-modal"));
      for (const name of ["Fahrzeug 1", "Fahrzeug 2"]) [...document.querySelectorAll(".vehicle-picker label")].find((l) => l.textContent === name).querySelector("input").click();
      await until(() => document.querySelector('[aria-label="Entfernung Fahrzeug 2"]'));
      const dialog = document.querySelector(".kmz-modal");
      const distances = [1, 2].map((n) => dialog.querySelector('[aria-label="Entfernung Fahrzeug ' + n + '"]'));
      return { fields: byKeyboard ? distances.slice(0, 1) : distances, last: dialog.querySelector(".drawer-head h2"), read: values };
    }, () => document.querySelector(".kmz-modal [aria-label=Schließen]").click()],
    // The order's text as the unit drawer lists it once the button has given it.
    "command button": [async () => {
      const dialog = await openCommandEditor();
      // The drawer shows nothing until the order is given: the editor closes then, or is still open after 15 s.
      return { fields: [dialog.querySelector("textarea")], last: button("Befehl jetzt zuweisen"),
               given: () => !document.querySelector(".command-editor-modal"),
               read: () => document.querySelector(".command-editor-modal") ? ["(not given)"] : [...document.querySelectorAll(".drawer-command b")].map((b) => b.textContent) };
    }, async () => {
      const record = await untilRecord((r) => r.commands.length > 0);
      report({ step: "commands", texts: record.commands.map((c) => c.text) });
    }],
  };
  // A page as slow as a large situation makes it: each key costs it this long.
  if (cfg.keyCostMs) window.addEventListener("keydown", () => { const end = performance.now() + cfg.keyCostMs; while (performance.now() < end); });
  await until(() => document.querySelector(".start-screen"));
  for (const name of cfg.stages) {
    const [open, close] = stages[name];
    const { fields: inOrder, last, read, given = () => true } = await open();
    // A double or triple click is the usual way to replace a field's text.
    for (const f of inOrder) setValue(f, cfg.replacing ? "Alt" : "");
    const fields = cfg.way === "Shift+Tab" ? [...inOrder].reverse() : inOrder;
    await pause(300);
    const stops = tabStops();
    const tabs = fields.slice(1).map((f, index) => Math.abs(stops.indexOf(f) - stops.indexOf(fields[index])));
    report({ step: "fields", name, points: [...fields, last].map(point), tabs });
    for (const [index, f] of fields.entries()) {
      await until(() => document.activeElement === f);
      report({ step: "focused", name, index });
    }
    await until(() => !fields.includes(document.activeElement));
    const giving = Date.now();
    await until(() => given() || Date.now() - giving > 15000);
    let seen = "";
    for (let still = 0; still < 1500; still += 100) {
      const now = JSON.stringify(read(fields));
      if (now !== seen) still = 0;
      seen = now;
      await pause(100);
    }
    report({ step: "typed", name, values: read(fields) });
    await close();
    await pause(300);
  }`;

const xdotool = (...args) => execFileSync("xdotool", args, { encoding: "utf8" }).trim();
// A double and a triple click as a user's, within the double-click time.
const clicks = { click: 1, "double click": 2, "triple click": 3 };

/**
 * Types each dialog's texts as the page reports its fields: a click (as many as the way has)
 * into the first field, then per field its text and at once the way to the next one (after the
 * last field, a click on what the page named last, or one more press of the key). Gives what
 * each dialog then held.
 */
async function typeInto(host, way, texts) {
  const first = await host.next("fields", 30000);
  waitForWindow();
  const window = xdotool("search", "--name", `^${TITLE}$`).split("\n")[0];
  xdotool("windowfocus", "--sync", window);
  const click = ([x, y], times = 1) => xdotool("mousemove", "--window", window, String(x), String(y), "click", "--repeat", String(times), "--delay", "60", "1");
  const held = {};
  for (const [name, typed] of Object.entries(texts)) {
    const { points, tabs } = name === first.name ? first : await host.next("fields", 20000, (m) => m.name === name);
    click(points[0], clicks[way] ?? 1);
    for (const [index, text] of typed.entries()) {
      await host.next("focused", 10000, (m) => m.name === name && m.index === index);
      // "type" takes every argument after it as text, so the way on is a call of its own.
      xdotool("type", "--delay", String(keyDelayMs), "--", text);
      const lastField = index === typed.length - 1;
      if (way in clicks) click(points[index + 1], lastField ? 1 : clicks[way]);
      else xdotool("key", "--delay", String(keyDelayMs), ...Array(lastField ? 1 : tabs[index]).fill(way === "Tab" ? "Tab" : "shift+Tab"));
    }
    held[name] = (await host.next("typed", 30000, (m) => m.name === name)).values;
  }
  return held;
}

const typed = {
  "structure manager": ["Feuerwache Neustadt Nord", "Freiwillige Feuerwehr Neustadt", "Hauptstrasse 12, 12345 Neustadt"],
  "library editor": ["Gasaustritt im Keller", "Starker Gasgeruch im Treppenhaus", "Messgeraet, Atemschutz, Belueftung"],
  "command editor": ["Brandbekaempfung im Erdgeschoss einleiten und Menschenrettung"],
  "map settings": ["Einsatzkarte Neustadt Nord Gewerbegebiet"],
  "KMZ dialog": ["1250", "875"],
};
// By keyboard the KMZ dialog's second distance lies behind a time field, so one distance is typed and left by the key.
const byKeyboard = { ...typed, "KMZ dialog": ["1250"] };
const reversed = (texts) => Object.fromEntries(Object.entries(texts).map(([name, list]) => [name, [...list].reverse()]));
const ways = {
  click: typed,
  "double click": typed,
  "triple click": typed,
  Tab: byKeyboard,
  "Shift+Tab": reversed(byKeyboard),
};

for (const [way, texts] of Object.entries(ways)) {
  test(`in the window every key typed ${keyDelayMs} ms apart stays in its field when the next field is reached at once by ${way}`, { skip }, async () => {
    const replacing = way === "double click" || way === "triple click";
    const host = startHost(makeHome(), { exe: PROBE_APP, body: dialogs, cfg: { way, replacing, stages: Object.keys(texts) } });
    const held = await typeInto(host, way, texts);
    killGroup(host.child, "SIGKILL");
    await host.exited;
    assert.deepEqual(held, texts);
  });
}

test(`in the window a click on "＋ Befehl jetzt zuweisen" right after typing ${keyDelayMs} ms apart gives the order with every character typed, on a slow page too`, { skip }, async () => {
  const order = "Brandbekaempfung im Erdgeschoss einleiten und Menschenrettung";
  const host = startHost(makeHome(), { exe: PROBE_APP, body: dialogs, cfg: { way: "click", stages: ["command button"], keyCostMs: 30 } });
  const held = await typeInto(host, "click", { "command button": [order] });
  const { texts } = await host.next("commands", 10000);
  killGroup(host.child, "SIGKILL");
  await host.exited;
  assert.deepEqual(held, { "command button": [order] }, "the unit drawer lists the whole order");
  assert.deepEqual(texts, [order], "the stored order holds every character");
});
