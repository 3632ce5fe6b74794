// Fast typing in the real window: keys typed by xdotool a few milliseconds apart, then at
// once the next field reached by a click, a double or triple click, Tab or Shift+Tab, or after
// the last field a button that takes the text. The web view hands the page one key at a time
// and waits for it to be handled, while mouse events travel on their own; where a key costs
// the page more than the keys' spacing, a click would overtake keys still waiting and keys the
// click's later presses. Every character must stay in the field it was typed into, the more so
// on a busy machine, and a button pressed at once must act on the whole text.
//
// Each way runs once on a quiet machine and the ways the users reported once beside eight busy
// processes; BREVOLAN_TYPING_RUNS=5 runs every test five times.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { PROBE_APP, TITLE, besideBusyLoops, killGroup, makeHome, recordReader, startHost, waitForWindow } from "./window_harness.mjs";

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
  const byButton = cfg.way === "button";
  // The innermost element's text that starts so.
  const messageText = (start) => [...document.querySelectorAll("body *")].map((e) => e.textContent).filter((t) => t.startsWith(start)).sort((a, b) => a.length - b.length)[0];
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
  const closeCommandEditor = () => document.querySelector(".command-editor-modal [aria-label=Schließen]")?.click();
  const openManager = async () => {
    button("Strukturverwaltung").click();
    await until(() => document.querySelector(".structure-modal .vehicle-editor"));
    return document.querySelector(".structure-modal");
  };
  // The order's text as the unit drawer lists it once the button has given it.
  const giveOrder = {
    element: () => button("Befehl jetzt zuweisen"),
    // The drawer shows nothing until the order is given: the editor closes then, or is still open after 15 s.
    given: () => !document.querySelector(".command-editor-modal"),
    read: () => document.querySelector(".command-editor-modal") ? ["(not given)"] : [...document.querySelectorAll(".drawer-command b")].map((b) => b.textContent),
  };
  const stages = {
    "structure manager": [async () => {
      const dialog = await openManager();
      return { fields: [field(dialog, "Name der Wache"), field(dialog, "Organisation"), field(dialog, "Adresse")], last: dialog.querySelector(".watch-pool-help"), read: values,
               button: { element: () => button("In Brevolan übernehmen"), read: async () => {
                 const station = (await storedRecord())?.watchPool?.[0] ?? {};
                 return [station.name, station.organization, station.address];
               } } };
    }, () => button("Abbrechen")?.click()],
    "sign dialog": [async () => {
      const manager = await openManager();
      manager.querySelector(".sign-button").click();
      await until(() => document.querySelector(".tactical-sign-modal"));
      const dialog = document.querySelector(".tactical-sign-modal");
      // The own sign lies below the grid of signs, which is taller than the window.
      const own = dialog.querySelector("[aria-label='Eigenes Zeichen']");
      own.scrollIntoView({ block: "center" });
      return { fields: [own], last: dialog.querySelector(".custom-sign strong"), read: values,
               button: { element: () => button("Übernehmen"), read: () => [(messageText("Taktisches Zeichen „") ?? "").replace(/^Taktisches Zeichen „(.*)“ zugewiesen\.$/, "$1")] } };
    }, () => {
      document.querySelector(".tactical-sign-modal [aria-label=Schließen]")?.click();
      button("Abbrechen")?.click();
    }],
    "library editor": [async () => {
      await until(() => document.querySelector(".start-screen"));
      button("Schaddarstellung & Maßnahmen").click();
      await until(() => document.querySelector(".scenario-form"));
      const form = document.querySelector(".scenario-form");
      return { fields: [field(form, "Bezeichnung"), field(form, "Beschreibung"), field(form, "Benötigtes Material")], last: label(form, "Kategorie").querySelector("span"), read: values,
               // The library keeps each key at once; closing it is the button that ends the editing.
               button: { element: () => document.querySelector(".scenario-manager [aria-label=Schließen]"), read: async (fields) => {
                 const item = (await storedRecord())?.scenarioItems?.find((i) => i.name === fields[0].value) ?? {};
                 return [item.name, item.description, item.material];
               } } };
    }, () => document.querySelector(".scenario-manager [aria-label=Schließen]")?.click()],
    "command editor": [async () => {
      const dialog = await openCommandEditor();
      return { fields: [dialog.querySelector("textarea")], last: dialog.querySelector(".command-editor-content p"), read: values, button: giveOrder };
    }, closeCommandEditor],
    "map settings": [async () => {
      button("Karte & Raster").click();
      await until(() => document.querySelector(".map-settings-modal"));
      const dialog = document.querySelector(".map-settings-modal");
      return { fields: [field(dialog, "Kartenbezeichnung")], last: dialog.querySelector(".map-settings-body p"), read: values,
               button: { element: () => button("Kartenparameter übernehmen"), read: async () => [(await storedRecord())?.mapConfiguration?.name] } };
    }, () => document.querySelector(".map-settings-modal [aria-label=Schließen]")?.click()],
    "KMZ dialog": [async () => {
      button("Kräfte · Mittel · Zeit").click();
      await until(() => document.querySelector(".kmz-modal"));
      for (const name of ["Fahrzeug 1", "Fahrzeug 2"]) [...document.querySelectorAll(".vehicle-picker label")].find((l) => l.textContent === name).querySelector("input").click();
      await until(() => document.querySelector('[aria-label="Entfernung Fahrzeug 2"]'));
      const dialog = document.querySelector(".kmz-modal");
      const distances = [1, 2].map((n) => dialog.querySelector('[aria-label="Entfernung Fahrzeug ' + n + '"]'));
      return { fields: byKeyboard ? distances.slice(0, 1) : distances, last: dialog.querySelector(".drawer-head h2"), read: values,
               // The distances are kept at once; closing the dialog ends the editing. They are stored with a decimal point.
               button: { element: () => document.querySelector(".kmz-modal [aria-label=Schließen]"), read: async () => {
                 const stored = (await storedRecord())?.vehicleDistances ?? {};
                 return ["fahrzeug-1", "fahrzeug-2"].map((id) => String(stored[id]).replace(".", ","));
               } } };
    }, () => document.querySelector(".kmz-modal [aria-label=Schließen]")?.click()],
    "command button": [async () => {
      const dialog = await openCommandEditor();
      return { fields: [dialog.querySelector("textarea")], last: giveOrder.element(), given: giveOrder.given, read: giveOrder.read };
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
    const opened = await open();
    const { fields: inOrder, last, read, given = () => true } = byButton ? { ...opened, ...opened.button, last: opened.button.element() } : opened;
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
      const now = JSON.stringify(await read(fields));
      if (now !== seen) still = 0;
      seen = now;
      await pause(100);
    }
    report({ step: "typed", name, values: await read(fields) });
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
    const byMouse = way in clicks || way === "button";
    for (const [index, text] of typed.entries()) {
      await host.next("focused", 10000, (m) => m.name === name && m.index === index);
      // "type" takes every argument after it as text, so the way on is a call of its own.
      xdotool("type", "--delay", String(keyDelayMs), "--", text);
      const lastField = index === typed.length - 1;
      if (byMouse) click(points[index + 1], lastField ? 1 : clicks[way] ?? 1);
      else xdotool("key", "--delay", String(keyDelayMs), ...Array(lastField ? 1 : tabs[index]).fill(way === "Tab" ? "Tab" : "shift+Tab"));
    }
    held[name] = (await host.next("typed", 30000, (m) => m.name === name)).values;
  }
  return held;
}

