// Frame times of the situation map with 500 units and 300 elements (100 of them drawn areas):
// panning, wheel-zooming (a long turn, and single steps with the redraw once the wheel rests),
// placing one more unit and one autosave, in the built page in Chromium.
// Run `npx vite build` first; `npm run bench:map` prints the figures of dist/.
// Builds side by side: `npm run bench:map -- --runs 4 [--map] name=folder …` measures each
// built folder in turn, run after run, and ends with the figures of every build beside each
// other; --map draws the situation over a map picture with its metric grid.
import { existsSync } from "node:fs";
import { cpus, loadavg } from "node:os";
import { resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { chooseFile, enterWorkspace, openPage, startSession } from "../tests/e2e/helpers.mjs";

const { values: options, positionals } = parseArgs({ allowPositionals: true, options: { runs: { type: "string", default: "1" }, map: { type: "boolean", default: false } } });
const builds = positionals.length
  ? positionals.map((arg) => {
      const [name, folder] = arg.includes("=") ? arg.split("=") : [arg, arg];
      return { name, root: resolve(folder) };
    })
  : [{ name: "dist", root: fileURLToPath(new URL("../dist", import.meta.url)) }];
for (const { root } of builds) {
  if (!existsSync(`${root}/index.html`)) {
    console.error(`${root}/index.html fehlt: zuerst \`npx vite build\` ausführen`);
    process.exit(1);
  }
}

const frames = Number(process.env.BENCH_FRAMES ?? 240);

// A seeded random sequence, so every run draws the same situation.
let seed = 7;
const random = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);

/** 20 stations of 5 vehicles with 4 crew nodes each: 520 units, the first 500 of them placed. */
function situation(width, height) {
  const watchPool = Array.from({ length: 20 }, (_, s) => ({
    id: `wache-b${s}`,
    name: `Wache ${s}`,
    organization: "Feuerwehr",
    address: "",
    vehicles: Array.from({ length: 5 }, (_, v) => ({
      id: `fahrzeug-b${s}-${v}`,
      callSign: `Florian ${s}-${v}`,
      type: "Löschfahrzeug",
      crew: "1/8",
      equipment: "",
      structure: Array.from({ length: 4 }, (_, n) => ({ id: `trupp-b${s}-${v}-${n}`, name: `Trupp ${s}-${v}-${n}`, kind: "trupp", children: [] })),
    })),
  }));
  const units = watchPool.flatMap((station) => [
    [station.id, station.name],
    ...station.vehicles.flatMap((vehicle) => [[vehicle.id, vehicle.callSign], ...vehicle.structure.map((node) => [node.id, node.name])]),
  ]);
  const ids = units.map(([id]) => id);
  const anywhere = () => ({ x: 40 + random() * (width - 80), y: 40 + random() * (height - 80) });
  const markers = ids.slice(0, 500).map((id) => ({ id, ...anywhere() }));
  const points = ["schaden-vku", "schaden-brand-klein", "massnahme-brandschutz", "massnahme-rettung"];
  const areas = ["schaden-oelspur", "massnahme-absperren"];
  const scenarioPlacements = [
    ...Array.from({ length: 200 }, (_, i) => ({ id: `lageelement-b${i}`, itemId: points[i % points.length], ...anywhere() })),
    ...Array.from({ length: 100 }, (_, i) => {
      const centre = anywhere();
      const outline = Array.from({ length: 16 }, (_, k) => ({ x: centre.x + Math.cos(k / 2.5) * 40, y: centre.y + Math.sin(k / 2.5) * 25 }));
      return { id: `lageflaeche-b${i}`, itemId: areas[i % 2], x: centre.x, y: centre.y, points: outline };
    }),
  ];
  return { format: "brevolan-lagebild", version: 1, watchPool, activeWatchIds: watchPool.map((station) => station.id), markers, scenarioPlacements, unplaced: units.slice(500).map(([, label]) => label) };
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { n: values.length, median: at(0.5), p95: at(0.95), max: sorted[sorted.length - 1] };
}

/**
 * CPU time per frame of the renderer's main thread and of the raster workers, from a trace,
 * and the main thread's self time per trace event name (with BENCH_PROFILE=1 printed as a profile).
 */
