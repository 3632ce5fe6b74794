// Screenshots of the program's own window (the probe build of the host) for comparing the
// layout by eye: the start screen, the workspace with units on the map, every dialog,
// drawer and picker, and an SVG street map at three zooms beside the engine's own drawing of
// it and the engine's scaling of the program's raster without its copy. Run under Xvfb after `make host`:
//   xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" node scripts/window-screenshots.mjs [WxH ...]
// Writes PNGs into screenshots/window/.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { streetMap } from "../tests/e2e/map-look.mjs";

const root = fileURLToPath(new URL("../", import.meta.url));
const probe = path.join(root, "build/tests/host/brevolan_probe_app");
const folder = path.join(root, "screenshots/window");
const sizes = process.argv.length > 2 ? process.argv.slice(2) : ["1920x1080", "1100x700"];

// Runs in the window's page: each step acts through the page as a hand would, then asks
// the probe for a picture of the view.
const pageScript = `
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  const button = (text, scope = document) => [...scope.querySelectorAll("button")].find((b) => b.textContent.trim().startsWith(text));
  const close = async () => {
    [...document.querySelectorAll("button[aria-label='Schließen']")].at(-1).click();
    await pause(300);
  };
  const shot = async (name) => { await pause(600); report({ snapshot: cfg.folder + "/" + name + "-" + cfg.size + ".png" }); await pause(600); };
  const clickAt = (element, x, y) => {
    const r = element.getBoundingClientRect();
    for (const type of ["mousedown", "mouseup", "click"])
      element.dispatchEvent(new MouseEvent(type, { bubbles: true, clientX: r.left + x, clientY: r.top + y, button: 0 }));
  };
  await until(() => innerWidth === cfg.width && innerHeight === cfg.height && document.querySelector(".start-screen"));
  await shot("start");
  button("☷Strukturverwaltung").click();
  await until(() => document.querySelector(".structure-modal"));
  await shot("structure-manager");
  const editor = document.querySelector(".vehicle-editor");
  for (const [text, name] of [["⌕ Vorlage", "template-picker"], ["＋ Beladung", "equipment-picker"], ["▭ Taktisches", "sign-dialog"]]) {
    button(text, editor).click();
    await shot(name);
    await close();
  }
  await close();
  await until(() => document.querySelector(".start-screen"));
  button("⚠Schaddarstellung").click();
  await shot("library-manager");
  await close();
  await until(() => document.querySelector(".start-screen"));
  button("›Brevolan").click();
  await until(() => document.querySelector(".save-indicator")?.textContent.startsWith("Automatisch"));
  const board = document.querySelector(".map-viewport");
  const rows = [...document.querySelectorAll(".tree-row")].filter((row) => row.querySelector(".tree-icon.fahrzeug"));
  for (const [index, row] of rows.slice(0, 4).entries()) {
    row.click();
    await pause(100);
    clickAt(board, 200 + index * 150, 180 + (index % 2) * 120);
    await pause(100);
  }
  await shot("workspace");
  const tool = (text) => button(text, document.querySelector(".toolbar"));
  for (const [text, name] of [["▦", "kmz"], ["▧", "map-settings"], ["◷", "lagefilm"], ["↔", "symbol-sizes"], ["▤ Befehl", "command-editor"]]) {
    tool(text).click();
    await shot(name);
    await close();
  }
  tool("⚠").click();
  await shot("palette");
  tool("⚠").click();
  tool("◫").click();
  await shot("sections-drawer");
  await close();
  const toolbar = document.querySelector(".toolbar");
  toolbar.scrollLeft = toolbar.scrollWidth;
  await shot("toolbar-end");
  toolbar.scrollLeft = 0;
  document.querySelector(".map-marker").dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true }));
  await shot("unit-drawer");
  button("↻ Neu zuweisen").click();
  await shot("reassign-dialog");
  await close();
  // The SVG street map at 50, 100 and 180 %, each beside the engine's own drawing of the file,
  // a bare image laid over the map where the program draws it.
  document.querySelector('[title="Startseite"]').click();
  await until(() => document.querySelector(".start-screen"));
  const chosen = new DataTransfer();
  chosen.items.add(new File([cfg.streetMap], "strassen.svg", { type: "image/svg+xml" }));
  const mapInput = document.querySelector('input[aria-label="Karte wählen"]');
  mapInput.files = chosen.files;
  mapInput.dispatchEvent(new Event("change", { bubbles: true }));
  await until(() => document.querySelector(".map-settings-modal"));
  await close();
  await until(() => document.querySelector(".imported-map-image")?.src.startsWith("blob:") && !document.querySelector(".map-settings-modal"));
  const grid = document.createElement("style");
  grid.textContent = ".metric-grid { visibility: hidden; }";
  document.head.append(grid);
  const zoomShown = () => Number(document.querySelector(".map-tools > span").textContent.replace("%", ""));
  for (const zoom of [50, 100, 180]) {
    while (zoomShown() !== zoom) {
      document.querySelector(zoomShown() < zoom ? '[aria-label="Vergrößern"]' : '[aria-label="Verkleinern"]').click();
      await pause(150);
    }
    await pause(800);
    await shot("map-program-" + zoom);
    // The raster as the engine scales it itself, without the copy made for the zoom.
    const uncopied = document.createElement("style");
    uncopied.textContent = ".imported-map-copy { display: none; } .imported-map-image.covered { opacity: 1; }";
    document.head.append(uncopied);
    await shot("map-raster-" + zoom);
    uncopied.remove();
    const img = document.querySelector(".imported-map-image");
    const box = img.getBoundingClientRect();
    const aspect = img.naturalWidth / img.naturalHeight;
    const width = Math.min(box.width, box.height * aspect);
    const height = width / aspect;
    const own = Object.assign(document.createElement("img"), { src: "data:image/svg+xml;charset=utf-8," + encodeURIComponent(cfg.streetMap) });
    Object.assign(own.style, { position: "fixed", zIndex: 10000, background: "#fff", left: box.left + (box.width - width) / 2 + "px", top: box.top + (box.height - height) / 2 + "px", width: width + "px", height: height + "px" });
    document.body.append(own);
    await own.decode();
    await shot("map-engine-" + zoom);
    own.remove();
  }
  report({ step: "done" });`;

