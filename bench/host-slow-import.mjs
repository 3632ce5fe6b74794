// A large backup imported in the real Linux window on a slow machine: the host and its page
// in a CPU cgroup with a share of one core (CPU_PERCENT, 10). The page makes the file itself
// at full speed (about 126 MB: a PNG map of 17 MB, 2,000 journal entries of 500 units each, 500
// units on the map); then the processes go into the cgroup and the file is chosen. Reports
// the longest hold of the page's thread (the longest wait of a 100-ms timer of the page), the
// time until the workspace shows the imported incident, whether the host asked the user
// about a page that does not answer, and whether it ended the page. Nobody answers the
// question, as a user who lets the import run.
// Needs root for the cgroup and the interface's test build (`make host`); another build's
// probe may be given on the command line: `node bench/host-slow-import.mjs /tmp/old/build/tests/host/brevolan_probe_app`.
// RUNS sets the runs (1); each takes some minutes at 10 %.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, rmdirSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { makeHome, runUnderDisplay, startProbe } from "./_host.mjs";

const percent = Number(process.env.CPU_PERCENT ?? 10);
const runs = Number(process.env.RUNS ?? 1);
const probe = process.argv.slice(2).find((a) => !a.startsWith("--")) ??
  fileURLToPath(new URL("../build/tests/host/brevolan_probe_app", import.meta.url));
if (!existsSync(probe)) {
  console.log(`skipped: no test build of the host with the interface at ${probe} (make host)`);
  process.exit(0);
}

// A CPU cgroup of its own, in whichever hierarchy this machine has.
function makeGroup(name) {
  const v1 = "/sys/fs/cgroup/cpu";
  const root = existsSync(`${v1}/cpu.cfs_quota_us`) ? v1 : "/sys/fs/cgroup";
  const dir = `${root}/${name}`;
  try {
    mkdirSync(dir);
    if (root === v1) {
      writeFileSync(`${dir}/cpu.cfs_quota_us`, String(percent * 1000));
      // The engine runs some threads at real-time priority, which a group without a
      // real-time share refuses to take.
      if (existsSync(`${dir}/cpu.rt_runtime_us`)) writeFileSync(`${dir}/cpu.rt_runtime_us`, String(percent * 1000));
    }
    else writeFileSync(`${dir}/cpu.max`, `${percent * 1000} 100000`);
  } catch (error) {
    console.log(`skipped: no CPU cgroup can be made here (${error.code}); run as root`);
    process.exit(0);
  }
  return {
    take: (pids) => pids.forEach((pid) => writeFileSync(`${dir}/cgroup.procs`, String(pid))),
    // The host's other processes leave the group a moment after the host itself.
    async remove() {
      for (let tries = 0; ; tries++) {
        try {
          return rmdirSync(dir);
        } catch (error) {
          if (error.code !== "EBUSY" || tries > 100) throw error;
          await new Promise((r) => setTimeout(r, 50));
        }
      }
    },
  };
}

