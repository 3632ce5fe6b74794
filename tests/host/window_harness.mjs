// What the tests in the real window share: starting the test build of the host with a
// page script, reading what the script reports, and acting on the window from outside
// as a window manager or a user would.
import { afterEach } from "node:test";
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

export const PROBE = process.env.BREVOLAN_PROBE;
export const PROBE_APP = process.env.BREVOLAN_PROBE_APP;
export const XWIN = process.env.BREVOLAN_XWIN;
export const TITLE = "Brevolan";

// Every host a test started, with the promise of its end; whatever a test leaves running
// is ended after it, and its window is gone before the next test looks for one.
const running = new Map();
afterEach(async () => {
  for (const child of running.keys()) killGroup(child, "SIGKILL");
  await Promise.all(running.values());
  running.clear();
});

// Each host leads a process group of its own with the web view's processes, as a
// program started from a terminal does; a terminal's Ctrl+C or hang-up and a logout
// signal the whole group.
export function killGroup(child, signal) {
  try {
    process.kill(-child.pid, signal);
  } catch {}
}

/** Runs `work` with eight busy loops beside it, as on a loaded machine; each is ended afterwards. */
export async function besideBusyLoops(work) {
  const loops = Array.from({ length: 8 }, () => spawn(process.execPath, ["-e", "for (;;);"], { stdio: "ignore" }));
  try {
    return await work();
  } finally {
    for (const loop of loops) loop.kill("SIGKILL");
  }
}

// The web view's page process, a child of the host in its process group.
export function pageProcesses(host) {
  try {
    return execFileSync("pgrep", ["-g", String(host.child.pid), "-f", "WebKitWebProcess"], { encoding: "utf8" })
      .split("\n").filter(Boolean).map(Number);
  } catch {
    return [];
  }
}

export function makeHome() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "brevolan-window-"));
  fs.mkdirSync(path.join(home, "config"), { recursive: true });
  fs.writeFileSync(path.join(home, "config", "user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  return home;
}

// The probe script: `body` runs in every top-level page with `report(object)` and `cfg`.
function writeScript(home, body, cfg = {}) {
  const file = path.join(home, `probe-${Math.random().toString(36).slice(2)}.js`);
  fs.writeFileSync(
    file,
    `(async () => {
      const report = (o) => window.webkit.messageHandlers.brevolanProbe.postMessage(JSON.stringify(o));
      const cfg = ${JSON.stringify(cfg)};
      const settle = (p) => p.then((value) => ({ ok: true, value }), (error) => ({ ok: false, error }));
      try { ${body} } catch (e) { report({ step: "script-error", error: String(e && e.stack || e) }); }
    })();`,
  );
  return file;
}

export function startHost(home, { exe = PROBE, body = "", cfg = {}, env = {} } = {}) {
  const child = spawn(exe, [], {
    env: {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: path.join(home, "data"),
      XDG_CACHE_HOME: path.join(home, "cache"),
      XDG_CONFIG_HOME: path.join(home, "config"),
      BREVOLAN_PROBE_SCRIPT: writeScript(home, body, cfg),
      ...env,
    },
    stdio: ["ignore", "pipe", "pipe"],
    detached: true,
  });
  const messages = [];
  const waiters = [];
  let stderr = "";
  let buffer = "";
  child.stdout.on("data", (chunk) => {
    buffer += chunk;
    let nl;
    while ((nl = buffer.indexOf("\n")) >= 0) {
      const line = buffer.slice(0, nl);
      buffer = buffer.slice(nl + 1);
      let message;
      try {
        message = JSON.parse(line);
      } catch {
        continue;
      }
      messages.push(message);
      for (const w of [...waiters]) if (w.step === message.step && w.match(message)) w.resolve(message);
    }
  });
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) =>
    child.on("exit", (code, signal) => {
      running.delete(child);
      resolve({ code, signal, at: performance.now() });
    }),
  );
  running.set(child, exited);
  return {
    child,
    exited,
    count(step, match = () => true) {
      return messages.filter((m) => m.step === step && match(m)).length;
    },
    get stderr() {
      return stderr;
    },
    // The first report of `step` (that `match` accepts); fails the test when the host ends or time runs out.
    next(step, timeoutMs = 20000, match = () => true) {
      const seen = messages.find((m) => m.step === step && match(m));
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no "${step}" within ${timeoutMs} ms; got ${JSON.stringify(messages)}; stderr: ${stderr}`)), timeoutMs);
        const waiter = { step, match, resolve: (m) => { clearTimeout(timer); resolve(m); } };
        waiters.push(waiter);
        exited.then(() => { clearTimeout(timer); reject(new Error(`host ended before "${step}"; got ${JSON.stringify(messages)}; stderr: ${stderr}`)); });
      });
    },
  };
}

// What a close button, Alt+F4 or the window manager do: ask the window to close.
export function requestClose() {
  execFileSync(XWIN, ["close", TITLE]);
}

export function waitForWindow() {
  execFileSync(XWIN, ["wait", TITLE, "20000"]);
}

// Closes the window and measures until it has gone from the screen (ms) and until the
// process has ended (exitMs); the web view's teardown lies between the two.
export async function closeAndMeasure(host, close = requestClose) {
  const start = performance.now();
  close();
  execFileSync(XWIN, ["gone", TITLE, "10000"]);
  const gone = performance.now();
  const end = await Promise.race([
    host.exited,
    new Promise((_, reject) => setTimeout(() => reject(new Error("the host did not end within 10 s")), 10000)),
  ]);
  return { ...end, ms: gone - start, exitMs: end.at - start };
}

export async function withServer(handler, run) {
  const server = http.createServer(handler);
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  try {
    return await run(`http://127.0.0.1:${server.address().port}`);
  } finally {
    server.close();
  }
}

