// In the real window, with the home folder on a small file system of its own: a disk that
// runs full while the user works, or is full from the start, ends nothing. The page process
// stays the same, a save that finds no room says so and leaves the stored record whole,
// and once there is room again the next change is saved with all that was done meanwhile.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { PROBE_APP, killGroup, pageProcesses, startHost, waitForWindow } from "./window_harness.mjs";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const failedText = "Speichern fehlgeschlagen – Sicherungsdatei exportieren";
const pendingText = "Änderungen werden gespeichert …";
// Said while a chosen file is read, before its save.
const readingText = "Datei wird gelesen …";
const savedText = /^Automatisch gespeichert · \d\d:\d\d:\d\d$/;

// Page script: rounds of work without end. Each round imports a backup "name k" with a
// journal large enough to need new room on the disk, then types the title "name k getippt",
// and waits for each save's outcome; from the first save that finds no room, the rounds only
// type. Each round reports the outcomes, what the window shows and what the database holds.
const script = `
  const until = async (test) => { for (;;) { const value = await test(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); } };
  const status = () => document.querySelector(".save-indicator")?.textContent ?? "";
  const request = (r) => new Promise((resolve, reject) => { r.onsuccess = () => resolve(r.result); r.onerror = () => reject(r.error); });
  // The stored record: its title, and the journal it names, each entry looked up in its page;
  // null when there is none, or no database to hold one. Looking never makes the database:
  // an empty one made here, once room is freed after a start that could not make it, would
  // have none of the program's stores.
  const readStored = async () => {
    const open = indexedDB.open("brevolan-daten");
    open.onupgradeneeded = () => open.transaction.abort();
    const db = await request(open).catch(() => null);
    if (!db) return null;
    try {
      const tx = db.transaction(["arbeitsstaende", "lagefilm-eintraege"]);
      const [record, pageKeys, pageValues] = await Promise.all([
        request(tx.objectStore("arbeitsstaende").get("aktueller-arbeitsstand")),
        request(tx.objectStore("lagefilm-eintraege").getAllKeys()), request(tx.objectStore("lagefilm-eintraege").getAll())]);
      if (!record) return null;
      const byKey = new Map(pageKeys.map((key, i) => [key, pageValues[i]]));
      const entries = (record.lageEntryKeys ?? []).map((place) => byKey.get(place.slice(0, place.lastIndexOf(":")))?.[Number(place.slice(place.lastIndexOf(":") + 1))]);
      const journals = new Set(entries.map((e) => e === undefined ? "fehlt" : e.text.slice(0, e.text.lastIndexOf(" "))));
      return { incident: record.incidentName, count: entries.length, journal: [...journals].join("|") };
    } finally {
      db.close();
    }
  };
  // The outcome of the save that the change made by act() starts.
  const outcome = async (act) => {
    const before = status();
    act();
    const underWay = () => status() === ${JSON.stringify(pendingText)} || status() === ${JSON.stringify(readingText)};
    await until(() => underWay() || (status() !== before && status()));
    return until(() => !underWay() && status());
  };
  const journal = (name) => Array.from({ length: cfg.entries }, (_, i) => ({
    id: "lage-" + i, at: new Date(1767258000000 + i * 1000).toISOString(), text: name + " " + i,
    snapshot: { markers: Array.from({ length: cfg.units }, (_, n) => ({ id: "einheit-" + n, x: n, y: i })), scenarioPlacements: [], commands: [], vehicleStatuses: {} },
  }));
  const importBackup = (name) => {
    const backup = { format: "brevolan-arbeitsstand", watchPool: [], incidentName: name, lageEntries: journal(name) };
    const file = new File([JSON.stringify(backup)], "k.brevlo.json", { type: "application/json" });
    const input = document.querySelector('input[aria-label="Sicherungsdatei wählen"]');
    const files = new DataTransfer();
    files.items.add(file);
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
  };
  const type = (text) => {
    const field = document.querySelector("#incident");
    field.value = text;
    field.dispatchEvent(new Event("input", { bubbles: true }));
  };

  await until(() => document.querySelector(".start-screen"));
  [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
  const started = await until(() => status() !== "Wird geladen …" && status() !== ${JSON.stringify(pendingText)} && status());
  const stored = await readStored();
  report({ step: "started", status: started, stored });
  let full = started === ${JSON.stringify(failedText)};
  // The journal the work holds: at first the stored one.
  let journalName = stored?.journal ?? null;
  for (let k = 1; ; k++) {
    let imported = null;
    if (!full) {
      imported = await outcome(() => importBackup(cfg.name + " " + k));
      journalName = cfg.name + " " + k;
      full = imported === ${JSON.stringify(failedText)};
    }
    const typed = await outcome(() => type(cfg.name + " " + k + " getippt"));
    report({ step: "round", k, imported, typed, journal: journalName, shown: document.querySelector("#incident").value, stored: await readStored() });
    await new Promise((r) => setTimeout(r, 300));
  }`;

