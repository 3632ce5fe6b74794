// In the real window: a save cut off by the end of the web process or of the whole host
// leaves the state before the change or the one after it, its journal whole, and the
// program goes on saving.
import { after, test } from "node:test";
import assert from "node:assert/strict";
import { PROBE_APP, killGroup, makeHome, pageProcesses, startHost, waitForWindow } from "./window_harness.mjs";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Page script. The first load in a fresh home imports a backup with journal "A", then one
// with journal "B", and reports the end of the autosave's pause before the save of "B"; a
// load that finds one of them stored reads it back, then adds a journal entry and reads
// again. Every save transaction is reported as it opens and completes.
const script = `
  const until = async (test) => { for (;;) { const value = await test(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); } };
  let tag = null;
  const setTimer = window.setTimeout;
  window.setTimeout = (callback, delay, ...rest) => setTimer((...args) => {
    if (delay === 650) report({ step: "timer", tag });
    return callback(...args);
  }, delay, ...rest);
  const openTransaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
    const tx = openTransaction.call(this, stores, mode, ...rest);
    if (mode === "readwrite" && this.name === "brevolan-daten") {
      const saving = tag;
      report({ step: "save-open", tag: saving });
      tx.addEventListener("complete", () => report({ step: "save-complete", tag: saving }));
    }
    return tx;
  };

  const request = (r) => new Promise((resolve, reject) => { r.onsuccess = () => resolve(r.result); r.onerror = () => reject(r.error); });
  // The stored work state as the program keeps it: the main record, the pages of entries and
  // whatever else lies in either store.
  const readStored = async () => {
    const db = await request(indexedDB.open("brevolan-daten"));
    try {
      const tx = db.transaction(["arbeitsstaende", "lagefilm-eintraege"]);
      const states = tx.objectStore("arbeitsstaende");
      const pages = tx.objectStore("lagefilm-eintraege");
      const [record, stateKeys, pageKeys, pageValues] = await Promise.all([
        request(states.get("aktueller-arbeitsstand")), request(states.getAllKeys()), request(pages.getAllKeys()), request(pages.getAll())]);
      const byKey = new Map(pageKeys.map((key, i) => [key, pageValues[i]]));
      // Each entry's place is "page:index".
      const places = (record.lageEntryKeys ?? []).map((place) => [place.slice(0, place.lastIndexOf(":")), Number(place.slice(place.lastIndexOf(":") + 1))]);
      const entries = places.map(([page, index]) => byKey.get(page)?.[index]);
      const used = new Set(places.map(([page]) => page));
      return { record, entries, otherStates: stateKeys.filter((k) => k !== "aktueller-arbeitsstand"), unusedPages: pageKeys.filter((k) => !used.has(k)) };
    } finally {
      db.close();
    }
  };
  const summary = ({ record, entries, otherStates, unusedPages }) => ({
    incident: record.incidentName,
    keyed: Array.isArray(record.lageEntryKeys),
    count: entries.length,
    missing: entries.filter((e) => e === undefined).length,
    foreign: entries.filter((e) => e !== undefined && !e.text.startsWith(record.incidentName + " ")).length,
    last: entries.at(-1)?.text,
    otherStates, unusedPages,
  });
  const journal = (name) => Array.from({ length: cfg.entries }, (_, i) => ({
    id: "lage-" + name + "-" + i, at: new Date(1767258000000 + i * 1000).toISOString(), text: name + " " + i,
    snapshot: { markers: Array.from({ length: cfg.units }, (_, n) => ({ id: "einheit-" + n, x: n, y: i })), scenarioPlacements: [], commands: [], vehicleStatuses: {} },
  }));
  const importBackup = async (name) => {
    const { record } = await readStored();
    const { lageEntryKeys, ...rest } = record;
    if (rest.mapImage instanceof Blob) rest.mapImage = await rest.mapImage.text();
    const file = new File([JSON.stringify({ ...rest, incidentName: name, lageEntries: journal(name) })], "k.brevlo.json", { type: "application/json" });
    const input = document.querySelector('input[aria-label="Sicherungsdatei wählen"]');
    const files = new DataTransfer();
    files.items.add(file);
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
  };
  const stored = async (test) => until(async () => { const s = summary(await readStored()); return test(s) && s; });

  await until(() => document.querySelector(".start-screen"));
  [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
  // The start's own save, or the note that the stored state could not be read, which holds it.
  const status = await until(() => {
    const text = document.querySelector(".save-indicator")?.textContent;
    return (text?.startsWith("Automatisch") || text === "Speicher konnte nicht gelesen werden") && text;
  });
  const found = summary(await readStored());
  if (found.incident !== "A" && found.incident !== "B") {
    tag = "A";
    await importBackup("A");
    await stored((s) => s.incident === "A");
    tag = "B";
    await importBackup("B");
    return;
  }
  report({ step: "started", stored: found, status, shown: document.querySelector("#incident")?.value });
  [...document.querySelectorAll(".toolbar button")].find((b) => b.textContent.includes("Lagefilm")).click();
  await until(() => document.querySelector(".lagefilm-modal"));
  [...document.querySelectorAll(".lagefilm-modal button")].find((b) => b.textContent.includes("Manueller Eintrag")).click();
  report({ step: "changed", stored: await stored((s) => s.count === found.count + 1) });`;

