// Fast typing in the real window: keys typed by xdotool a few milliseconds apart, then at
// once a click into the next field. The web view hands the page one key at a time and
// waits for it to be handled, while the click travels on its own; where a key costs the
// page more than the keys' spacing, the click overtakes keys still waiting and they land
// in the next field. Every character must stay in the field it was typed into, the more so
// on a busy machine.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { PROBE_APP, TITLE, killGroup, makeHome, startHost, waitForWindow } from "./window_harness.mjs";

const skip = !PROBE_APP && "no interface build";
const keyDelayMs = 15;
// Page script: the dialogs in turn. Each is opened, its fields are emptied through the
// page (as a user's Ctrl+A and Delete would), and the boxes of what the test clicks are
// reported: the fields, then a spot of the dialog that takes no focus. Once the test has
// typed into each field and clicked the next, and the fields have rested, their values
// are reported.
const dialogs = `
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 20)); };
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  const button = (text) => [...document.querySelectorAll("button")].find((b) => b.textContent.trim().endsWith(text));
  const label = (root, text) => [...root.querySelectorAll("label")].find((l) => l.textContent.trim().startsWith(text));
  const field = (root, text) => label(root, text).querySelector("input, textarea");
  const box = (element) => { const r = element.getBoundingClientRect(); return [Math.round(r.x + Math.min(r.width / 2, 40)), Math.round(r.y + r.height / 2)]; };
  const setValue = (element, value) => {
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(element), "value").set.call(element, value);
    element.dispatchEvent(new Event("input", { bubbles: true }));
  };
  const stages = [
    ["structure manager", async () => {
      button("Strukturverwaltung").click();
      await until(() => document.querySelector(".structure-modal .vehicle-editor"));
      const dialog = document.querySelector(".structure-modal");
      return [[field(dialog, "Name der Wache"), field(dialog, "Organisation"), field(dialog, "Adresse")], dialog.querySelector(".watch-pool-help")];
    }, () => button("Abbrechen").click()],
    ["library editor", async () => {
      await until(() => document.querySelector(".start-screen"));
      button("Schaddarstellung & Maßnahmen").click();
      await until(() => document.querySelector(".scenario-form"));
      const form = document.querySelector(".scenario-form");
      return [[field(form, "Bezeichnung"), field(form, "Beschreibung"), field(form, "Benötigtes Material")], label(form, "Kategorie").querySelector("span")];
    }, () => document.querySelector(".scenario-manager [aria-label=Schließen]").click()],
    ["command editor", async () => {
      await until(() => document.querySelector(".start-screen"));
      button("Brevolan").click();
      await until(() => document.querySelector(".toolbar"));
      button("Befehl").click();
      await until(() => document.querySelector(".command-editor-modal"));
      const dialog = document.querySelector(".command-editor-modal");
      return [[dialog.querySelector("textarea")], dialog.querySelector(".command-editor-content p")];
    }, () => document.querySelector(".command-editor-modal [aria-label=Schließen]").click()],
    ["map settings", async () => {
      button("Karte & Raster").click();
      await until(() => document.querySelector(".map-settings-modal"));
      const dialog = document.querySelector(".map-settings-modal");
      return [[field(dialog, "Kartenbezeichnung")], dialog.querySelector(".map-settings-body p")];
    }, () => document.querySelector(".map-settings-modal [aria-label=Schließen]").click()],
    ["KMZ dialog", async () => {
      button("Kräfte · Mittel · Zeit").click();
      await until(() => document.querySelector(".kmz-modal"));
      for (const name of ["Fahrzeug 1", "Fahrzeug 2"]) [...document.querySelectorAll(".vehicle-picker label")].find((l) => l.textContent === name).querySelector("input").click();
      await until(() => document.querySelector('[aria-label="Entfernung Fahrzeug 2"]'));
      const dialog = document.querySelector(".kmz-modal");
      return [[dialog.querySelector('[aria-label="Entfernung Fahrzeug 1"]'), dialog.querySelector('[aria-label="Entfernung Fahrzeug 2"]')], dialog.querySelector(".drawer-head h2, .drawer-head strong, .drawer-head")];
    }, () => document.querySelector(".kmz-modal [aria-label=Schließen]").click()],
  ];
  await until(() => document.querySelector(".start-screen"));
  for (const [name, open, close] of stages) {
    const [fields, rest] = await open();
    for (const f of fields) setValue(f, "");
    await pause(300);
    report({ step: "fields", name, points: [...fields, rest].map(box) });
    for (const [index, f] of fields.entries()) {
      await until(() => document.activeElement === f);
      report({ step: "focused", name, index });
    }
    await until(() => !fields.includes(document.activeElement));
    let seen = "";
    for (let still = 0; still < 1500; still += 100) {
      const now = JSON.stringify(fields.map((f) => f.value));
      if (now !== seen) still = 0;
      seen = now;
      await pause(100);
    }
    report({ step: "typed", name, values: fields.map((f) => f.value) });
    close();
    await pause(300);
  }`;

const typed = {
  "structure manager": ["Feuerwache Neustadt Nord", "Freiwillige Feuerwehr Neustadt", "Hauptstrasse 12, 12345 Neustadt"],
  "library editor": ["Gasaustritt im Keller", "Starker Gasgeruch im Treppenhaus", "Messgeraet, Atemschutz, Belueftung"],
  "command editor": ["Brandbekaempfung im Erdgeschoss einleiten und Menschenrettung"],
  "map settings": ["Einsatzkarte Neustadt Nord Gewerbegebiet"],
  "KMZ dialog": ["1250", "875"],
};

const xdotool = (...args) => execFileSync("xdotool", args, { encoding: "utf8" }).trim();

/**
 * Types each dialog's texts as reported by the page: a click into the first field, then
 * per field its text and at once a click into the next one (the last click lands where
 * no field is). Gives the fields' values per dialog as the page read them.
 */
async function typeInto(host, texts) {
  const first = await host.next("fields", 30000);
  waitForWindow();
  const window = xdotool("search", "--name", `^${TITLE}$`).split("\n")[0];
  xdotool("windowfocus", "--sync", window);
  const click = ([x, y]) => xdotool("mousemove", "--window", window, String(x), String(y), "click", "1");
  const values = {};
  for (const [name, typed] of Object.entries(texts)) {
    const { points } = name === first.name ? first : await host.next("fields", 20000, (m) => m.name === name);
    click(points[0]);
    for (const [index, text] of typed.entries()) {
      await host.next("focused", 10000, (m) => m.name === name && m.index === index);
      // "type" takes every argument after it as text, so the click is a call of its own.
      xdotool("type", "--delay", String(keyDelayMs), "--", text);
      click(points[index + 1]);
    }
    values[name] = (await host.next("typed", 30000, (m) => m.name === name)).values;
  }
  return values;
}

test(`in the window every key typed ${keyDelayMs} ms apart stays in its field when the next field is clicked at once`, { skip }, async () => {
  const host = startHost(makeHome(), { exe: PROBE_APP, body: dialogs });
  const values = await typeInto(host, typed);
  killGroup(host.child, "SIGKILL");
  await host.exited;
  assert.deepEqual(values, typed);
});