async function cpuPerFrame(session, page, run, frames) {
  // The profile's finer categories cost time of their own, so the plain run leaves them out.
  const finer = process.env.BENCH_PROFILE ? ["blink", "cc"] : [];
  await session.browser.startTracing(page, { categories: ["toplevel", "devtools.timeline", "disabled-by-default-devtools.timeline", ...finer] });
  const result = await run();
  const trace = JSON.parse((await session.browser.stopTracing()).toString());
  const events = trace.traceEvents ?? trace;
  const names = {};
  for (const event of events) if (event.name === "thread_name") names[`${event.pid}:${event.tid}`] = event.args.name;
  const perThread = {};
  for (const event of events) if (event.ph === "X" && event.dur) (perThread[`${event.pid}:${event.tid}`] ??= []).push(event);
  const cpu = { main: 0, raster: 0 };
  const self = { main: {}, raster: {} };
  for (const [key, list] of Object.entries(perThread)) {
    const group = names[key] === "CrRendererMain" ? "main" : names[key]?.startsWith("ThreadPoolForegroundWorker") ? "raster" : undefined;
    if (!group) continue;
    list.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    let end = -1;
    const stack = [];
    for (const event of list) {
      const time = (event.tdur ?? event.dur) / 1000;
      if (event.ts >= end) {
        end = event.ts + event.dur;
        cpu[group] += time;
      }
      // Self time: an event's time less that of the events nested in it.
      while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= event.ts) stack.pop();
      const parent = stack[stack.length - 1];
      if (parent) self[group][parent.name] = (self[group][parent.name] ?? 0) - time;
      self[group][event.name] = (self[group][event.name] ?? 0) + time;
      stack.push(event);
    }
  }
  return { result, main: cpu.main / frames, raster: cpu.raster / frames, self, frames };
}

/** The largest self times per frame, for the profile of what a frame spends. */
function printProfile(name, { self, frames }) {
  for (const group of ["main", "raster"]) {
    const top = Object.entries(self[group])
      .filter(([, ms]) => ms / frames >= 0.05)
      .sort((a, b) => b[1] - a[1])
      .slice(0, 14)
      .map(([event, ms]) => `${event} ${(ms / frames).toFixed(2)}`);
    console.log(`  ${name} ${group} self ms/frame: ${top.join(", ")}`);
  }
}

const print = (name, values) => {
  const s = summary(values);
  console.log(`${name.padEnd(44)} n=${String(s.n).padStart(3)}  median ${s.median.toFixed(2).padStart(7)} ms  p95 ${s.p95.toFixed(2).padStart(7)} ms  max ${s.max.toFixed(2).padStart(7)} ms`);
};

// In the page: one input event per frame. Chromium hands mouse moves and wheel events to the
// page at the start of a frame, before its animation-frame callbacks, so the event is sent from
// such a callback; the work is the time from the event until that frame is drawn (handlers,
// rendering, style, layout, paint), the interval the time between two drawn frames. (Sent just
// after a frame instead, the event would also wait for the next one: an event without any
// handler then measures one whole frame interval, about 16.7 ms.)
function driveFrames({ kind, frames }) {
  const viewport = document.querySelector(".map-viewport");
  const box = viewport.getBoundingClientRect();
  const x = box.left + box.width / 2;
  const y = box.top + box.height / 2;
  const inNextFrame = (send) =>
    new Promise((resolve) =>
      requestAnimationFrame(() => {
        const start = performance.now();
        send();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve({ start, drawn: performance.now() });
        channel.port2.postMessage(0);
      }),
    );
  return (async () => {
    const work = [];
    const intervals = [];
    if (kind === "pan") viewport.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button: 0, clientX: x, clientY: y }));
    let last;
    for (let i = 0; i < frames; i += 1) {
      const { start, drawn } = await inNextFrame(() => {
        if (kind === "pan") {
          viewport.dispatchEvent(new MouseEvent("mousemove", { bubbles: true, clientX: x + Math.sin(i / 12) * 200, clientY: y + Math.cos(i / 12) * 120 }));
        } else {
          viewport.dispatchEvent(new WheelEvent("wheel", { bubbles: true, cancelable: true, deltaY: i % 26 < 13 ? -100 : 100, clientX: x, clientY: y }));
        }
      });
      work.push(drawn - start);
      if (last !== undefined) intervals.push(drawn - last);
      last = drawn;
    }
    if (kind === "pan") viewport.dispatchEvent(new MouseEvent("mouseup", { bubbles: true, button: 0, clientX: x, clientY: y }));
    return { work, intervals };
  })();
}

