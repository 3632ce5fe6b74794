// The force structure with a large watch pool: 40 stations of 10 vehicles with full crews
// (about 4,000 tree nodes). Times, in Chromium against the built page, the drawing of the
// structure tree (derivation included), the opening of the structure manager, and keystrokes
// in a vehicle field while the tree is drawn behind the manager. Then, with a structure of
// everyday size (3 stations of 5 vehicles), keystrokes in the station's and a vehicle's
// fields until the frame that shows them. Wall times on a shared machine vary with its load,
// so the main thread's CPU time is given beside them.
import { loadavg } from "node:os";
import { chooseFile, openPage, readStoredRecord, startSession, waitForRecord } from "../tests/e2e/helpers.mjs";
import { largeWatchPool, nodeCountOf } from "../tests/e2e/large-pool.mjs";

const pool = largeWatchPool(40);
const everydayPool = largeWatchPool(3).map((station) => ({ ...station, vehicles: station.vehicles.slice(0, 5) }));
const nodeCount = nodeCountOf(pool);

/**
 * Clicks the start screen's button; gives the wall times until React has drawn the DOM, until
 * the next frame and until `count` elements match `selector` (what is drawn in the background),
 * and the main thread's CPU time up to then.
 */
async function timeClick(page, cdp, name, selector = "body", count = 1) {
  const cpu = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "ThreadTime").value * 1000;
  const before = await cpu();
  const times = await page.evaluate(async ([text, selector, count]) => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const button = [...document.querySelectorAll("button")].find((b) => b.textContent?.trim().endsWith(text));
    const start = performance.now();
    button.click();
    await new Promise((resolve) => queueMicrotask(resolve));
    const drawn = performance.now() - start;
    await frame();
    const painted = performance.now() - start;
    while (document.querySelectorAll(selector).length < count) await frame();
    await frame();
    return [drawn, painted, performance.now() - start];
  }, [name, selector, count]);
  return [...times, (await cpu()) - before];
}

/** Scrolls the tree to its end; gives the time until the last station's rows are drawn in a frame. */
function timeScrollToEnd(page) {
  return page.evaluate(async (last) => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const area = document.querySelector(".tree-scroll");
    const start = performance.now();
    area.scrollTop = area.scrollHeight;
    const shown = () => [...area.querySelectorAll(".tree-label")].some((label) => label.textContent === last);
    while (!shown()) await frame();
    await frame();
    return performance.now() - start;
  }, pool.at(-1).name);
}

/** Loads the pool as a saved work state with all its stations active. */
async function loadPool(page, watchPool) {
  const record = await readStoredRecord(page);
  const file = Buffer.from(JSON.stringify({ ...record, watchPool, activeWatchIds: watchPool.map((s) => s.id), structureEditorStationId: watchPool[0].id }));
  await chooseFile(page, () => page.getByRole("button", { name: "Gesicherten Arbeitsstand laden" }).click(), "gross.brevlo.json", file);
  await waitForRecord(page, (r) => r.watchPool.length === watchPool.length && r.watchPool[0].id === watchPool[0].id);
}

/**
 * Types into the field a key every 40 ms, so that each key's work ends before the next key.
 * Gives per key the main thread's CPU time from the task that dispatches its keydown
 * (handling, drawing into the DOM, the forced layout of editing) to the end of the first
 * frame after its input event (style, layout, paint): `drawn`; and the time until the next
 * key's task, with what follows the frame (key release, form filling, idle work): `whole`.
 */
