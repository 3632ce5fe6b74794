// The journal under load: 2,000 entries whose snapshots hold 500 units each. Measures one
// recorded change, the size of the work state, the autosave and the Lagefilm document,
// first the journal's own code in Node, then the built interface in Chromium.
// Needs the built interface in dist/ (`npx vite build`).
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { createServer } from "vite";
import { enterWorkspace, openPage, readStoredRecord, startSession, waitForRecord } from "../tests/e2e/helpers.mjs";
import { nextSave, saveProbe } from "../tests/e2e/save-probe.mjs";

const entryCount = 2000;
const unitCount = 500;
const statuses = { "fahrzeug-1": 1, "fahrzeug-2": 2, "fahrzeug-3": 6 };
const units = (shift = 0, count = unitCount) => Array.from({ length: count }, (_, i) => ({ id: `einheit-${i}`, x: 20 + (i % 40) * 30 + shift, y: 20 + Math.floor(i / 40) * 40 }));
const journal = (entries = entryCount, count = unitCount) =>
  Array.from({ length: entries }, (_, i) => ({
    id: `lage-auto-${1767258000000 + i}-abc${i}`,
    at: new Date(1767258000000 + i * 1000).toISOString(),
    text: `Einheit „einheit-${i % count}“ verschoben: X 20 / Y 20 → X 50 / Y 20`,
    snapshot: { markers: units(0, count), scenarioPlacements: [], commands: [], vehicleStatuses: { ...statuses } },
  }));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;
const mb = (bytes) => `${(bytes / 1e6).toFixed(1)} MB`;
const summary = (values) => `median ${ms(median(values))}, max ${ms(Math.max(...values))} (${values.length} runs)`;

async function journalCode() {
  const vite = await createServer({ configFile: fileURLToPath(new URL("../vite.config.ts", import.meta.url)), server: { middlewareMode: true, hmr: false }, appType: "custom", logLevel: "error" });
  try {
    const load = (path) => vite.ssrLoadModule(path);
    const { initialAppState } = await load("/state/appState.ts");
    const { createStore } = await load("/state/store.ts");
    const { buildWorkState } = await load("/state/workState.ts");
    const { toJsonText } = await load("/state/jsonText.ts");
    const { createRecordChanges } = await load("/journal/recordChanges.ts");
    const { buildLagefilmDocument, lagefilmContent } = await load("/journal/lagefilmOutputs.ts");

    const store = createStore({ ...initialAppState(new Date(), { mapImage: null, mapConfiguration: undefined, incidents: undefined }), markers: units(), lageEntries: journal(), recording: true });
    store.startReactions([createRecordChanges()]);
    const settle = async () => {
      for (let i = 0; i < 5; i++) await Promise.resolve();
    };
    await settle();
    const change = async (shift) => {
      const started = performance.now();
      store.set((s) => ({ markers: s.markers.map((m, i) => (i === 0 ? { ...m, x: m.x + shift } : m)) }));
      await settle();
      return performance.now() - started;
    };
    const recorded = [];
    const unrecorded = [];
    for (let i = 0; i < 60; i++) {
      recorded.push(await change(1));
      unrecorded.push(await change(0.1));
    }
    console.log(`journal code, one change with ${unitCount} units and ${entryCount}+ entries (compare, copy, append):`);
    console.log(`  recorded (one entry appended):   ${summary(recorded.slice(10))}`);
    console.log(`  compared, nothing to record:     ${summary(unrecorded.slice(10))}`);

    const state = store.get();
    let started = performance.now();
    const text = toJsonText(buildWorkState(state));
    const written = performance.now() - started;
    const compact = Buffer.byteLength(JSON.stringify(buildWorkState(state)));
    console.log(`work state with ${state.lageEntries.length} entries: ${mb(Buffer.byteLength(text))} as the JSON file text (written in ${ms(written)}), ${mb(compact)} without indentation`);
    const builds = [];
    let html = "";
    for (let i = 0; i < 10; i++) {
      started = performance.now();
      html = buildLagefilmDocument(lagefilmContent(state));
      builds.push(performance.now() - started);
    }
    console.log(`Lagefilm document of ${state.lageEntries.length} entries (${mb(Buffer.byteLength(html))}): built in ${summary(builds)}`);
  } finally {
    await vite.close();
  }
}

