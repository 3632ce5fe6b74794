// Foreign connections to the instance socket of the real Linux host, and what they do to
// its window: the page calls the host every 20 ms, and the longest pause between those
// calls arriving is noted over 5 s each, first with no connection, which shows how busy
// the machine is, then with 10 connections that are opened once and never say anything,
// then with 10 such connections and one sending a line without end, each opened again as
// soon as the host closes it. Under the last, a later start is made: the time until it
// ends, and whether the running window came to the front.
//
//   node bench/host-instance-socket.mjs [probe executable]
//
// BENCH_RUNS (3) runs of all three.
import net from "node:net";
import { loadavg } from "node:os";
import { join } from "node:path";
import { rmSync } from "node:fs";
import { arrivals, floodInstanceSocket, longestGap } from "../tests/host/instance_socket_flood.mjs";
import { makeHome, probeOrSkip, startProbe, xwin } from "./_host.mjs";

const probe = probeOrSkip("xwin");
const title = "Brevolan";
const runs = Number(process.env.BENCH_RUNS ?? 3);
const measureMs = 5000;

async function longestPause(ticks) {
  const from = performance.now();
  await new Promise((r) => setTimeout(r, measureMs));
  return `${Math.round(longestGap(ticks, from, performance.now()))} ms`;
}

async function laterStart(home) {
  xwin("unfocus", title);
  const later = startProbe(probe, home, { body: `report({ step: "second-page" });` });
  const end = await Promise.race([later.exited, new Promise((r) => setTimeout(() => r(null), 8000))]);
  // A message box of the later start bears the same title, and takes the focus.
  const windows = Number(xwin("count", title));
  let front = windows === 1;
  try {
    if (front) xwin("focused", title, "3000");
  } catch {
    front = false;
  }
  await later.stop();
  const ended = end ? `ended after ${Math.round(end.ms)} ms with exit code ${end.code ?? end.signal}` : "still running after 8 s";
  return `${ended}, ${windows} window(s) titled „${title}“, the running one ${front ? "in front" : "not in front"}`;
}

async function run() {
  const home = makeHome("instance-socket");
  const host = startProbe(probe, home, { body: `setInterval(() => report({ step: "tick" }), 20); report({ step: "ticking" });` });
  const ticks = arrivals(host.child, "tick");
  const socket = join(home, "data", "brevolan", "instance.socket");
  try {
    await host.next("ticking");
    xwin("wait", title, "20000");
    // The first seconds of a page are busy with its start.
    await new Promise((r) => setTimeout(r, 3000));
    const calm = await longestPause(ticks);
    const silent = Array.from({ length: 10 }, () => net.connect(socket).on("error", () => {}));
    const held = await longestPause(ticks);
    for (const connection of silent) connection.destroy();
    await new Promise((r) => setTimeout(r, 1000));
    const flood = await floodInstanceSocket(socket, 10);
    const flooded = await longestPause(ticks);
    const later = await laterStart(home);
    const { opened, closed } = await flood.stop();
    return `longest pause ${calm} with no connection, ${held} with 10 silent connections, ${flooded} under the flood (${closed} of ${opened} connections closed by the host); a later start ${later}`;
  } finally {
    await host.stop();
    rmSync(home, { recursive: true, force: true });
  }
}

console.log(`foreign connections to the instance socket, calls of the page every 20 ms (load ${loadavg().map((v) => v.toFixed(2)).join(", ")}):`);
for (let i = 1; i <= runs; i++) console.log(`  run ${i}: ${await run()}`);