async function timeKeystrokes(page, cdp, field, typed) {
  await field.click();
  await page.keyboard.press("End");
  await page.waitForTimeout(300);
  const events = [];
  const collect = ({ value }) => events.push(...value);
  cdp.on("Tracing.dataCollected", collect);
  const complete = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
  await cdp.send("Tracing.start", { traceConfig: { includedCategories: ["toplevel", "devtools.timeline"] }, transferMode: "ReportEvents" });
  const before = await field.inputValue();
  await page.keyboard.type(typed, { delay: 40 });
  await page.waitForTimeout(300);
  await cdp.send("Tracing.end");
  await complete;
  cdp.off("Tracing.dataCollected", collect);
  if ((await field.inputValue()) !== before + typed) throw new Error("the keystrokes did not arrive");
  // The page's main thread: the one that dispatched the keys.
  const dispatchOf = (type) => (e) => e.name === "EventDispatch" && e.args?.data?.type === type;
  const main = events.find(dispatchOf("keydown"));
  const onMain = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === "X" && e.dur > 0).sort((x, y) => x.ts - y.ts);
  // The thread's outermost tasks with the CPU time each took (µs), which a loaded machine
  // stretches less than their wall time.
  const tasks = [];
  for (const e of onMain) if (!tasks.length || e.ts >= tasks.at(-1).ts + tasks.at(-1).dur) tasks.push(e);
  const taskOf = (e) => tasks.findLast((task) => task.ts <= e.ts);
  const keyTasks = onMain.filter(dispatchOf("keydown")).map(taskOf);
  const inputTasks = onMain.filter(dispatchOf("input")).map(taskOf);
  const frames = [...new Set(onMain.filter((e) => e.name === "Paint" || e.name === "Layerize").map(taskOf))];
  const busyIn = (from, to) => tasks.filter((e) => e.ts >= from && e.ts < to).reduce((sum, e) => sum + (e.tdur ?? e.dur), 0) / 1000;
  return keyTasks.map((task, i) => {
    const next = keyTasks[i + 1]?.ts ?? task.ts + 40_000;
    const input = inputTasks.find((t) => t.ts >= task.ts && t.ts < next) ?? task;
    const frame = frames.find((f) => f.ts > input.ts && f.ts < next);
    return { drawn: frame ? busyIn(task.ts, frame.ts + frame.dur) : NaN, whole: busyIn(task.ts, next) };
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (values) => `median ${median(values).toFixed(1)} (${values.map((v) => v.toFixed(0)).join(", ")})`;

// A built page other than this tree's dist/ may be named on the command line, to compare builds.
const session = await startSession(process.argv[2]);
try {
  const { page } = await openPage(session);
  await waitForRecord(page);
  await loadPool(page, pool);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const cpu = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "ThreadTime").value * 1000;

  const tree = [];
  const manager = [];
  const scrolls = [];
  // A fresh page before each measure, so that the tree is derived anew from the loaded pool
  // and nothing of the workspace has been laid out before.
  const freshPage = async () => {
    const { savedAt } = await readStoredRecord(page);
    await page.reload();
    await waitForRecord(page, (r) => r.savedAt !== savedAt);
    await page.waitForTimeout(200);
  };
  for (let run = 0; run < 7; run++) {
    await freshPage();
    tree.push(await timeClick(page, cdp, "Brevolan"));
    scrolls.push(await timeScrollToEnd(page));
    await freshPage();
    manager.push(await timeClick(page, cdp, "Strukturverwaltung", ".structure-modal .vehicle-editor", 10));
  }
  console.log(`watch pool: ${pool.length} stations, ${nodeCount} tree nodes, all active; machine load ${loadavg()[0].toFixed(1)}`);
  const report = (what, runs) => {
    console.log(what);
    console.log(`  DOM drawn             ${fmt(runs.map((t) => t[0]))} ms`);
    console.log(`  next frame            ${fmt(runs.map((t) => t[1]))} ms`);
    console.log(`  all drawn             ${fmt(runs.map((t) => t[2]))} ms`);
    console.log(`  main-thread CPU to it ${fmt(runs.map((t) => t[3]))} ms`);
  };
  report("enter the workspace (derive the tree, draw the tree panel):", tree);
  console.log(`scroll the tree to its end, until the last station is drawn: ${fmt(scrolls)} ms`);
  report("open the structure manager from the start screen of a fresh page (workspace and tree behind it):", manager);

  // Keystrokes in a vehicle field: each replaces the pool, derives the tree again and redraws.
  await page.evaluate(() => {
    window.__keys = [];
    let start = 0;
    document.addEventListener("keydown", () => (start = performance.now()), true);
    // A character typed without a key event of its own (as "ü" here) is not counted.
    document.addEventListener("input", () =>
      queueMicrotask(() => {
        if (start) window.__keys.push(performance.now() - start);
        start = 0;
      }),
    );
    window.__events = [];
    new PerformanceObserver((list) => {
      // Durations come in steps of 8 ms; the observer gives those of 16 ms and more.
      for (const entry of list.getEntries()) if (entry.name === "keydown" && entry.duration > 16) window.__events.push(entry.duration);
    }).observe({ type: "event", durationThreshold: 16 });
  });
  const field = page.locator(".vehicle-editor").first().getByLabel("Funkrufname");
  await field.click();
  const typed = " Nord-Süd-Ost";
  await page.keyboard.type(typed, { delay: 40 });
  await page.waitForTimeout(300);
  if ((await field.inputValue()) !== `Florian 1/1${typed}`) throw new Error("the keystrokes did not arrive");
  const keys = await page.evaluate(() => window.__keys);
  const slow = await page.evaluate(() => window.__events);
  console.log(`keystroke in a vehicle field, keydown to drawn DOM: ${fmt(keys)} ms`);
  console.log(`keystrokes whose next paint came later than 16 ms after the keydown: ${slow.length} of ${keys.length}${slow.length ? ` (${slow.join(", ")} ms)` : ""}`);

  // The same change made 40 times, a frame apart: the main thread's CPU per change, tree included.
  const before = await cpu();
  await field.evaluate(async (input) => {
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    for (let i = 0; i < 40; i++) {
      setValue.call(input, `${input.value}${i % 10}`);
      input.dispatchEvent(new Event("input", { bubbles: true }));
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    }
  });
  console.log(`a change of a vehicle field, main-thread CPU per change (background tree update included): ${(((await cpu()) - before) / 40).toFixed(1)} ms`);

  // An everyday structure, all of it active: the tree behind the manager follows every key.
  await freshPage();
  await loadPool(page, everydayPool);
  await freshPage();
  await page.getByRole("button", { name: "Strukturverwaltung" }).click();
  await page.locator(".structure-modal .vehicle-editor").nth(4).waitFor();
  await page.waitForTimeout(300);
  console.log(`everyday structure: ${everydayPool.length} stations, ${everydayPool.reduce((n, s) => n + s.vehicles.length, 0)} vehicles, all active; machine load ${loadavg()[0].toFixed(1)}`);
  const fields = [
    ["station name", page.getByLabel("Name der Wache")],
    ["organisation", page.getByLabel("Organisation")],
    ["call sign of the 2nd vehicle", page.locator(".vehicle-editor").nth(1).getByLabel("Funkrufname")],
  ];
  const all = [];
  for (const [name, locator] of fields) {
    const keys = await timeKeystrokes(page, cdp, locator, " Neustadt Nord Feuerwache");
    all.push(...keys);
    console.log(`  keystroke in the ${name}, main-thread time until its frame is drawn: ${fmt(keys.map((k) => k.drawn).filter((ms) => !Number.isNaN(ms)))} ms`);
    console.log(`  keystroke in the ${name}, main-thread time until the next key: ${fmt(keys.map((k) => k.whole))} ms`);
  }
  // A key whose frame the trace missed (rare) counts only for the whole keystroke.
  const drawn = all.map((k) => k.drawn).filter((ms) => !Number.isNaN(ms));
  console.log(`  keystroke, all fields, over ${all.length} keys: main-thread time until its frame is drawn, median ${median(drawn).toFixed(1)} ms (${drawn.length} keys); until the next key, median ${median(all.map((k) => k.whole)).toFixed(1)} ms`);
} finally {
  await session.close();
}