// In the page: single wheel steps, each sent at the start of a frame as in driveFrames, and
// after each the redraw of markers and outlines once the wheel rests: the time from that
// redraw's start (the viewport losing its class "wheel-turning") until its frame is drawn.
function singleSteps({ steps }) {
  const viewport = document.querySelector(".map-viewport");
  const box = viewport.getBoundingClientRect();
  const drawn = () =>
    new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve(performance.now());
      channel.port2.postMessage(0);
    });
  return (async () => {
    const work = [];
    const redraws = [];
    for (let i = 0; i < steps; i += 1) {
      const rested = new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          if (viewport.classList.contains("wheel-turning")) return;
          observer.disconnect();
          resolve(performance.now());
        });
        observer.observe(viewport, { attributes: true, attributeFilter: ["class"] });
      });
      work.push(
        await new Promise((resolve) =>
          requestAnimationFrame(() => {
            const start = performance.now();
            viewport.dispatchEvent(new WheelEvent("wheel", { bubbles: true, cancelable: true, deltaY: i % 10 < 5 ? -100 : 100, clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 }));
            void drawn().then((end) => resolve(end - start));
          }),
        ),
      );
      const start = await rested;
      redraws.push((await new Promise((resolve) => requestAnimationFrame(() => resolve(drawn())))) - start);
    }
    return { work, redraws };
  })();
}

function placeUnits(labels) {
  const viewport = document.querySelector(".map-viewport");
  const box = viewport.getBoundingClientRect();
  const afterFrame = () =>
    new Promise((resolve) =>
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now());
        channel.port2.postMessage(0);
      }),
    );
  return (async () => {
    const times = [];
    for (const [index, label] of labels.entries()) {
      // The tree draws only the rows around its view: scroll it, as a user would, until the row is there.
      const area = document.querySelector(".tree-scroll");
      const find = () => [...area.querySelectorAll(".tree-row")].find((element) => element.querySelector(".tree-label")?.textContent === label);
      for (let top = 0; !find() && top <= area.scrollHeight; top += area.clientHeight / 2) {
        area.scrollTop = top;
        await afterFrame();
      }
      find().click();
      await afterFrame();
      const start = performance.now();
      const at = { bubbles: true, button: 0, clientX: box.left + 300 + index * 20, clientY: box.top + 300 };
      viewport.dispatchEvent(new MouseEvent("mousedown", at));
      viewport.dispatchEvent(new MouseEvent("mouseup", at));
      viewport.dispatchEvent(new MouseEvent("click", at));
      times.push((await afterFrame()) - start);
    }
    return times;
  })();
}

/** A plain map picture of 1000 × 750 px, made in the page, inserted from the start screen; its settings dialog closed. */
async function insertPlainMap(page) {
  const png = await page.evaluate(async () => {
    const canvas = Object.assign(document.createElement("canvas"), { width: 1000, height: 750 });
    const context = canvas.getContext("2d");
    context.fillStyle = "#cfe3f7";
    context.fillRect(0, 0, 1000, 750);
    return canvas.toDataURL("image/png").split(",")[1];
  });
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.getByRole("button", { name: "Karte einfügen" }).click()]);
  await chooser.setFiles({ name: "plan.png", mimeType: "image/png", buffer: Buffer.from(png, "base64") });
  await page.locator(".map-settings-modal").waitFor();
  await page.locator(".map-settings-modal").getByRole("button", { name: "Schließen" }).click();
}