export function xwin(...args) {
  execFileSync(XWIN, args);
}

// Page script: open the workspace of the real interface once its first save has ended;
// `until(test)` waits for a condition.
export const enterSavedWorkspace = `
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
  await until(() => document.querySelector(".start-screen"));
  [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Brevolan")).click();
  await until(() => document.querySelector(".save-indicator")?.textContent.startsWith("Automatisch"));`;

// Page script: storedRecord() reads the stored work state, untilRecord(test) waits for one
// that passes, box(element) gives an element's box in window coordinates.
export const recordReader = `
  const storedRecord = () => new Promise((resolve) => {
    const open = indexedDB.open("brevolan-daten");
    open.onerror = () => resolve(undefined);
    open.onsuccess = () => {
      const db = open.result;
      const get = db.transaction("arbeitsstaende").objectStore("arbeitsstaende").get("aktueller-arbeitsstand");
      get.onsuccess = () => { db.close(); resolve(get.result); };
      get.onerror = () => { db.close(); resolve(undefined); };
    };
  });
  const untilRecord = async (test) => {
    for (;;) {
      const record = await storedRecord();
      if (record && test(record)) return record;
      await new Promise((r) => setTimeout(r, 100));
    }
  };
  const box = (element) => { const r = element.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; };`;

// Page script: until(test) waits for a condition; fileOf(picture) makes a File of a picture
// handed over as `pictureCfg` gives it; choose(label, file) gives a file to the chooser of
// that label; the message boxes shown are counted in `shown`.
export const pictureChooser = `
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
  const shown = [];
  const alertOf = window.alert.bind(window);
  window.alert = (text) => { shown.push(String(text)); alertOf(text); };
  // Decoded without a list of its characters, which for a map of 15 MB would hold far more
  // of the page's memory than the program does.
  const fileOf = ({ name, type, base64 }) => {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return new File([bytes], name, { type });
  };
  const choose = (label, file) => {
    const input = document.querySelector('input[aria-label="' + label + '"]');
    const files = new DataTransfer();
    files.items.add(file);
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
  };`;

/** A picture as a page script's cfg carries it, for `fileOf`. */
export const pictureCfg = ({ name, type, bytes }) => ({ name, type, base64: bytes.toString("base64") });

/** What the window shows, as read by `xwin shot`: width, height and a pixel's red, green and blue. */
export function windowPicture(file) {
  execFileSync(XWIN, ["shot", TITLE, file]);
  const bytes = fs.readFileSync(file);
  const [head, width, height] = bytes.toString("latin1", 0, 32).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  return {
    width: Number(width),
    height: Number(height),
    rgb: (x, y) => [...bytes.subarray(head.length + (y * Number(width) + x) * 3, head.length + (y * Number(width) + x) * 3 + 3)],
  };
}
