// A second start of the real Linux host on the data of a running one, with and without a
// session bus: the time until the second process ends and its exit code, the windows with
// the program's title afterwards, whether the second start showed a page (which writes to
// the data at once), and whether the data folder changed (its whole tree hashed before and
// after).
//
//   node bench/host-second-start.mjs [probe executable]
import { spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { lstatSync, readdirSync, readFileSync, readlinkSync, rmSync } from "node:fs";
import { loadavg } from "node:os";
import { join } from "node:path";
import { makeHome, probeOrSkip, startProbe, xwin } from "./_host.mjs";

const probe = probeOrSkip("xwin");
const title = "Brevolan";
const waitMs = 10_000;

// Names, kinds and contents of everything under the folder, in one hash.
function treeHash(folder) {
  const hash = createHash("sha256");
  for (const entry of readdirSync(folder, { recursive: true }).sort()) {
    const file = join(folder, entry);
    const stat = lstatSync(file);
    hash.update(`${entry}\0${stat.isDirectory() ? "dir" : stat.isSymbolicLink() ? readlinkSync(file) : ""}\0`);
    if (stat.isFile()) hash.update(readFileSync(file));
  }
  return hash.digest("hex").slice(0, 12);
}

async function withSessionBus(run) {
  const daemon = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
  try {
    const address = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error("no session bus within 5 s")), 5000);
      daemon.stdout.once("data", (chunk) => (clearTimeout(timer), resolve(String(chunk).trim())));
      daemon.once("error", reject);
    });
    return await run({ DBUS_SESSION_BUS_ADDRESS: address });
  } finally {
    daemon.kill();
  }
}

async function secondStart(env) {
  const home = makeHome("second-start");
  const data = join(home, "data", "brevolan");
  const first = startProbe(probe, home, { env, body: `await window.fixture.putValue("stand", "Arbeit im ersten Fenster"); report({ step: "stored" });` });
  let second;
  try {
    await first.next("stored");
    xwin("wait", title, "20000");
    // What the view writes of its start, before the data is hashed.
    await new Promise((r) => setTimeout(r, 1500));
    const before = treeHash(data);
    const entries = readdirSync(data, { recursive: true }).length;
    // A page of the second start writes its own work, as the interface's first save would.
    second = startProbe(probe, home, { env, body: `report({ step: "second-page" }); await window.fixture.putValue("stand", "Arbeit im zweiten Fenster"); report({ step: "second-stored" });` });
    const end = await Promise.race([second.exited, new Promise((r) => setTimeout(() => r(null), waitMs))]);
    // A second window that stays open gets the time to show its page and write.
    if (!end) await second.next("second-stored", 5000).catch(() => undefined);
    const windows = Number(xwin("count", title));
    const after = treeHash(data);
    const ended = end ? `ended after ${end.ms.toFixed(0)} ms with exit code ${end.code ?? end.signal}` : `still running after ${waitMs / 1000} s`;
    return `${ended}, ${second.seen("second-page") ? "showed a page" : "showed no page"}, ${windows} window(s) titled „${title}“, data folder of ${entries} entries ${before === after ? "unchanged" : `changed (${before} → ${after})`}`;
  } finally {
    await second?.stop();
    await first.stop();
    rmSync(home, { recursive: true, force: true });
  }
}

console.log(`second start on the data of a running window (load ${loadavg().map((v) => v.toFixed(2)).join(", ")}):`);
console.log(`  without a session bus: ${await secondStart({ DBUS_SESSION_BUS_ADDRESS: undefined })}`);
console.log(`  with a session bus:    ${await withSessionBus(secondStart)}`);
