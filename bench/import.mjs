// Importing a large backup: 2,000 journal entries whose snapshots hold 500 units each, written
// as the program exports it (about 137 MB). Measures, in the built interface in Chromium, from
// choosing the file until the incident card names the imported incident: the time, the longest
// main-thread task, and the longest gap between two drawn frames while it loads.
// Needs the built interface in dist/ (`npx vite build`).
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { enterWorkspace, openPage, startSession, waitForRecord } from "../tests/e2e/helpers.mjs";
import { saveProbe } from "../tests/e2e/save-probe.mjs";

const entryCount = Number(process.env.ENTRIES ?? 2000);
const unitCount = 500;
const runs = Number(process.env.RUNS ?? 5);
const statuses = { "fahrzeug-1": 1, "fahrzeug-2": 2, "fahrzeug-3": 6 };
const units = () => Array.from({ length: unitCount }, (_, i) => ({ id: `einheit-${i}`, x: 20 + (i % 40) * 30, y: 20 + Math.floor(i / 40) * 40 }));
const journal = () =>
  Array.from({ length: entryCount }, (_, i) => ({
    id: `lage-auto-${1767258000000 + i}-abc${i}`,
    at: new Date(1767258000000 + i * 1000).toISOString(),
    text: `Einheit „einheit-${i % unitCount}“ verschoben: X 20 / Y 20 → X 50 / Y 20`,
    snapshot: { markers: units(), scenarioPlacements: [], commands: [], vehicleStatuses: { ...statuses } },
  }));

const ms = (value) => `${value.toFixed(0)} ms`;
const list = (values) => values.map(ms).join(", ");

const dir = mkdtempSync(join(tmpdir(), "import-bench-"));
const session = await startSession();
try {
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

  const text = JSON.stringify({ ...record, incidentName: "Großübung Nr. 0", markers: units(), lageEntries: journal() }, null, 2);
  const bytes = Buffer.from(text);
  const digit = bytes.indexOf("Großübung Nr. 0") + Buffer.byteLength("Großübung Nr. ");
  console.log(`backup file of ${entryCount} entries × ${unitCount} units: ${(bytes.length / 1e6).toFixed(1)} MB`);

  const times = [];
  const longest = [];
  const gaps = [];
  for (let run = 1; run <= runs; run++) {
    bytes[digit] = 0x30 + run;
    const path = join(dir, `gross-${run}.brevlo.json`);
    writeFileSync(path, bytes);
    await page.evaluate(() => (window.__tasks.length = 0));
    await page.getByLabel("Sicherungsdatei wählen").setInputFiles(path);
    await page.waitForFunction((n) => window.__shown === String(n), run, { timeout: 120_000 });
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
    times.push(time);
    longest.push(task);
    gaps.push(gap);
    rmSync(path);
    // The autosave of the imported state ends before the next run.
    await page.waitForFunction(() => /Automatisch gespeichert|fehlgeschlagen/.test(document.querySelector(".save-indicator")?.textContent ?? ""), null, { timeout: 120_000 });
  }
  console.log(`from choosing the file to the imported incident in the incident card: ${list(times)}`);
  console.log(`  longest main-thread task in it: ${list(longest)}`);
  console.log(`  longest gap between two drawn frames in it: ${list(gaps)}`);
  console.log(`load average (1, 5, 15 min): ${loadavg().map((value) => value.toFixed(2)).join(", ")}`);
} finally {
  await session.close();
  rmSync(dir, { recursive: true, force: true });
}
