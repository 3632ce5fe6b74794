// The page's memory in the real window over a session: fifty maps changed in turn leave no
// process of the engine larger, and under a memory limit of 1.5 GB for the host and its web
// processes no picture ends the page, neither when chosen nor at a later start.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, rmdirSync, writeFileSync, chmodSync } from "node:fs";
import path from "node:path";
import { PROBE_APP, killGroup, makeHome, pictureCfg, pictureChooser, recordReader, startHost } from "./window_harness.mjs";
import { changeMap, largeRasterWidth, settledGrowth, treeSizes } from "../e2e/map-changes.mjs";
import { gisExport, heavyTable } from "../e2e/svg-pictures.mjs";

const skip = !PROBE_APP && "no interface build";

test("in the window 50 maps changed in turn leave every process of the engine within 100 MB of its size after the first", { skip }, async () => {
  const host = startHost(makeHome(), {
    exe: PROBE_APP,
    body: `const changeMap = ${changeMap};
      const width = await changeMap(0);
      await new Promise((r) => setTimeout(r, 3000));
      report({ step: "first", width });
      for (let index = 1; index < 50; index++) {
        await changeMap(index);
        report({ step: "changed", index });
      }
      report({ step: "done" });`,
  });
  const started = performance.now();
  const { width } = await host.next("first", 60000);
  const sizes = () => treeSizes(host.child.pid);
  const first = sizes();
  await host.next("done", 300000);
  const grown = await settledGrowth(sizes, first, 100);
  console.log(`50 maps with rasters ${width} px wide in ${Math.round((performance.now() - started) / 1000)} s; ${[...sizes()].map(([pid, { name, mib }]) => `${name} ${Math.round(first.get(pid)?.mib ?? 0)} → ${Math.round(mib)} MiB`).join(", ")}`);
  assert.ok(width >= largeRasterWidth, `the raster is ${width} px wide`);
  assert.deepEqual(grown, [], "the processes that grew more than 100 MB");
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

const limitBytes = 1536 * 2 ** 20;

/**
 * A memory cgroup limited to 1.5 GB, in whichever hierarchy this machine has; undefined where
 * none can be made (not root). `oomKills()` counts the processes the kernel ended in it.
 */
function memoryGroup(name) {
  const unified = existsSync("/sys/fs/cgroup/cgroup.controllers") && readFileSync("/sys/fs/cgroup/cgroup.controllers", "utf8").includes("memory");
  const dir = unified ? `/sys/fs/cgroup/${name}` : `/sys/fs/cgroup/memory/${name}`;
  try {
    mkdirSync(dir);
    if (unified) {
      writeFileSync(`${dir}/memory.max`, String(limitBytes));
      try { writeFileSync(`${dir}/memory.swap.max`, "0"); } catch {}
    } else writeFileSync(`${dir}/memory.limit_in_bytes`, String(limitBytes));
  } catch {
    return undefined;
  }
  const counter = unified ? `${dir}/memory.events` : `${dir}/memory.oom_control`;
  return {
    dir,
    oomKills: () => Number(/oom_kill (\d+)/.exec(readFileSync(counter, "utf8"))?.[1] ?? 0),
    peakMiB: () => {
      const file = unified ? `${dir}/memory.peak` : `${dir}/memory.max_usage_in_bytes`;
      return existsSync(file) ? Math.round(Number(readFileSync(file, "utf8")) / 2 ** 20) : NaN;
    },
    // The web view's helpers of an ended host leave the group a moment after it; what is left
    // of them after a while is ended.
    async remove() {
      for (let tries = 0; ; tries++) {
        try {
          return rmdirSync(dir);
        } catch (error) {
          if (error.code !== "EBUSY" || tries > 400) throw error;
          if (tries === 100) for (const pid of readFileSync(`${dir}/cgroup.procs`, "utf8").split("\n").filter(Boolean)) try { process.kill(Number(pid), "SIGKILL"); } catch {}
          await new Promise((r) => setTimeout(r, 50));
        }
      }
    },
  };
}

// Page script: the chooser's helpers, and the status line's text.
const helpers = `${pictureChooser}
  const status = () => document.querySelector(".save-indicator")?.textContent ?? "";
  await until(() => document.querySelector(".start-screen"));`;

test("in the window under a memory limit of 1.5 GB no picture ends the page, when chosen or at a later start", { skip }, async (t) => {
  const group = memoryGroup(`brevolan-window-memory-${process.pid}`);
  if (!group) return t.skip("no memory cgroup can be made here (run as root)");
  try {
    const home = makeHome();
    // The host joins the group before it starts, so that every web process it starts is in it too.
    const exe = path.join(home, "limited.sh");
    writeFileSync(exe, `#!/bin/sh\necho $$ > ${group.dir}/cgroup.procs\nexec "${PROBE_APP}"\n`);
    chmodSync(exe, 0o755);
    const heavy = heavyTable();
    // Stored in the work state by a backup, which keeps a picture it cannot draw as it came.
    const stored = heavy.find((p) => p.name === "masken-faecher.svg");
    const chosen = [...heavy, { name: "gis-15mb.svg", type: "image/svg+xml", bytes: gisExport(15) }].map(pictureCfg);
    const host = startHost(home, {
      exe,
      cfg: { chosen, stored: `data:image/svg+xml;base64,${stored.bytes.toString("base64")}` },
      body: `${helpers}${recordReader}
        for (const [index, picture] of cfg.chosen.entries()) {
          // A map too large for the local storage is taken all the same; only refusals count here.
          const refusals = () => shown.filter((text) => !text.includes("nicht dauerhaft gespeichert"));
          const before = refusals().length;
          choose("Karte wählen", fileOf(picture));
          await until(() => refusals().length > before || document.querySelector(".map-settings-modal"));
          report({ step: "chosen", index, outcome: refusals()[before] ?? "drawn" });
          if (refusals().length === before) {
            [...document.querySelectorAll(".map-settings-modal button")].find((b) => b.textContent === "×").click();
            await untilRecord((r) => r.mapConfiguration?.name === picture.name.replace(/\.svg$/, ""));
            document.querySelector('[title="Startseite"]').click();
            await until(() => document.querySelector(".start-screen"));
          }
        }
        const backup = { ...(await storedRecord()), mapImage: cfg.stored, incidentName: "Schwere Karte", lageEntryKeys: undefined, lageEntries: [] };
        choose("Sicherungsdatei wählen", new File([JSON.stringify(backup)], "lage.brevlo.json", { type: "application/json" }));
        const record = await untilRecord((r) => r.incidentName === "Schwere Karte");
        report({ step: "stored", kept: (await record.mapImage.text()) === cfg.stored });`,
    });
    assert.equal((await host.next("stored", 400000)).kept, true, "the backup's map is stored as it came");
    for (let index = 0; index < chosen.length; index++) {
      const { outcome } = await host.next("chosen", 1000, (m) => m.index === index);
      console.log(`${chosen[index].name}: ${outcome}`);
    }
    assert.equal((await host.next("chosen", 1000, (m) => m.index === chosen.length - 1)).outcome, "drawn", "the ordinary map is drawn");
    assert.equal(host.count("page-ended"), 0, "the page was not ended while pictures were chosen");
    killGroup(host.child, "SIGKILL");
    await host.exited;

    // Two later starts with the stored map the renderer cannot draw.
    for (let start = 1; start <= 2; start++) {
      const later = startHost(home, {
        exe,
        body: `${helpers}
          [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
          await until(() => document.getElementById("incident")?.value === "Schwere Karte");
          await until(() => /Kartenbild nicht anzeigbar/.test(status()));
          await new Promise((r) => setTimeout(r, 3000));
          report({ step: "opened", maps: document.querySelectorAll(".imported-map-image").length });`,
      });
      const opened = await later.next("opened", 120000);
      assert.equal(opened.maps, 0, "the map that cannot be drawn is not shown");
      assert.equal(later.count("page-ended"), 0, `the page was not ended at later start ${start}`);
      killGroup(later.child, "SIGKILL");
      await later.exited;
    }
    console.log(`the group's memory at most ${group.peakMiB()} MiB of ${limitBytes / 2 ** 20} MiB`);
    assert.equal(group.oomKills(), 0, "the kernel ended no process for memory");
  } finally {
    await group.remove();
  }
});