const typed = {
  "structure manager": ["Feuerwache Neustadt Nord", "Freiwillige Feuerwehr Neustadt", "Hauptstrasse 12, 12345 Neustadt"],
  "sign dialog": ["GWH2"],
  "library editor": ["Gasaustritt im Keller", "Starker Gasgeruch im Treppenhaus", "Messgeraet, Atemschutz, Belueftung"],
  "command editor": ["Brandbekaempfung im Erdgeschoss einleiten und Menschenrettung"],
  "map settings": ["Einsatzkarte Neustadt Nord Gewerbegebiet"],
  "KMZ dialog": ["1250,75", "875"],
};
// By keyboard the KMZ dialog's second distance lies behind a time field, so one distance is typed and left by the key.
const byKeyboard = { ...typed, "KMZ dialog": ["1250,75"] };
const reversed = (texts) => Object.fromEntries(Object.entries(texts).map(([name, list]) => [name, [...list].reverse()]));
const ways = {
  click: typed,
  "double click": typed,
  "triple click": typed,
  Tab: byKeyboard,
  "Shift+Tab": reversed(byKeyboard),
  button: typed,
};
// The ways users were seen to lose characters with on a busy machine.
const busyWays = ["double click", "triple click", "Tab", "button"];
const runs = Number(process.env.BREVOLAN_TYPING_RUNS ?? 1);


async function typeEachDialog(way, texts) {
  const replacing = way === "double click" || way === "triple click";
  const host = startHost(makeHome(), { exe: PROBE_APP, body: dialogs, cfg: { way, replacing, stages: Object.keys(texts) } });
  const held = await typeInto(host, way, texts);
  killGroup(host.child, "SIGKILL");
  await host.exited;
  assert.deepEqual(held, texts);
}

for (let run = 1; run <= runs; run++) {
  const of = runs > 1 ? ` (run ${run} of ${runs})` : "";
  for (const [way, texts] of Object.entries(ways)) {
    const reached = way === "button" ? "a button takes the text" : `the next field is reached at once by ${way}`;
    test(`in the window every key typed ${keyDelayMs} ms apart stays in its field when ${reached}${of}`, { skip }, () => typeEachDialog(way, texts));
    if (busyWays.includes(way))
      test(`in the window every key typed ${keyDelayMs} ms apart stays in its field when ${reached}, beside eight busy processes${of}`, { skip },
        () => besideBusyLoops(() => typeEachDialog(way, texts)));
  }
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