const size = { entries: 300, units: 100 };
const cfg = { ...size, name: "Lage" };

// A file system of its own for the home folder, or the reason this machine allows none.
function mountHome(size = "60m") {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "brevolan-full-disk-"));
  try {
    execFileSync("mount", ["-t", "tmpfs", "-o", `size=${size},mode=0700`, "tmpfs", home], { stdio: "pipe" });
  } catch (error) {
    fs.rmdirSync(home);
    return { reason: String(error.stderr || error.message).trim() };
  }
  fs.mkdirSync(path.join(home, "config"), { recursive: true });
  fs.writeFileSync(path.join(home, "config", "user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  let fills = 0;
  return {
    home,
    fill: () => {
      try {
        execFileSync("dd", ["if=/dev/zero", `of=${path.join(home, `fill-${++fills}`)}`, "bs=64K"], { stdio: "ignore" });
      } catch {
        // dd ends with an error when the disk is full, as it should be now.
      }
      assert.equal(fs.statfsSync(home).bavail, 0, "the disk is full");
    },
    free: () => {
      for (let n = 1; n <= fills; n++) fs.rmSync(path.join(home, `fill-${n}`));
    },
    unmount: () => {
      execFileSync("umount", ["-l", home]);
      fs.rmdirSync(home);
    },
  };
}

// Every page process the host has had, looked up every half second until stopped.
function watchPages(host) {
  const seen = new Set(pageProcesses(host));
  const timer = setInterval(() => pageProcesses(host).forEach((page) => seen.add(page)), 500);
  return { seen, stop: () => clearInterval(timer) };
}

// Checks every round's report: each save said one of its two outcomes; the window shows what
// was typed; and the database holds exactly the state of the last save that reported success,
// whole. Gives the rounds.
async function judgeRounds(host, startedStored) {
  const rounds = [];
  for (let k = 1; k <= host.count("round"); k++) rounds.push(await host.next("round", 0, (m) => m.k === k));
  let lastSaved = startedStored;
  for (const round of rounds) {
    const saved = (text) => {
      assert.ok(text === null || savedText.test(text) || text === failedText, `round ${round.k}: "${text}"`);
      return text !== null && savedText.test(text);
    };
    if (saved(round.imported)) lastSaved = { incident: `${cfg.name} ${round.k}`, count: size.entries, journal: `${cfg.name} ${round.k}` };
    if (saved(round.typed)) lastSaved = { incident: `${cfg.name} ${round.k} getippt`, count: size.entries, journal: round.journal };
    assert.equal(round.shown, `${cfg.name} ${round.k} getippt`, `round ${round.k}: the typed title stays in the window`);
    assert.deepEqual(round.stored, lastSaved, `round ${round.k}: the stored record is the last one saved, whole`);
  }
  return rounds;
}

// How the disk comes to be full: while the user works; before the first start in a fresh
// home; or before a start over work stored by the last one.
const recipes = [
  { name: "a disk that runs full while the user works", start: "working", fullForMs: 40000 },
  { name: "a disk full at the first start", start: "empty", fullForMs: 15000 },
  { name: "a disk full at a start over stored work", start: "stored", fullForMs: 15000 },
];

for (const { name, start, fullForMs } of recipes) {
  test(`${name} ends no page process, and the first change once room is freed saves what was done meanwhile`, { skip: !PROBE_APP && "no interface build", timeout: 180000 }, async (t) => {
    const disk = mountHome();
    if (disk.reason) return t.skip(`a home folder of its own cannot be mounted here (needs root): ${disk.reason}`);
    let host;
    let pages;
    try {
      let storedBefore = null;
      if (start === "stored") {
        const before = startHost(disk.home, { exe: PROBE_APP, body: script, cfg: { ...cfg, name: "Vorher" } });
        await before.next("round", 60000, (m) => savedText.test(m.typed));
        killGroup(before.child, "SIGKILL");
        await before.exited;
        storedBefore = { incident: "Vorher 1 getippt", count: size.entries, journal: "Vorher 1" };
      }
      if (start !== "working") {
        // The page script is written into the home folder as the host starts: room for it
        // only, and that room is taken again at once.
        execFileSync("dd", ["if=/dev/zero", `of=${path.join(disk.home, "room")}`, "bs=64K", "count=1"], { stdio: "ignore" });
        disk.fill();
        fs.rmSync(path.join(disk.home, "room"));
      }
      host = startHost(disk.home, { exe: PROBE_APP, body: script, cfg });
      if (start !== "working") disk.fill();
      // Any end of the page process fails the test at once, with the engine's reason.
      const ended = host.next("page-ended", 300000).then((m) => { throw new Error(`the page process ended: ${m.reason}`); }, () => new Promise(() => {}));
      const wait = (step, ms, match) => Promise.race([host.next(step, ms, match), ended]);
      waitForWindow();
      const started = await wait("started", 60000);
      if (start !== "working") assert.deepEqual(started.stored, storedBefore, "the start finds the stored record whole");
      pages = watchPages(host);
      if (start === "working") {
        await wait("round", 60000, (m) => savedText.test(m.typed));
        disk.fill();
      }
      const fullSince = performance.now();
      // The first round that began with the disk full: its import (or, after a start that
      // could not save, its typing) needs more room than is left.
      const filledAt = start === "working" ? host.count("round") + 1 : 0;
      const first = await wait("round", 60000, (m) => m.k === filledAt + 1);
      await Promise.race([pause(fullForMs - (performance.now() - fullSince)), ended]);
      disk.free();
      const freedAt = host.count("round");
      // The first round that began once there was room again.
      const next = await wait("round", 30000, (m) => m.k === freedAt + 2);
      pages.stop();

      const rounds = await judgeRounds(host, started.stored);
      const whileFull = rounds.filter((r) => r.k > filledAt && r.k <= freedAt);
      const shaders = path.join(disk.home, "cache", "brevolan", "shaders", "mesa_shader_cache");
      const cached = fs.existsSync(shaders) ? fs.readdirSync(shaders).length : 0;
      t.diagnostic(`start: "${started.status}"; ${rounds.length} rounds, ${whileFull.length} with the disk full; page processes: ${[...pages.seen]}; shader cache entries: ${cached}`);
      assert.equal(host.count("page-ended"), 0, "the page process never ended");
      assert.equal(pages.seen.size, 1, "one page process throughout");
      assert.ok([first.imported, first.typed].includes(failedText), `the first change with the disk full says the save failed: ${JSON.stringify(first)}`);
      assert.ok(whileFull.every((r) => r.typed === failedText), "no save with the disk full reports success");
      assert.match(next.typed, savedText, "the first change once room is freed is saved");
      assert.deepEqual(next.stored, { incident: `${cfg.name} ${next.k} getippt`, count: size.entries, journal: first.journal }, "with all the work held while the disk was full");
    } finally {
      pages?.stop();
      if (host) {
        killGroup(host.child, "SIGKILL");
        await host.exited;
      }
      disk.unmount();
    }
  });
}

// Page script: opens the workspace and, every half second, types a new title and reports
// the status line once its save has ended.
const typing = `
  const until = async (test) => { for (;;) { const value = await test(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); } };
  const status = () => document.querySelector(".save-indicator")?.textContent ?? "";
  await until(() => document.querySelector(".start-screen"));
  [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
  await until(() => status() !== "Wird geladen …" && status() !== ${JSON.stringify(pendingText)} && document.querySelector("#incident"));
  report({ step: "started" });
  for (let k = 1; ; k++) {
    const field = document.querySelector("#incident");
    field.value = "Lage " + k;
    field.dispatchEvent(new Event("input", { bubbles: true }));
    await new Promise((r) => setTimeout(r, 100));
    const saved = await until(() => status() !== ${JSON.stringify(pendingText)} && status());
    report({ step: "typed", k, status: saved });
    await new Promise((r) => setTimeout(r, 400));
  }`;

// Mesa stretches an index of another size to its own before it maps it; on a full disk the
// stretched part has no blocks, and the page process that writes there ends.
const mesaIndexSize = 65536 * 20 + 8;
for (const indexSize of [1, mesaIndexSize - 1, 2 * mesaIndexSize]) {
  test(`a shader-cache index of ${indexSize} bytes on a full cache disk ends no page process, and saving works once there is room`, { skip: !PROBE_APP && "no interface build", timeout: 120000 }, async (t) => {
    const disk = mountHome("8m");
    if (disk.reason) return t.skip(`a home folder of its own cannot be mounted here (needs root): ${disk.reason}`);
    let host;
    try {
      const folder = path.join(disk.home, "cache", "brevolan", "shaders", "mesa_shader_cache");
      fs.mkdirSync(folder, { recursive: true });
      fs.writeFileSync(path.join(folder, "index"), "");
      fs.truncateSync(path.join(folder, "index"), indexSize);
      execFileSync("dd", ["if=/dev/zero", `of=${path.join(disk.home, "room")}`, "bs=64K", "count=1"], { stdio: "ignore" });
      disk.fill();
      fs.rmSync(path.join(disk.home, "room"));
      host = startHost(disk.home, { exe: PROBE_APP, body: typing });
      disk.fill();
      waitForWindow();
      await host.next("started", 60000);
      const pages = watchPages(host);
      await host.next("typed", 30000, (m) => m.k >= 10);
      disk.free();
      const saved = await host.next("typed", 30000, (m) => savedText.test(m.status));
      pages.stop();
      t.diagnostic(`saved at round ${saved.k}; page processes: ${[...pages.seen]}`);
      assert.equal(host.count("page-ended"), 0, "the page process never ended");
      assert.equal(pages.seen.size, 1, "one page process throughout");
    } finally {
      if (host) {
        killGroup(host.child, "SIGKILL");
        await host.exited;
      }
      disk.unmount();
    }
  });
}
