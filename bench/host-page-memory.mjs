// Where the page process's memory goes while the real Linux window takes ordinary SVG maps
// (GIS exports of MAPS MB, "10,15", chosen in turn in one session): the page reports each step of the intake (file read, data
// URL made, picture handed to the renderer's worker, raster back, object URL, picture decoded,
// work state stored, worker ended), and the process's resident and proportional
// size is sampled every 50 ms beside them. Prints, per step, the size when it came and the
// largest size since the step before, and at the peak the largest mappings of the process.
// Needs the interface's test build (`make host`); another build's probe may be given on the
// command line.
import { existsSync, readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { gisExport } from "../tests/e2e/svg-pictures.mjs";
import { makeHome, pageProcesses, runUnderDisplay, startProbe } from "./_host.mjs";

const probe = process.argv.slice(2).find((a) => !a.startsWith("--")) ??
  fileURLToPath(new URL("../build/tests/host/brevolan_probe_app", import.meta.url));
if (!existsSync(probe)) {
  console.log(`skipped: no test build of the host with the interface at ${probe} (make host)`);
  process.exit(0);
}
const sizes = (process.env.MAPS ?? "10,15").split(",").map(Number);

function sizeMiB(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, "m").exec(rollup)?.[1] ?? 0) / 1024;
    return { rss: field("Rss"), pss: field("Pss"), anon: field("Anonymous") };
  } catch {
    return { rss: NaN, pss: NaN, anon: NaN };
  }
}

/** The largest mappings by resident size, with their address range's size. */
function largestMappings(pid, count = 8) {
  const text = readFileSync(`/proc/${pid}/smaps`, "utf8");
  const maps = [];
  let current;
  for (const line of text.split("\n")) {
    const head = /^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (head) {
      current = { mib: (parseInt(head[2], 16) - parseInt(head[1], 16)) / 2 ** 20, name: head[3] || "[anon]", rss: 0 };
      maps.push(current);
    } else if (current && line.startsWith("Rss:")) current.rss = Number(line.split(/\s+/)[1]) / 1024;
  }
  return maps.sort((a, b) => b.rss - a.rss).slice(0, count).map((m) => `${Math.round(m.rss)} MiB of ${Math.round(m.mib)} MiB ${m.name}`);
}