/** One run of every figure against one build: the figures by name, each a list of times in ms. */
async function measure(build, run) {
  const session = await startSession(build.root);
  const figures = {};
  const record = (name, values) => {
    figures[name] = values;
    print(`${name}`, values);
  };
  try {
    const { page } = await openPage(session);
    if (options.map) await insertPlainMap(page);
    else await enterWorkspace(page);
    const box = await page.locator(".map-viewport").boundingBox();
    seed = 7;
    const file = situation(box.width, box.height);
    const { unplaced, ...lagebild } = file;
    await chooseFile(page, () => page.getByRole("button", { name: "⇧ Lagebild" }).click(), "bench.lagebild.json", Buffer.from(JSON.stringify(lagebild)));
    await page.waitForFunction(() => document.querySelectorAll(".map-marker").length === 500 && document.querySelectorAll(".scenario-marker").length === 300);
    // Let the first autosave after the import pass.
    await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent?.startsWith("Automatisch gespeichert"), null, { timeout: 20000 });
    console.log(`\n${build.name} (${build.root}), run ${run}: Chromium, viewport ${box.width} × ${box.height} px, 500 units, 300 elements (100 areas of 16 points)${options.map ? " over a map with its metric grid" : ""}, ${frames} frames per run`);
    console.log(`load average ${loadavg().map((load) => load.toFixed(1)).join(" ")} on ${cpus().length} cores`);

    for (const kind of ["pan", "wheel"]) {
      const traced = await cpuPerFrame(session, page, () => page.evaluate(driveFrames, { kind, frames }), frames);
      const { result, main, raster } = traced;
      const name = kind === "pan" ? "pan" : "wheel zoom";
      record(`${name}: event to drawn frame`, result.work);
      print(`${name}: interval between frames`, result.intervals);
      console.log(`${`${name}: CPU per frame`.padEnd(44)} main thread ${main.toFixed(2)} ms, raster workers ${raster.toFixed(2)} ms`);
      Object.assign(figures, { [`${name}: main thread per frame`]: [main], [`${name}: raster workers per frame`]: [raster] });
      if (process.env.BENCH_PROFILE) printProfile(name, traced);
    }

    const single = await page.evaluate(singleSteps, { steps: 20 });
    record("single wheel steps: event to drawn frame", single.work);
    record("single wheel steps: redraw once the wheel rests", single.redraws);

    await page.getByRole("button", { name: "Zentrieren" }).click();
    // Traced only for the profile, so that the plain figure carries no cost of tracing.
    const placing = () => page.evaluate(placeUnits, unplaced);
    const placed = process.env.BENCH_PROFILE ? await cpuPerFrame(session, page, placing, unplaced.length) : { result: await placing() };
    record("placing one more unit: click to drawn frame", placed.result);
    if (process.env.BENCH_PROFILE) printProfile("placing", placed);

    // One autosave: from the pending text to the saved text, less the 650 ms pause.
    await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent?.startsWith("Automatisch gespeichert"), null, { timeout: 20000 });
    const saves = [];
    for (let i = 0; i < 5; i += 1) {
      const ms = await page.evaluate(
        () =>
          new Promise((resolve) => {
            const indicator = document.querySelector(".save-indicator");
            let pendingAt = 0;
            const observer = new MutationObserver(() => {
              const text = indicator.textContent ?? "";
              if (text.startsWith("Änderungen")) pendingAt = performance.now();
              else if (pendingAt && text.startsWith("Automatisch gespeichert")) {
                observer.disconnect();
                resolve(performance.now() - pendingAt - 650);
              }
            });
            observer.observe(indicator, { childList: true, characterData: true, subtree: true });
            document.querySelector(".toolbar button:nth-child(3)").click();
          }),
      );
      saves.push(ms);
    }
    record("one autosave (database write after the pause)", saves);
  } finally {
    await session.close();
  }
  return figures;
}

// Builds alternate run by run, each run beginning with the next build, so that a change in the
// machine's load falls on all of them alike.
const runs = Number(options.runs);
const measured = builds.map(() => []);
for (let run = 1; run <= runs; run += 1) {
  for (let turn = 0; turn < builds.length; turn += 1) {
    const index = (run - 1 + turn) % builds.length;
    measured[index].push(await measure(builds[index], run));
  }
}

if (builds.length > 1 || runs > 1) {
  const width = Math.max(...builds.map((build) => build.name.length));
  console.log(`\nSide by side, ${runs} run(s) each: per build the p95 and the median of each run, and over all its runs (CPU per frame: one figure a run)`);
  for (const figure of Object.keys(measured[0][0])) {
    console.log(`${figure}`);
    for (const [index, build] of builds.entries()) {
      const perRun = measured[index].map((figures) => summary(figures[figure]));
      const all = summary(measured[index].flatMap((figures) => figures[figure]));
      const list = (key) => perRun.map((s) => s[key].toFixed(1)).join(" ");
      console.log(`  ${build.name.padEnd(width)}  p95 ${list("p95").padEnd(28)} all ${all.p95.toFixed(1).padStart(6)}   median ${list("median").padEnd(28)} all ${all.median.toFixed(1).padStart(6)}`);
    }
  }
}
