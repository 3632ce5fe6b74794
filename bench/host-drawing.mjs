// What the real Linux window spends on drawing, for builds side by side in one run:
// - idle: the CPU time of the program's whole process group over 10 s in the workspace with
//   the clock running, beside a bare page with a ticking clock in a scroll container;
// - typing: a keystroke in the structure manager (3 stations of 5 vehicles, all active),
//   beside one into a bare field on the start screen. Keys are typed 2 ms apart; the web view
//   hands the page one key at a time, so the time until the last key has landed and been
//   drawn, divided by the keys, is what a key costs (the median of three bursts of 25 keys).
//   The process group's CPU per key stands beside it, and that of the page's main thread alone
//   ("page"). Typed that fast, the keys come between two frames. In builds that have the
//   toolkit draw each frame through an offscreen copy, some starts of the window give each
//   key a frame of its own instead (the X server then spends 15 to 20 ms on each), so their
//   figures fall into two modes; so "lone" also gives the median time from a key to its
//   frame for 19 keys typed 150 ms apart, each drawn before the next comes.
//   Before the first burst the window is made active by a key of its own: on activation
//   WebKit fades in the overlay scrollbars of every scroll container and out again some
//   seconds later, which is a cost of the activation, not of the keys, and would otherwise
//   fall on the first bursts of a page that has scrollbars. Then one burst is typed and not
//   counted: the first burst after a start took up to four times the later ones here, in
//   either field and whatever the build, so it would measure the start rather than the keys.
// CPU is given in % of one core (100 = one core for one second). On a shared machine the
// figures vary with its load, which is printed beside them; compare the ratios of one run.
//
//   node bench/host-drawing.mjs [--runs 3] [name=build-folder …]
//
// A build folder is a `make host` tree with tests/host/brevolan_probe_app (the interface) and
// tests/host/brevolan_probe (the stand-in page); without one, this tree's build/ is measured.
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { loadavg } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { makeHome, runUnderDisplay, startProbe } from "./_host.mjs";
import { largeWatchPool } from "../tests/e2e/large-pool.mjs";

const { values: options, positionals } = parseArgs({ allowPositionals: true, options: { runs: { type: "string", default: "3" } } });
const builds = (positionals.length ? positionals : [`build=${fileURLToPath(new URL("../build", import.meta.url))}`]).map((arg) => {
  const [name, folder] = arg.includes("=") ? arg.split("=") : [arg, arg];
  const host = join(resolve(folder), "tests/host");
  return { name, app: join(host, "brevolan_probe_app"), bare: join(host, "brevolan_probe") };
});
for (const { app, bare } of builds) {
  for (const exe of [app, bare]) {
    if (existsSync(exe)) continue;
    console.log(`skipped: no test build of the host at ${exe} (make host)`);
    process.exit(0);
  }
}
runUnderDisplay();

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const settleMs = 8000;
const idleMs = 10_000;

/** The name and the CPU ticks (1/100 s) in a /proc stat line. */
function statTicks(stat) {
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return { name: stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")), group: Number(fields[2]), ticks: Number(fields[11]) + Number(fields[12]) };
}

/** The processes in the host's process group, its web processes included. */
function groupProcesses(host) {
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = statTicks(readFileSync(`/proc/${entry}/stat`, "utf8"));
      if (stat.group === host.child.pid) found.push({ pid: entry, ...stat });
    } catch {}
  }
  return found;
}

/** CPU ticks of the host's whole process group, and of the page's main thread alone, where its script, style, layout and painting run; from one reading of /proc. */
function cpuTicks(host) {
  const processes = groupProcesses(host);
  const page = processes.find((p) => p.name.startsWith("WebKitWebProces"));
  return {
    group: processes.reduce((sum, p) => sum + p.ticks, 0),
    page: page ? statTicks(readFileSync(`/proc/${page.pid}/task/${page.pid}/stat`, "utf8")).ticks : 0,
  };
}

const prelude = `const until = async (test) => { while (!(await test())) await new Promise((r) => setTimeout(r, 50)); };
  const button = (text) => [...document.querySelectorAll("button")].find((b) => b.textContent.trim().endsWith(text));`;

// Page scripts. Each ends by reporting "ready" once what is measured is on screen.
const enterWorkspace = `
  await until(() => document.querySelector(".start-screen"));
  button("Brevolan").click();
  await until(() => document.querySelector(".save-indicator")?.textContent.startsWith("Automatisch"));`;