const body = `
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
  const step = (name, extra = {}) => report({ step: "trace", name, at: Date.now(), ...extra });
  // Each step of the intake told as it happens.
  const readOf = FileReader.prototype.readAsArrayBuffer;
  FileReader.prototype.readAsArrayBuffer = function (blob) { this.addEventListener("load", () => step("file read", { bytes: blob.size })); return readOf.call(this, blob); };
  const postOf = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (message, ...rest) {
    if (message && message.svg) step("handed to the worker", { bytes: message.svg.byteLength });
    return postOf.call(this, message, ...rest);
  };
  const handler = Object.getOwnPropertyDescriptor(Worker.prototype, "onmessage");
  Object.defineProperty(Worker.prototype, "onmessage", { set(f) { handler.set.call(this, (event) => { if (event.data && event.data.kind) step("worker answered", { kind: event.data.kind, png: event.data.png ? event.data.png.byteLength : 0, retire: Boolean(event.data.retire) }); return f(event); }); }, get() { return handler.get.call(this); } });
  const terminateOf = Worker.prototype.terminate;
  Worker.prototype.terminate = function () { step("worker ended"); return terminateOf.call(this); };
  const urlOf = URL.createObjectURL;
  URL.createObjectURL = (blob) => { if (blob.size > 1e6) step("object URL", { bytes: blob.size }); return urlOf(blob); };
  const putOf = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) { const size = value instanceof Blob ? value.size : value && value.mapImage instanceof Blob ? value.mapImage.size : 0; if (size > 1e6) step("database write", { store: this.name, bytes: size }); return putOf.call(this, value, key); };
  const setOf = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) { if (String(value).length > 1e6) step("local storage", { key, bytes: String(value).length }); return setOf.call(this, key, value); };
  const workers = [];
  const WorkerOf = window.Worker;
  window.Worker = function (...args) { const worker = new WorkerOf(...args); workers.push(worker); return worker; };
  window.Worker.prototype = WorkerOf.prototype;
  // The fixture's bytes from its base64, without a list of its characters.
  const fileOf = (base64, name) => { const text = atob(base64); const bytes = new Uint8Array(text.length); for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i); return new File([bytes], name, { type: "image/svg+xml" }); };
  await until(() => document.querySelector(".start-screen"));
  await new Promise((r) => setTimeout(r, 1000));
  step("start screen");
  for (const [index, name] of cfg.names.entries()) {
    const file = fileOf(cfg.maps[index], name);
    cfg.maps[index] = null;
    step("fixture made", { name });
    const input = document.querySelector('input[aria-label="Karte wählen"]');
    const files = new DataTransfer();
    files.items.add(file);
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
    step("chosen");
    await until(() => document.querySelector(".imported-map-image")?.complete);
    await document.querySelector(".imported-map-image").decode();
    step("map shown");
    [...document.querySelectorAll(".map-settings-modal button")].find((b) => b.textContent === "×").click();
    await until(() => /^Automatisch gespeichert/.test(document.querySelector(".save-indicator")?.textContent ?? ""));
    step("saved");
    if (cfg.endWorker) for (const worker of workers.splice(0)) worker.terminate();
    await new Promise((r) => setTimeout(r, 5000));
    step("5 s later");
    document.querySelector('[title="Startseite"]').click();
    await until(() => document.querySelector(".start-screen"));
  }
  await new Promise((r) => setTimeout(r, 5000));
  step("5 s later");
  report({ step: "done" });`;

runUnderDisplay();
{
  const maps = sizes.map((megabytes) => gisExport(megabytes));
  const names = sizes.map((megabytes, i) => `gis-${megabytes}mb-${i}.svg`);
  const host = startProbe(probe, makeHome("page-memory"), { body, cfg: { maps: maps.map((b) => b.toString("base64")), names, endWorker: Boolean(process.env.END_WORKER) } });
  const megabytes = sizes.join(", ");
  const bytes = { length: maps.reduce((sum, b) => sum + b.length, 0) };
  const samples = [];
  let peak = { rss: 0 };
  let peakMappings = [];
  let done = false;
  const finished = host.next("done", 300_000).finally(() => (done = true));
  while (!done) {
    const [pid] = pageProcesses(host);
    if (pid) {
      const size = { at: Date.now(), ...sizeMiB(pid) };
      samples.push(size);
      if (size.rss > peak.rss) {
        peak = size;
        try {
          peakMappings = largestMappings(pid);
        } catch {}
      }
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  try {
    await finished;
  } catch (error) {
    console.log(`${megabytes} MB: ${error.message}`);
  }
  console.log(`gis ${megabytes} MB (${bytes.length} bytes): peak RSS ${Math.round(peak.rss)} MiB, PSS ${Math.round(peak.pss)} MiB, anonymous ${Math.round(peak.anon)} MiB`);
  let since = 0;
  for (const trace of host.reports("trace")) {
    const between = samples.filter((s) => s.at > since && s.at <= trace.at);
    const at = between.at(-1) ?? { rss: NaN };
    const most = Math.max(...between.map((s) => s.rss));
    const { step: _, at: __, name, ...extra } = trace;
    console.log(`  ${name.padEnd(22)} ${String(Math.round(at.rss)).padStart(5)} MiB (at most ${Math.round(most)} since the step before) ${Object.keys(extra).length ? JSON.stringify(extra) : ""}`);
    since = trace.at;
  }
  console.log(`  at the peak:\n    ${peakMappings.join("\n    ")}`);
  await host.stop();
}
