// Cost of the 1000 ms clock tick in the built page with a large situation:
// 200 vehicles on the map (so 200 vehicle cards), 500 orders, 12 sections,
// beside the first start and a reference page that only changes one text a
// second (what the browser itself costs on this machine). Run after a build
// (`npm run bench:command` builds first). Prints the figures and ends with
// exit code 1 when a tick of the large situation costs 2 ms or more.
import { cpus, loadavg } from "node:os";
import { pathToFileURL } from "node:url";
import { chooseFile, enterWorkspace, openPage, readStoredRecord, startSession } from "../tests/e2e/helpers.mjs";

const ticks = Number(process.env.BENCH_TICKS ?? 20);
const budgetMs = 2;

/** The large situation as the keys of a backup file. */
export function situation() {
  const stations = [];
  const vehicles = [];
  for (let s = 1; s <= 10; s++) {
    const list = [];
    for (let v = 1; v <= 20; v++) {
      const id = `fz-${s}-${v}`;
      vehicles.push(id);
      list.push({
        id,
        callSign: `Florian ${s}/${v}`,
        type: "Löschfahrzeug",
        crew: "1/8",
        equipment: "",
        structure: [
          {
            id: `trupp-${s}-${v}`,
            name: "Angriffstrupp",
            kind: "trupp",
            children: [
              { id: `tf-${s}-${v}`, name: "Truppführer", kind: "funktion" },
              { id: `tm-${s}-${v}`, name: "Truppmann", kind: "mannschaft" },
            ],
          },
        ],
      });
    }
    stations.push({ id: `wache-b${s}`, name: `Wache ${s}`, organization: "Feuerwehr", address: "", vehicles: list });
  }
  const placements = Array.from({ length: 10 }, (_, i) => ({ id: `platz-${i}`, itemId: i % 2 ? "massnahme-rettung" : "schaden-vku", x: 50 + i * 40, y: 80 }));
  const sections = Array.from({ length: 12 }, (_, i) => ({ id: `ea-${i + 1}`, name: `Einsatzabschnitt ${i + 1}`, color: "#b9cf50" }));
  const commands = Array.from({ length: 500 }, (_, i) => ({
    id: `befehl-${i}`,
    ...(i % 2 ? { measureId: "massnahme-absperren" } : {}),
    assigneeId: i % 3 ? vehicles[i % 200] : `trupp-${1 + (i % 10)}-${1 + (i % 20)}`,
    ...(i % 5 === 0 ? { targetPlacementId: `platz-${(i / 5) % 10}` } : {}),
    text: `Auftrag ${i + 1}`,
    completed: i % 3 === 0,
  }));
  return {
    watchPool: stations,
    activeWatchIds: stations.map((station) => station.id),
    markers: vehicles.map((id, i) => ({ id, x: 40 + (i % 20) * 30, y: 40 + Math.floor(i / 20) * 30 })),
    scenarioPlacements: placements,
    commands,
    sections,
    assignments: Object.fromEntries(vehicles.map((id, i) => [id, `ea-${1 + (i % 12)}`])),
    incidentAssignments: Object.fromEntries(vehicles.slice(0, 50).map((id, i) => [id, i % 2 ? "incident" : "platz-0"])),
    vehicleStatuses: Object.fromEntries(vehicles.map((id, i) => [id, 1 + (i % 9)])),
    vehicleDistances: Object.fromEntries(vehicles.map((id, i) => [id, String(i / 10)])),
    vehicleTimes: {},
    kmzVehicles: vehicles.slice(0, 40),
  };
}

const round = (value) => Math.round(value * 100) / 100;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/**
 * Traces `ticks` real ticks of the idle page and gives, per tick (median), the
 * main thread's CPU time (thread time, which other load on the machine
 * inflates less than wall time) of the clock's timer task, that is the store,
 * the reactions and React's rendering, and of all the work the tick brings.
 */