const bareClock = `
  document.body.innerHTML = '<div style="height:100vh;overflow:auto;font-family:monospace"><div style="height:200vh;padding:20px"><strong style="font-size:31px"></strong></div></div>';
  const clock = document.querySelector("strong");
  const tick = () => (clock.textContent = new Date().toLocaleTimeString("de-DE"));
  tick();
  setInterval(tick, 1000);`;

// The field is focused by the page; once reported, the text is typed into the window in
// bursts, and after each the page reports when its last key is in the field and drawn.
const typingInto = (findField) => `${prelude}
  const field = await (async () => { ${findField} })();
  field.focus();
  field.setSelectionRange(field.value.length, field.value.length);
  const start = field.value;
  let first = 0;
  field.addEventListener("keydown", (event) => event.key.length === 1 && (first ||= performance.now()));
  await new Promise((r) => setTimeout(r, 1000));
  report({ step: "ready" });
  for (let burst = 0; burst <= cfg.bursts; burst++) {
    const whole = start + cfg.typed.repeat(burst + 1);
    await new Promise((resolve) => field.addEventListener("input", function landed() {
      if (field.value !== whole) return;
      field.removeEventListener("input", landed);
      requestAnimationFrame(() => setTimeout(resolve, 0));
    }));
    report({ step: "typed-" + burst, ms: performance.now() - first });
    first = 0;
  }
  const lone = [];
  let down = 0;
  field.addEventListener("keydown", (event) => event.key.length === 1 && (down = performance.now()));
  field.addEventListener("input", () => {
    const at = down;
    requestAnimationFrame(() => setTimeout(() => lone.push(performance.now() - at), 0));
  });
  const whole = field.value + cfg.lone;
  report({ step: "lone-ready" });
  await until(() => field.value === whole && lone.length === cfg.lone.length);
  report({ step: "lone", ms: lone });`;

const structureManager = typingInto(`${enterWorkspace}
  const request = (r) => new Promise((resolve, reject) => { r.onsuccess = () => resolve(r.result); r.onerror = () => reject(r.error); });
  const db = await request(indexedDB.open("brevolan-daten"));
  const record = await request(db.transaction("arbeitsstaende").objectStore("arbeitsstaende").get("aktueller-arbeitsstand"));
  db.close();
  const file = new File([JSON.stringify({ ...record, watchPool: cfg.pool, activeWatchIds: cfg.pool.map((s) => s.id), structureEditorStationId: cfg.pool[0].id })], "k.brevlo.json", { type: "application/json" });
  const input = document.querySelector('input[aria-label="Sicherungsdatei wählen"]');
  const files = new DataTransfer();
  files.items.add(file);
  input.files = files.files;
  input.dispatchEvent(new Event("change", { bubbles: true }));
  await until(() => document.querySelectorAll(".tree-label").length > 15);
  document.querySelector('[title="Startseite"]').click();
  await until(() => button("Strukturverwaltung"));
  button("Strukturverwaltung").click();
  await until(() => document.querySelectorAll(".structure-modal .vehicle-editor").length === 5);
  return [...document.querySelectorAll(".structure-modal label")].find((l) => l.textContent.trim().startsWith("Name der Wache")).querySelector("input");`);

const bareField = typingInto(`
  await until(() => document.querySelector(".start-card"));
  const field = document.createElement("input");
  field.style.cssText = "display:block;margin-top:12px;padding:6px;border:1px solid #d8ded9;color:#19231e;background:#fff";
  document.querySelector(".start-card").append(field);
  return field;`);

/** Starts `exe` with `body` and gives the process group's CPU over 10 s, after the drawing has settled. */
async function idleCpu(exe, body) {
  const host = startProbe(exe, makeHome("drawing"), { body: `${body}\n report({ step: "ready" });` });
  try {
    await host.next("ready", 60_000);
    await sleep(settleMs);
    const before = cpuTicks(host).group;
    await sleep(idleMs);
    return ((cpuTicks(host).group - before) * 1000) / idleMs;
  } finally {
    await host.stop();
  }
}

const typed = " Neustadt Nord Feuerwache";
// WebKit's overlay scrollbars fade in for 1 s, stay 2 s and fade out for 1 s.
const scrollbarsFadedMs = 4500;
const bursts = 3;
const lone = "Brandschutzbereich2";
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/**
 * Types bursts into the field the page has focused; gives the medians of the bursts' ms until
 * the last key is drawn, and of their process group's CPU ms, per key.
 */