async function builtInterface() {
  const dir = mkdtempSync(join(tmpdir(), "journal-bench-"));
  const session = await startSession();
  try {
    const { page } = await openPage(session);
    await page.addInitScript(saveProbe);
    await page.addInitScript(() => {
      // Note when a file is chosen, when a Lagefilm row appears and when a download link is clicked.
      document.addEventListener("change", () => (window.__chosenAt = performance.now()), true);
      document.addEventListener("click", (event) => event.target.closest?.("button") && (window.__clickAt = performance.now()), true);
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        window.__downloadAt = performance.now();
        return click.call(this);
      };
      new MutationObserver(() => {
        const list = document.querySelector(".lagefilm-list");
        const rows = list ? list.querySelectorAll(":scope > button").length : 0;
        if (rows !== window.__rows) [window.__rows, window.__rowsAt] = [rows, performance.now()];
      }).observe(document, { subtree: true, childList: true });
    });
    await page.reload();
    const record = await waitForRecord(page);
    await enterWorkspace(page);

    // The time from the timer to the stored record, and the longest task in between.
    async function timedSave(trigger) {
      const save = await nextSave(page, trigger);
      const longest = await page.evaluate(({ timer, stored }) => Math.max(0, ...window.__tasks.filter(([at]) => at >= timer - 1 && at <= stored).map(([, d]) => d)), save);
      return [save.stored - save.timer, longest];
    }

    const backupPath = join(dir, "gross.brevlo.json");
    writeFileSync(backupPath, JSON.stringify({ ...record, markers: units(), lageEntries: journal() }));
    const chooseBackup = () => page.getByLabel("Sicherungsdatei wählen").setInputFiles(backupPath);
    const autosaves = [await timedSave(chooseBackup)];
    for (let i = 0; i < 3; i++) autosaves.push(await timedSave(() => page.getByRole("button", { name: /Zusatzinfos/ }).click()));
    console.log(`autosave of the work state with ${entryCount} entries, from its timer to the stored record: ${autosaves.map(([t]) => ms(t)).join(", ")}`);
    console.log(`  longest main-thread task in it: ${autosaves.map(([, d]) => ms(d)).join(", ")}`);

    await page.getByRole("button", { name: "◷ Lagefilm", exact: true }).click();
    await page.waitForFunction((n) => window.__rows === n, entryCount, { timeout: 60_000 });
    console.log(`Lagefilm dialog opened with ${entryCount} rows in ${ms(await page.evaluate(() => window.__rowsAt - window.__clickAt))}`);
    await page.getByRole("button", { name: "● Aufnahme starten", exact: true }).click();
    await page.waitForFunction((n) => window.__rows === n, entryCount + 1);

    const steps = [];
    const stepSaves = [];
    for (let i = 1; i <= 3; i++) {
      const lagebild = { format: "brevolan-lagebild", markers: units(i), scenarioPlacements: [], commands: [], vehicleStatuses: statuses };
      const rows = await page.evaluate(() => window.__rows);
      stepSaves.push(
        await timedSave(() => page.getByLabel("Lagebild-Datei wählen").setInputFiles({ name: "lage.lagebild.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(lagebild)) })),
      );
      await page.waitForFunction(([n, added]) => window.__rows === n + added, [rows, unitCount]);
      steps.push(await page.evaluate(() => window.__rowsAt - window.__chosenAt));
    }
    console.log(`a change of ${unitCount} units while recording, from choosing the Lagebild file to its ${unitCount} new rows in the open dialog: ${summary(steps)}`);
    console.log(`  the autosave after it: ${stepSaves.map(([t]) => ms(t)).join(", ")}`);

    // Script, style and layout time of one Lagebild load that moves one unit, with and without
    // an entry to record; each after the autosave before it has ended. The chooser is found
    // beforehand, since the test driver's own search of a large page would count as well.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const counted = new Set(["ScriptDuration", "RecalcStyleDuration", "LayoutDuration"]);
    const busy = async () => (await cdp.send("Performance.getMetrics")).metrics.filter((m) => counted.has(m.name)).reduce((sum, m) => sum + m.value * 1000, 0);
    const lagebildChooser = await page.$('input[aria-label="Lagebild-Datei wählen"]');
    const moveOne = async (shift, recorded) => {
      const markers = units(3).map((m, n) => (n === 0 ? { ...m, x: m.x + shift } : m));
      const rows = await page.evaluate(() => window.__rows);
      const chosen = await page.evaluate(() => window.__chosenAt);
      let used;
      await nextSave(page, async () => {
        const before = await busy();
        await lagebildChooser.setInputFiles({ name: "lage.lagebild.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify({ format: "brevolan-lagebild", markers, scenarioPlacements: [], commands: [], vehicleStatuses: statuses })) });
        if (recorded) await page.waitForFunction((n) => window.__rows === n + 1, rows);
        else await page.waitForFunction((t) => window.__chosenAt !== t, chosen).then(() => page.waitForTimeout(200));
        used = (await busy()) - before;
      });
      return used;
    };
    const single = [];
    const unchanged = [];
    for (let i = 1; i <= 6; i++) {
      single.push(await moveOne(i, true));
      unchanged.push(await moveOne(i + 0.1, false));
    }
    console.log("one Lagebild load while recording with the dialog open: script, style and layout time of the whole step (import, comparison, drawing):");
    console.log(`  one unit moved by 1, one entry recorded: ${summary(single)}`);
    console.log(`  one unit moved by 0.1, nothing recorded:  ${summary(unchanged)}`);

    const documents = [];
    for (let i = 0; i < 3; i++) {
      await page.evaluate(() => (window.__downloadAt = undefined));
      await page.getByRole("button", { name: "Dokument speichern", exact: true }).click();
      await page.waitForFunction(() => window.__downloadAt !== undefined);
      documents.push(await page.evaluate(() => window.__downloadAt - window.__clickAt));
    }
    const entries = await page.evaluate(() => window.__rows);
    console.log(`Lagefilm document of ${entries} entries, from the click to its download: ${summary(documents)}`);
  } finally {
    await session.close();
    rmSync(dir, { recursive: true, force: true });
  }
}

// The saves of a work state with the given journal, measured in the built interface: the
// autosave into the local database, the write of the external file through a stand-in
// host that does what the real bridge does with the call's arguments, and reloads made
// 100 ms after a change.
async function savesOf(entries, count, reloads) {
  const dir = mkdtempSync(join(tmpdir(), "journal-saves-"));
  const session = await startSession();
  const backupPath = join(dir, "gross.brevlo.json");
  try {
    const { context, page } = await openPage(session);
    const record = await waitForRecord(page);
    writeFileSync(backupPath, JSON.stringify({ ...record, markers: units(0, count), lageEntries: journal(entries, count) }));
    await context.close();
    const load = loadavg().map((value) => value.toFixed(2)).join(", ");
    console.log(`\n${entries} entries × ${count} units (backup ${mb(Buffer.byteLength(JSON.stringify({ ...record, markers: units(0, count), lageEntries: journal(entries, count) })))}; load average ${load}):`);
    for (const withHost of [false, true]) {
      const { context: ctx, page: p } = await openPage(session);
      await p.addInitScript(saveProbe);
      await p.addInitScript(saveProbes, { withHost, invokeCore: withHost ? readFileSync(invokeCorePath, "utf8") : "" });
      await p.reload();
      await waitForRecord(p);
      await enterWorkspace(p);
      const timedSave = async (trigger) => {
        const save = await nextSave(p, trigger, { until: "done", timeout: 300_000 });
        return p.evaluate((save) => {
          const within = (from, to) => Math.max(0, ...window.__tasks.filter(([at, d]) => at + d >= from && at <= to).map(([, d]) => d));
          return { stored: save.stored - save.timer, written: save.written ? save.written - save.timer : undefined, fromChange: within(save.change ?? save.timer, save.done), fromTimer: within(save.timer, save.written ?? save.done), bridge: save.bridge };
        }, save);
      };
      const first = await timedSave(() => p.getByLabel("Sicherungsdatei wählen").setInputFiles(backupPath));
      if (withHost) {
        await p.evaluate(() => (window.__expectWrite = true));
        await timedSave(() => p.getByRole("button", { name: "Speicherort" }).click());
      }
      const later = [];
      // A change that draws little, so that the tasks measured are those of the save.
      for (let i = 0; i < 5; i++) later.push(await timedSave(() => p.locator("#incident").fill(`Einsatz ${i}`)));
      const list = (values) => values.map((v) => (v === undefined ? "–" : v.toFixed(0))).join(", ");
      if (!withHost) {
        console.log(`  first save after the import: stored ${ms(first.stored)} after the timer, longest task ${ms(first.fromTimer)}`);
        console.log(`  a later change (5 runs): stored after the timer ${list(later.map((r) => r.stored))} ms; longest task from the change to the stored record ${list(later.map((r) => r.fromChange))} ms (from the timer ${list(later.map((r) => r.fromTimer))} ms)`);
        console.log(`  ${await reloadSeries(p, reloads)}`);
      } else {
        console.log(`  external file (${mb(later.at(-1).bridge?.length ?? 0)} in ${later.at(-1).bridge?.parts} parts), a later change (5 runs): handed to the host within ${list(later.map((r) => r.written))} ms of the timer; longest task from the timer until then ${list(later.map((r) => r.fromTimer))} ms`);
      }
      await ctx.close();
    }
  } finally {
    await session.close();
    rmSync(dir, { recursive: true, force: true });
  }
}

// Reloads the page 100 ms after a change and counts how often the change is kept: in the stored
// record and in the work state the page shows after entering. A reload that brings no start
// screen counts as not kept. Each change comes a while after the start, as in use: in Chromium,
// one made right after the page's first save is kept more often than one made seconds later.
const reloadPauseMs = 10_000;
async function reloadSeries(page, runs) {
  const storedDetails = async () => (await readStoredRecord(page, { journal: false }))?.showMapDetails;
  const startScreen = () => page.locator(".start-screen").waitFor({ timeout: 120_000 }).then(() => true, () => false);
  const button = page.getByRole("button", { name: /Zusatzinfos/ });
  const shown = async () => (await button.textContent()).includes("AN");
  const lost = { "the older record stored": 0, "not shown after the reload": 0 };
  let kept = 0;
  for (let i = 0; i < runs; i++) {
    await page.waitForTimeout(reloadPauseMs);
    const wanted = !(await shown());
    await button.click();
    await page.waitForTimeout(100);
    await page.reload();
    const started = await startScreen();
    // The save of the state just read, which the next run's change must not overtake.
    if (started) await page.waitForFunction(() => window.__saves.at(-1)?.done, null, { timeout: 120_000 }).catch(() => undefined);
    const stored = await storedDetails();
    if (!started) {
      await page.reload();
      if (!(await startScreen())) throw new Error("the page shows no start screen after two reloads");
    }
    await enterWorkspace(page);
    if (stored !== wanted) lost["the older record stored"]++;
    else if (!started || (await shown()) !== wanted) lost["not shown after the reload"]++;
    else kept++;
  }
  const notKept = Object.entries(lost).filter(([, n]) => n > 0).map(([what, n]) => `${n} ${what}`);
  return `reload 100 ms after a change made ${reloadPauseMs / 1000} s after the start: the change kept in ${kept} of ${runs} runs${notKept.length ? ` (not kept: ${notKept.join(", ")})` : ""}`;
}

// Runs in the page after `saveProbe`: a save is done once its record is stored and, where the
// external file is expected, written; with a host, stands in for the host's bridge.
function saveProbes({ withHost, invokeCore }) {
  window.__saveStored = (save) => {
    if (!window.__expectWrite || save.written) save.done = save.stored;
  };
  const setTimer = window.setTimeout;
  if (!withHost) return;
  // The host's bridge: the shipped invoke script over a stand-in of the Linux road, a hop
  // through a message port into another world and the copy of each message sent to the host,
  // which answers after a turn. The host's own work happens in its own process.
  const hop = new MessageChannel();
  const answers = new Map();
  let nextId = 0;
  let calls = 0;
  let transfer = { length: 0, parts: 0 };
  hop.port2.onmessage = ({ data }) => {
    const message = structuredClone(data.message);
    if (message.pieced) transfer = { length: 0, parts: 0 };
    if (Array.isArray(message.pieces)) transfer = { length: message.pieces.reduce((sum, piece) => sum + piece.length, transfer.length), parts: transfer.parts + 1 };
    const value = message.pieced ? ++calls : message.cmd === "choose_save_path" ? "/tmp/bench.brevlo.json" : null;
    setTimer(() => {
      if (message.done || (message.cmd === "write_text_file" && !message.pieced)) {
        const save = window.__saves.at(-1);
        if (save) {
          save.written = performance.now();
          save.bridge = transfer;
          if (save.stored) save.done = save.written;
        }
      }
      hop.port2.postMessage({ id: data.id, text: JSON.stringify({ ok: true, value }) });
    }, 0);
  };
  hop.port1.onmessage = ({ data }) => {
    answers.get(data.id)(data.text);
    answers.delete(data.id);
  };
  const post = (message) =>
    new Promise((resolve) => {
      const id = ++nextId;
      answers.set(id, resolve);
      hop.port1.postMessage({ id, message });
    }).then((text) => JSON.parse(text));
  window.brevolanHost = { invoke: (0, eval)(invokeCore)(post) };
}

const invokeCorePath = fileURLToPath(new URL("../src/lib/invoke_core.js", import.meta.url));

// `node bench/journal.mjs saves` measures only the saves, the external file and the reloads.
const saveCases = process.env.BENCH_CASES ? JSON.parse(process.env.BENCH_CASES) : [[300, 100, 5], [2000, 500, 20]];
if (process.argv[2] !== "saves") {
  await journalCode();
  await builtInterface();
}
for (const [entries, count, reloads] of saveCases) await savesOf(entries, count, reloads);
