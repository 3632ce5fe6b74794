// Importing a large backup: 2,000 journal entries whose snapshots hold 500 units each, written
// as the program exports it (about 139 MB). Measures, in the built interface in Chromium, from
// choosing the file until the incident card names the imported incident: the time, the longest
// main-thread task, and the longest gap between two drawn frames while it loads.
// Needs the built interface in dist/ (`npx vite build`). Other builds' dist folders given on
// the command line are measured in the same run, the builds taking turns at every run:
// `node bench/import.mjs /tmp/before/dist`. RUNS sets the runs of each build (5).
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { enterWorkspace, openPage, startSession, waitForRecord } from "../tests/e2e/helpers.mjs";
import { saveProbe } from "../tests/e2e/save-probe.mjs";

const entryCount = Number(process.env.ENTRIES ?? 2000);
const unitCount = 500;
const runs = Number(process.env.RUNS ?? 5);
// Ids as the program makes them, and positions where a unit was let go, off the whole pixel.
const unitId = (i) => `einheit-${1767258000000 + i}-${i.toString(36).padStart(5, "0")}`;
const statuses = Object.fromEntries(Array.from({ length: 160 }, (_, i) => [unitId(i), (i % 6) + 1]));
const units = () => Array.from({ length: unitCount }, (_, i) => ({ id: unitId(i), x: 20.25 + (i % 40) * 30, y: 20.75 + Math.floor(i / 40) * 40 }));
const journal = () =>
  Array.from({ length: entryCount }, (_, i) => ({
    id: `lage-auto-${1767258000000 + i}-abc${i}`,
    at: new Date(1767258000000 + i * 1000).toISOString(),
    text: `Einheit „einheit-${i % unitCount}“ verschoben: X 20 / Y 20 → X 50 / Y 20`,
    snapshot: { markers: units(), scenarioPlacements: [], commands: [], vehicleStatuses: { ...statuses } },
  }));

const ms = (value) => `${value.toFixed(0)} ms`;
const list = (values) => values.map(ms).join(", ");

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** A page of the build at `root` with the probes in place, on the workspace, and the record it starts with. */
async function openBuild(root) {
  const session = await startSession(root);
  const { page } = await openPage(session);
  await page.addInitScript(saveProbe);
  await page.addInitScript(() => {
    window.__frames = [];
    const frame = (at) => {
      window.__frames.push(at);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    document.addEventListener("change", () => (window.__chosenAt = performance.now()), true);
    // React sets the field's value as a property, which no mutation reports; each frame looks.
    const look = () => {
      const match = /Großübung Nr\. (\d)/.exec(document.getElementById("incident")?.value ?? "");
      if (match && match[1] !== window.__shown) [window.__shown, window.__shownAt] = [match[1], performance.now()];
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  await page.reload();
  const record = await waitForRecord(page);
  await enterWorkspace(page);
  return { session, page, record, times: [], longest: [], gaps: [], untilSaved: [] };
}

/** Imports the file in the build's page and notes the time, the longest task and the longest frame gap. */
async function importIn(build, path, run) {
  const { page } = build;
  await page.evaluate(() => (window.__tasks.length = 0));
  await page.getByLabel("Sicherungsdatei wählen").setInputFiles(path);
  await page.waitForFunction((n) => window.__shown === String(n), run % 10, { timeout: 120_000 });
  // The frame after the import is drawn as well.
  await page.waitForTimeout(100);
  const [time, task, gap] = await page.evaluate(() => {
    const from = window.__chosenAt;
    const to = window.__shownAt;
    const task = Math.max(0, ...window.__tasks.filter(([at, d]) => at + d >= from && at <= to).map(([, d]) => d));
    const frames = window.__frames.filter((at) => at >= from);
    let gap = 0;
    for (let i = 1; i < frames.length && frames[i - 1] <= to; i++) gap = Math.max(gap, frames[i] - frames[i - 1]);
    return [to - from, task, gap];
  });
  build.times.push(time);
  build.longest.push(task);
  build.gaps.push(gap);
  // The autosave of the imported state ends before the next run; its tasks are counted apart.
  await page.waitForFunction(() => /Automatisch gespeichert|fehlgeschlagen/.test(document.querySelector(".save-indicator")?.textContent ?? ""), null, { timeout: 120_000 });
  build.untilSaved.push(await page.evaluate(() => Math.max(0, ...window.__tasks.filter(([at, d]) => at + d >= window.__chosenAt).map(([, d]) => d))));
}

const roots = [["this build", fileURLToPath(new URL("../dist", import.meta.url))], ...process.argv.slice(2).map((root) => [root, root])];
const dir = mkdtempSync(join(tmpdir(), "import-bench-"));
const builds = [];
try {
  for (const [name, root] of roots) builds.push({ name, ...(await openBuild(root)) });
  // One file for every build, made from the first build's start record.
  const text = JSON.stringify({ ...builds[0].record, incidentName: "Großübung Nr. 0", markers: units(), lageEntries: journal() }, null, 2);
  const bytes = Buffer.from(text);
  const digit = bytes.indexOf("Großübung Nr. 0") + Buffer.byteLength("Großübung Nr. ");
  console.log(`backup file of ${entryCount} entries × ${unitCount} units: ${(bytes.length / 1e6).toFixed(1)} MB`);
  console.log(`load average before (1, 5, 15 min): ${loadavg().map((value) => value.toFixed(2)).join(", ")}`);
  for (let run = 1; run <= runs; run++) {
    bytes[digit] = 0x30 + (run % 10);
    const path = join(dir, `gross-${run}.brevlo.json`);
    writeFileSync(path, bytes);
    // The builds take turns, so that the machine's load falls on each alike.
    const order = run % 2 === 1 ? builds : [...builds].reverse();
    for (const build of order) await importIn(build, path, run);
    rmSync(path);
  }
  for (const build of builds) {
    console.log(`${build.name}:`);
    console.log(`  from choosing the file to the imported incident in the incident card: ${list(build.times)} (median ${ms(median(build.times))})`);
    console.log(`  longest main-thread task in it: ${list(build.longest)} (median ${ms(median(build.longest))})`);
    console.log(`  longest gap between two drawn frames in it: ${list(build.gaps)} (median ${ms(median(build.gaps))})`);
    console.log(`  longest main-thread task until the imported state is stored: ${list(build.untilSaved)} (median ${ms(median(build.untilSaved))})`);
  }
  for (const other of builds.slice(1)) {
    const ratio = (key) => (median(builds[0][key]) / median(other[key])).toFixed(2);
    console.log(`against ${other.name}, medians: longest task of the import ${ratio("longest")} ×, until stored ${ratio("untilSaved")} ×`);
  }
  console.log(`load average after (1, 5, 15 min): ${loadavg().map((value) => value.toFixed(2)).join(", ")}`);
} finally {
  for (const build of builds) await build.session.close();
  rmSync(dir, { recursive: true, force: true });
}
