// In the real window: one program per user's data. A later start brings the running
// window to the front and ends, with or without a session bus, and never opens the data.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { arrivals, floodInstanceSocket, longestGap } from "./instance_socket_flood.mjs";
import { TITLE, XWIN, killGroup, makeHome, pageProcesses, startHost, waitForWindow, xwin } from "./window_harness.mjs";

const dataFolder = (home) => path.join(home, "data", "brevolan");

// Every file and folder under `folder` with its size and last change, to compare.
function contents(folder) {
  const seen = {};
  for (const entry of fs.readdirSync(folder, { recursive: true })) {
    const stat = fs.lstatSync(path.join(folder, entry));
    seen[entry] = `${stat.isDirectory() ? "dir" : stat.size} ${stat.mtimeMs}`;
  }
  return seen;
}

const windowCount = () => Number(execFileSync(XWIN, ["count", TITLE], { encoding: "utf8" }));

// A private session bus for the start that has one; the other start has none at all.
async function withSessionBus(run) {
  const daemon = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
  try {
    const address = await new Promise((resolve, reject) => {
      daemon.stdout.once("data", (chunk) => resolve(String(chunk).trim()));
      daemon.once("error", reject);
    });
    return await run({ DBUS_SESSION_BUS_ADDRESS: address });
  } finally {
    daemon.kill();
  }
}
const withoutSessionBus = (run) => run({ DBUS_SESSION_BUS_ADDRESS: undefined });

async function ended(host, withinMs) {
  const start = performance.now();
  const end = await Promise.race([host.exited, new Promise((resolve) => setTimeout(() => resolve(null), withinMs))]);
  return end && { ...end, ms: end.at - start };
}

for (const [bus, setUp] of [["with a session bus", withSessionBus], ["without a session bus", withoutSessionBus]]) {
  test(`${bus}, a second start brings the running window to the front and ends within 5 s, leaving the data as it was`, async (t) => {
    await setUp(async (env) => {
      const home = makeHome();
      const first = startHost(home, {
        env,
        body: `await window.fixture.putValue("stand", "Arbeit im ersten Fenster"); report({ step: "stored" });`,
      });
      await first.next("stored");
      waitForWindow();
      // Let the view write what it keeps of the start before the data is compared.
      await new Promise((r) => setTimeout(r, 1500));
      const before = contents(dataFolder(home));
      xwin("unfocus", TITLE);

      const second = startHost(home, { env, body: `report({ step: "second-page" });` });
      const end = await ended(second, 5000);
      assert.ok(end, "the second start ended within 5 s");
      assert.equal(end.code, 0);
      t.diagnostic(`the second start ended after ${Math.round(end.ms)} ms`);
      assert.equal(second.count("second-page"), 0, "the second start showed no page");
      xwin("focused", TITLE, "3000");
      assert.equal(windowCount(), 1);
      assert.deepEqual(contents(dataFolder(home)), before);
      assert.equal(second.stderr, "");

      // The first window goes on as before, and a start after it has ended is a first start again.
      assert.equal(pageProcesses(first).length > 0, true);
      killGroup(first.child, "SIGKILL");
      await first.exited;
      const third = startHost(home, { env, body: `report({ step: "read", value: await window.fixture.getValue("stand") });` });
      assert.equal((await third.next("read")).value, "Arbeit im ersten Fenster");
      killGroup(third.child, "SIGKILL");
      await third.exited;
    });
  });
}

test("when the running program does not answer, a second start says so in a message box and ends once it is closed", async (t) => {
  const home = makeHome();
  const folder = dataFolder(home);
  fs.mkdirSync(folder, { recursive: true });
  // A program that holds the lock of the data but never brings a window to the front.
  const holder = spawn("flock", ["--nonblock", path.join(folder, "instance.lock"), "sleep", "60"], { stdio: "ignore" });
  try {
    await new Promise((r) => setTimeout(r, 300));
    const before = contents(folder);
    const second = startHost(home, { body: `report({ step: "second-page" });` });
    xwin("wait", TITLE, "10000");
    xwin("shot", TITLE, path.join(home, "message.ppm"));
    t.diagnostic(`message box: ${path.join(home, "message.ppm")}`);
    assert.equal(pageProcesses(second).length, 0, "the message box comes without a web view");
    xwin("close", TITLE);
    const end = await ended(second, 5000);
    assert.ok(end, "the second start ended once the message box was closed");
    assert.equal(end.code, 0);
    assert.equal(second.count("second-page"), 0);
    assert.deepEqual(contents(folder), before);
  } finally {
    holder.kill();
  }
});

test("connections that say nothing or send a line without end never hold up the window, and a later start still brings it to the front", async (t) => {
  const home = makeHome();
  // Each tick passes through the window's main loop on its way out, as every call of the page does.
  const first = startHost(home, { body: `setInterval(() => report({ step: "tick" }), 20); report({ step: "ticking" });` });
  const ticks = arrivals(first.child, "tick");
  await first.next("ticking");
  waitForWindow();
  await new Promise((r) => setTimeout(r, 1000));

  const flood = await floodInstanceSocket(path.join(dataFolder(home), "instance.socket"), 10);
  // On a machine this busy any process is held back for a moment now and then, flood or
  // not; a window that waits on the socket does so in every second of the flood, so up to
  // five seconds of it are judged, one at a time, until one passes.
  const gaps = [];
  for (let round = 0; round < 5 && !(gaps.at(-1) <= 100); round++) {
    const from = performance.now();
    await new Promise((r) => setTimeout(r, 1000));
    gaps.push(Math.round(longestGap(ticks, from, performance.now())));
  }
  xwin("unfocus", TITLE);
  const second = startHost(home, { body: `report({ step: "second-page" });` });
  const end = await ended(second, 5000);
  const { opened, closed } = await flood.stop();
  t.diagnostic(`longest pause between ticks, second by second: ${gaps.join(", ")} ms; the program closed ${closed} of ${opened} foreign connections`);

  assert.ok(gaps.at(-1) <= 100, `the page's ticks paused for ${gaps.join(", ")} ms`);
  assert.ok(closed >= 11, "the program lets go of the connections it does not serve");
  assert.ok(end, "the later start ended within 5 s");
  assert.equal(end.code, 0);
  assert.equal(second.count("second-page"), 0);
  xwin("focused", TITLE, "3000");
  assert.equal(windowCount(), 1);
});