const body = `
  const until = async (test) => { for (;;) { const value = await test(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); } };
  const status = () => document.querySelector(".save-indicator")?.textContent ?? "";
  await until(() => document.querySelector(".start-screen"));
  // A map of noise, which PNG cannot make smaller.
  const side = 2200;
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = side;
  const context = canvas.getContext("2d");
  const pixels = context.createImageData(side, side);
  for (let at = 0; at < pixels.data.length; at += 65536) crypto.getRandomValues(pixels.data.subarray(at, at + 65536));
  for (let alpha = 3; alpha < pixels.data.length; alpha += 4) pixels.data[alpha] = 255;
  context.putImageData(pixels, 0, 0);
  const png = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
  const mapImage = await new Promise((resolve) => { const reader = new FileReader(); reader.onload = () => resolve(reader.result); reader.readAsDataURL(png); });
  const unitId = (i) => "einheit-" + (1767258000000 + i) + "-" + i.toString(36).padStart(5, "0");
  const units = () => Array.from({ length: 500 }, (_, i) => ({ id: unitId(i), x: 20.25 + (i % 40) * 30, y: 20.75 + Math.floor(i / 40) * 40 }));
  // Written as the program exports a backup: indented by two spaces.
  const entries = Array.from({ length: 2000 }, (_, i) => JSON.stringify({ id: "lage-auto-" + (1767258000000 + i) + "-abc" + i, at: new Date(1767258000000 + i * 1000).toISOString(),
    text: "Einheit „" + unitId(i % 500) + "“ verschoben: X 20 / Y 20 → X 50 / Y 20", snapshot: { markers: units(), scenarioPlacements: [], commands: [], vehicleStatuses: {} } }, null, 2));
  const backup = new Blob(['{\\n  "format": "brevolan-arbeitsstand",\\n  "watchPool": [],\\n  "incidentName": "Große Sicherung",\\n  "mapImage": ' + JSON.stringify(mapImage) +
    ',\\n  "markers": ' + JSON.stringify(units(), null, 2) + ',\\n  "lageEntries": [', entries.join(","), "]\\n}"], { type: "application/json" });
  // The backup is chosen in the workspace, which shows the imported incident.
  [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
  await until(() => document.querySelector("#incident") && /^Automatisch/.test(status()));
  report({ step: "built", bytes: backup.size, mapBytes: png.size });
  // The benchmark moves the processes into the slow cgroup meanwhile.
  await new Promise((r) => setTimeout(r, 2000));
  let longest = 0;
  let last = performance.now();
  setInterval(() => { const now = performance.now(); longest = Math.max(longest, now - last); last = now; }, 100);
  const started = performance.now();
  const input = document.querySelector('input[aria-label="Sicherungsdatei wählen"]');
  const files = new DataTransfer();
  files.items.add(new File([backup], "gross.brevlo.json", { type: "application/json" }));
  input.files = files.files;
  input.dispatchEvent(new Event("change", { bubbles: true }));
  await until(() => document.querySelector("#incident")?.value === "Große Sicherung");
  const shownMs = performance.now() - started;
  await until(() => /^Automatisch gespeichert/.test(status()));
  report({ step: "imported", shownMs: Math.round(shownMs), storedMs: Math.round(performance.now() - started),
    longestHoldMs: Math.round(longest), units: document.querySelectorAll(".marker-symbol").length });`;

runUnderDisplay();
console.log(`host: ${probe}; ${percent} % of one core`);
for (let run = 1; run <= runs; run++) {
  const group = makeGroup(`brevolan-bench-${process.pid}-${run}`);
  const host = startProbe(probe, makeHome("slow-import"), { body });
  try {
    const built = await host.next("built", 180_000);
    const pids = execFileSync("pgrep", ["-g", String(host.child.pid)], { encoding: "utf8" }).split("\n").filter(Boolean).map(Number);
    group.take(pids);
    console.log(`run ${run}: backup of ${(built.bytes / 1e6).toFixed(1)} MB with a map of ${(built.mapBytes / 1e6).toFixed(1)} MB; ${pids.length} processes in the cgroup`);
    const started = performance.now();
    // The first end of the page loses the import: its reload would run the page script anew.
    let decided = false;
    const watchFor = async (step) => {
      while (!decided && !host.seen(step)) await new Promise((r) => setTimeout(r, 100));
    };
    const pageEnded = (async () => {
      await watchFor("page-ended");
      return { endedMs: performance.now() - started };
    })();
    // A refused file is told in a message box, and the import never comes.
    const refused = (async () => {
      await watchFor("script-dialog");
      return { refused: true };
    })();
    const outcome = await Promise.race([
      host.next("imported", 20 * 60_000).then((imported) => ({ imported })),
      refused,
      pageEnded,
      host.exited.then(() => ({ endedMs: performance.now() - started })),
    ]);
    decided = true;
    for (const dialog of host.reports("script-dialog")) console.log(`  the page's message box: ${dialog.message}`);
    const asked = host.reports("bar").filter((m) => m.text.startsWith("Die Anzeige reagiert nicht."));
    const ended = host.reports("page-ended");
    if (outcome.imported) {
      const { shownMs, storedMs, longestHoldMs, units } = outcome.imported;
      console.log(`  taken: incident shown after ${shownMs} ms, stored after ${storedMs} ms, ${units} units drawn`);
      console.log(`  longest hold of the page's thread: ${longestHoldMs} ms`);
    } else if (outcome.refused) {
      console.log("  refused");
    } else {
      console.log(`  not taken: the page or the host ended ${Math.round(outcome.endedMs)} ms after the processes went into the cgroup`);
    }
    console.log(`  the user was asked ${asked.length} times; the page was ended ${ended.length} times${ended.length ? ` (${ended.map((e) => e.reason).join(", ")})` : ""}`);
  } catch (error) {
    const ended = host.reports("page-ended");
    console.log(`  failed: ${error.message}; the page was ended ${ended.length} times`);
  } finally {
    await host.stop();
    await group.remove();
  }
}