async function measureTicks(page, cdp) {
  const events = [];
  const collect = (batch) => events.push(...batch.value);
  cdp.on("Tracing.dataCollected", collect);
  const complete = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
  await cdp.send("Tracing.start", { categories: "devtools.timeline,disabled-by-default-devtools.timeline,cc", transferMode: "ReportEvents" });
  await page.waitForTimeout(ticks * 1000 + 500);
  await cdp.send("Tracing.end");
  await complete;
  cdp.off("Tracing.dataCollected", collect);

  const main = events.find((event) => event.name === "thread_name" && event.args.name === "CrRendererMain");
  const onMain = events.filter((event) => event.pid === main.pid && event.tid === main.tid).sort((a, b) => a.ts - b.ts);
  // The clock's interval was installed before the trace began: it is the timer that fired once a second.
  const timerFires = onMain.filter((event) => event.name === "TimerFire" && event.ph === "X");
  const firesOf = (id) => timerFires.filter((event) => event.args.data.timerId === id);
  const clockTimer = [...new Set(timerFires.map((event) => event.args.data.timerId))].find((id) => firesOf(id).length >= ticks - 1);
  const fires = firesOf(clockTimer);
  // Every task that begins with the tick or within 300 ms after it: the timer
  // task itself, React's follow-up task and the frame that draws the change.
  const tasks = onMain.filter((event) => event.name === "RunTask" && event.ph === "X");
  const cpu = (event) => (event.tdur ?? event.dur ?? 0) / 1000;
  const perTick = fires.map((fire) => {
    const all = tasks.filter((task) => task.ts + task.dur >= fire.ts && task.ts < fire.ts + 300_000).reduce((sum, task) => sum + cpu(task), 0);
    return { script: cpu(fire), all };
  });
  return { count: perTick.length, script: median(perTick.map((tick) => tick.script)), total: median(perTick.map((tick) => tick.all)) };
}

// The floor this browser sets: a page that changes one contained text once a second.
const referencePage = `<!doctype html><body style="margin:0"><b style="display:block;contain:strict;width:90px;height:15px;font:12px monospace">00:00:00</b>
<script>setInterval(() => { document.querySelector("b").firstChild.nodeValue = new Date().toLocaleTimeString("de-DE"); }, 1000);</script>`;

const describe = (label, m) =>
  `${label}: ${round(m.total)} ms main-thread CPU per tick (median of ${m.count}), of it ${round(m.script)} ms in the timer task (script, reactions, React), the rest in the tasks it brings (drawing the frame)`;

async function main() {
  const session = await startSession();
  try {
    const reference = await session.browser.newPage();
    await reference.setContent(referencePage);
    const floor = await measureTicks(reference, await reference.context().newCDPSession(reference));
    await reference.close();

    const { context, page } = await openPage(session);
    for (let i = 0; i < 100 && !(await readStoredRecord(page)); i++) await page.waitForTimeout(50);
    const record = await readStoredRecord(page);
    await enterWorkspace(page);
    const cdp = await context.newCDPSession(page);
    await page.waitForTimeout(1500);
    const baseline = await measureTicks(page, cdp);

    const file = Buffer.from(JSON.stringify({ ...record, ...situation() }));
    await chooseFile(page, () => page.getByRole("button", { name: "⇧ Laden", exact: true }).click(), "bench.brevlo.json", file);
    await page.locator(".command-tracker-card .card-title b", { hasText: "/500" }).waitFor();
    const cards = await page.locator(".vehicle-status-card").count();
    const rows = await page.locator(".command-row").count();
    // The autosave that follows the load runs out before the measuring starts.
    await page.waitForTimeout(1500);
    const large = await measureTicks(page, cdp);
    await context.close();

    console.log(`load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`);
    console.log(describe("reference page changing one text", floor));
    console.log(describe("first start", baseline));
    console.log(describe(`${cards} vehicle cards, ${rows} orders, 12 sections`, large));
    const over = !(large.total < budgetMs);
    console.log(`${over ? "over" : "within"} the budget of ${budgetMs} ms; ${round(large.total - floor.total)} ms above the reference page`);
    return over;
  } finally {
    await session.close();
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) process.exit((await main()) ? 1 : 0);