fs.mkdirSync(folder, { recursive: true });
for (const size of sizes) {
  const [width, height] = size.split("x").map(Number);
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "brevolan-shots-"));
  const script = path.join(home, "probe.js");
  fs.writeFileSync(
    script,
    `(async () => {
      const report = (o) => window.webkit.messageHandlers.brevolanProbe.postMessage(JSON.stringify(o));
      const cfg = ${JSON.stringify({ width, height, size, folder, streetMap: streetMap() })};
      try { ${pageScript} } catch (e) { report({ step: "script-error", error: String(e) + " " + (e && e.stack) }); }
    })();`,
  );
  const host = spawn(probe, [], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, "data"), XDG_CACHE_HOME: path.join(home, "cache"), XDG_CONFIG_HOME: path.join(home, "config"), BREVOLAN_PROBE_SCRIPT: script },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const finished = new Promise((resolve, reject) => {
    host.stdout.on("data", (chunk) => {
      for (const line of String(chunk).split("\n").filter(Boolean)) {
        if (process.env.SHOTS_VERBOSE) console.log(line);
        if (line.includes('"step":"done"')) resolve();
        if (line.includes("script-error")) reject(new Error(line));
      }
    });
    host.on("exit", () => reject(new Error("the host ended early")));
  });
  execFileSync("xdotool", ["search", "--sync", "--name", "^Brevolan$", "windowsize", "--sync", String(width), String(height)]);
  await finished.finally(() => host.kill("SIGKILL"));
  console.log(`${size}: screenshots in ${folder}`);
}
