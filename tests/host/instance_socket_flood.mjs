// What any process of the user can do to the running program's instance socket: hold
// connections that never say anything and one that sends a line without end, each opened
// again as soon as the program closes it. It runs as a process of its own, so that its
// work does not delay the one that measures the window.
import { spawn } from "node:child_process";
import net from "node:net";
import { fileURLToPath } from "node:url";

const self = fileURLToPath(import.meta.url);

/**
 * Starts the flood on `socket` and answers once it runs; `stop()` ends it and answers how
 * many connections it opened and how many the program closed.
 */
export async function floodInstanceSocket(socket, silent) {
  const child = spawn(process.execPath, [self, socket, String(silent)], { stdio: ["pipe", "pipe", "inherit"] });
  let output = "";
  const started = new Promise((resolve) => child.stdout.once("data", resolve));
  child.stdout.on("data", (chunk) => (output += chunk));
  const exited = new Promise((resolve) => child.on("exit", resolve));
  await Promise.race([started, exited]);
  return {
    async stop() {
      child.stdin.end();
      await exited;
      return JSON.parse(output.split("\n").at(-1));
    },
  };
}

/** The moments a host's standard output brought a report of `step`, as they arrive. */
export function arrivals(child, step) {
  const seen = [];
  child.stdout.on("data", (chunk) => {
    if (String(chunk).includes(`"step":"${step}"`)) seen.push(performance.now());
  });
  return seen;
}

/** The longest pause between the moments in `times` from `from` to `to`, its ends included. */
export function longestGap(times, from, to) {
  const within = [from, ...times.filter((t) => t > from && t < to), to];
  return Math.max(...within.slice(1).map((t, i) => t - within[i]));
}

function flood(socket, silent) {
  let stopped = false;
  const counts = { opened: 0, closed: 0 };
  const open = (talk) => {
    if (stopped) return;
    counts.opened++;
    const connection = net.connect(socket);
    connection.on("error", () => {});
    connection.on("close", () => {
      if (stopped) return;
      counts.closed++;
      setTimeout(() => open(talk), 10);
    });
    talk?.(connection);
  };
  const endlessLine = (connection) => {
    const piece = Buffer.alloc(65536, "x");
    const pump = () => {
      while (!stopped && !connection.destroyed && connection.write(piece));
    };
    connection.on("connect", pump);
    connection.on("drain", pump);
  };
  for (let i = 0; i < silent; i++) open();
  open(endlessLine);
  process.stdout.write("flooding\n");
  process.stdin.resume();
  process.stdin.on("end", () => {
    stopped = true;
    process.stdout.write(JSON.stringify(counts), () => process.exit(0));
  });
}

if (process.argv[1] === self) flood(process.argv[2], Number(process.argv[3]));