async function keystroke(exe, body) {
  const pool = largeWatchPool(3).map((station) => ({ ...station, vehicles: station.vehicles.slice(0, 5) }));
  const host = startProbe(exe, makeHome("drawing"), { body, cfg: { typed, bursts, pool, lone } });
  try {
    await host.next("ready", 60_000);
    const window = execFileSync("xdotool", ["search", "--name", "^Brevolan$"], { encoding: "utf8" }).trim().split("\n")[0];
    execFileSync("xdotool", ["windowfocus", "--sync", window]);
    await sleep(500);
    execFileSync("xdotool", ["key", "Shift_L"]);
    await sleep(scrollbarsFadedMs);
    execFileSync("xdotool", ["type", "--delay", "2", "--", typed]);
    await host.next("typed-0", 60_000);
    await sleep(1000);
    const ms = [];
    const cpu = [];
    const main = [];
    for (let burst = 1; burst <= bursts; burst++) {
      const before = cpuTicks(host);
      execFileSync("xdotool", ["type", "--delay", "2", "--", typed]);
      ms.push((await host.next(`typed-${burst}`, 60_000)).ms / typed.length);
      const after = cpuTicks(host);
      cpu.push(((after.group - before.group) * 10) / typed.length);
      main.push(((after.page - before.page) * 10) / typed.length);
      await sleep(1000);
    }
    await host.next("lone-ready", 10_000);
    execFileSync("xdotool", ["type", "--delay", "150", "--", lone]);
    return { ms: median(ms), cpu: median(cpu), main: median(main), lone: median((await host.next("lone", 30_000)).ms) };
  } finally {
    await host.stop();
  }
}

const runs = Number(options.runs);
const results = builds.map(() => []);
for (let run = 0; run < runs; run++) {
  for (const [i, build] of builds.entries()) {
    const load = loadavg()[0];
    const idle = await idleCpu(build.app, prelude + enterWorkspace);
    const bare = await idleCpu(build.bare, bareClock);
    const manager = await keystroke(build.app, structureManager);
    const field = await keystroke(build.app, bareField);
    results[i].push({ load, idle, bare, manager, field });
    const f = (v) => v.toFixed(1);
    console.log(
      `run ${run + 1} ${build.name.padEnd(8)} load ${f(load).padStart(4)}` +
        ` | idle: workspace ${f(idle).padStart(5)} %, bare clock ${f(bare).padStart(5)} %, ratio ${f(idle / bare).padStart(5)}` +
        ` | key: manager ${f(manager.ms).padStart(5)} ms (${f(manager.cpu)} ms CPU, page ${f(manager.main)} ms), bare field ${f(field.ms).padStart(5)} ms (${f(field.cpu)} ms CPU, page ${f(field.main)} ms), ratio ${f(manager.ms / field.ms)}, page ${f(manager.main / field.main)}` +
        ` | lone key: manager ${f(manager.lone)} ms, bare field ${f(field.lone)} ms, ratio ${f(manager.lone / field.lone)}`,
    );
  }
}
console.log(`\nmedians over ${runs} runs (load now ${loadavg()[0].toFixed(1)}):`);
for (const [i, build] of builds.entries()) {
  const r = results[i];
  const m = (pick) => median(r.map(pick)).toFixed(1);
  console.log(
    `  ${build.name.padEnd(8)} idle workspace ${m((x) => x.idle)} %, bare clock ${m((x) => x.bare)} %, ratio ${m((x) => x.idle / x.bare)}` +
      ` | key in the manager ${m((x) => x.manager.ms)} ms (${m((x) => x.manager.cpu)} ms CPU, page ${m((x) => x.manager.main)} ms), bare field ${m((x) => x.field.ms)} ms (${m((x) => x.field.cpu)} ms CPU, page ${m((x) => x.field.main)} ms), ratio ${m((x) => x.manager.ms / x.field.ms)}, page ${m((x) => x.manager.main / x.field.main)}` +
      ` | lone key in the manager ${m((x) => x.manager.lone)} ms, bare field ${m((x) => x.field.lone)} ms, ratio ${m((x) => x.manager.lone / x.field.lone)}`,
  );
}