// Enough journal that a save takes a while in the web view (about a tenth of a second on a
// quiet machine), so that some kills land inside its transaction.
const size = { entries: 300, units: 100 };

// Which of the save's steps the test had heard of when it killed: its report of the
// transaction's completion may trail the commit by a few milliseconds, never precede it.
function landing(host) {
  if (host.count("save-complete", (m) => m.tag === "B")) return "after";
  return host.count("save-open", (m) => m.tag === "B") ? "inside" : "before";
}

const kills = {
  // The host notices the page's end and loads the interface again in the same window.
  "the web process": async (host, { pages }) => {
    for (const page of pages) process.kill(page, "SIGKILL");
    return host;
  },
  // As a crash or the system would end the whole program: a fresh start on the same home.
  "the whole host": async (host, { home }) => {
    killGroup(host.child, "SIGKILL");
    await host.exited;
    return startHost(home, { exe: PROBE_APP, body: script, cfg: size });
  },
};

const landings = { before: 0, inside: 0, after: 0 };
after(() => console.log(`kills by where they landed in the save's transaction: ${JSON.stringify(landings)}`));

// From the end of the autosave's pause; the save's transaction opens at once after it.
for (const [how, kill] of Object.entries(kills)) {
  for (const offset of [0, 30, 500]) {
    test(`${how} killed ${offset} ms into a save leaves the state before or after it, its journal whole, and the next change is saved`, { skip: !PROBE_APP && "no interface build" }, async (t) => {
      const home = makeHome();
      const first = startHost(home, { exe: PROBE_APP, body: script, cfg: size });
      waitForWindow();
      // Looked up beforehand, so that the kill is not delayed by the search.
      const pages = pageProcesses(first);
      assert.ok(pages.length > 0, "the page process was found");
      await first.next("timer", 60000, (m) => m.tag === "B");
      await pause(offset);
      const landed = landing(first);
      const host = await kill(first, { home, pages });
      landings[landed]++;

      const { stored, status, shown } = await host.next("started", 60000);
      t.diagnostic(`landed ${landed} the save's transaction; started with journal ${stored.incident}`);
      assert.ok(["A", "B"].includes(stored.incident), `a state that was saved, not ${stored.incident}`);
      if (landed === "after") assert.equal(stored.incident, "B", "a completed save is kept");
      assert.deepEqual(stored, {
        incident: stored.incident, keyed: true, count: size.entries, missing: 0, foreign: 0,
        last: `${stored.incident} ${size.entries - 1}`, otherStates: [], unusedPages: [],
      });
      assert.match(status, /^Automatisch gespeichert/, "the stored state was read");
      assert.equal(shown, stored.incident, "the interface shows the stored state");
      const changed = (await host.next("changed", 60000)).stored;
      assert.deepEqual(changed, {
        incident: stored.incident, keyed: true, count: size.entries + 1, missing: 0, foreign: 1,
        last: "Lagekartenstand aufgenommen", otherStates: [], unusedPages: [],
      });
      killGroup(host.child, "SIGKILL");
      await host.exited;
    });
  }
}
