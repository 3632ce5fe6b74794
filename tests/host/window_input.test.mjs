// The real interface in the real window, typed into and clicked as a user does: German
// numbers in the number fields, the metric grid at small zooms, the palette's "×" and the
// start button's glyph.
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { PROBE_APP, TITLE, enterSavedWorkspace, killGroup, makeHome, recordReader, startHost, waitForWindow, windowPicture, xwin } from "./window_harness.mjs";

const skip = !PROBE_APP && "no interface build";
const centre = (b) => [Math.round(b.x + b.width / 2), Math.round(b.y + b.height / 2)];
const click = (point) => xwin("click", TITLE, ...point.map(String));
/** Keys pressed in the focused window without typing anything. */
const keys = (...names) => xwin("type", TITLE, "", ...names);
/** Text typed in the focused window, closed by End rather than Return. */
const type = (text) => xwin("type", TITLE, text, "End");
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * What the window shows once `shows` accepts it: for a while after a change the window may
 * still show an earlier frame, so it is looked at again; the last look after 9 s.
 */
async function lookUntil(file, shows) {
  let picture;
  for (let look = 0; look < 30; look++) {
    await pause(300);
    picture = windowPicture(file);
    if (shows(picture)) break;
  }
  return picture;
}

// Page script: waits for the start screen; until(test) waits for a condition.
const onStartScreen = `
  const until = async (test) => { while (!test()) await new Promise((r) => setTimeout(r, 50)); };
  await until(() => document.querySelector(".start-screen"));`;

// Page script: a button of the toolbar by its text.
const toolbarButton = `const toolbarButton = (text) => [...document.querySelectorAll(".toolbar button")].find((b) => b.textContent.includes(text));`;

// Page script: report({ step: "key" }) with the field's text and `look()` after each input
// into the field, numbered; offerForCopy(text) holds a text in the focus for a real Ctrl+C.
const fieldWatch = `
  const watchKeys = (name, field, look) => {
    let n = 0;
    field.addEventListener("input", () => {
      const key = ++n;
      setTimeout(() => report({ step: "key", name, n: key, value: field.value, look: look() }), 50);
    });
  };
  const offerForCopy = async (text) => {
    const source = Object.assign(document.createElement("textarea"), { value: text });
    document.body.append(source);
    source.focus();
    const copied = new Promise((resolve) => document.addEventListener("copy", resolve, { once: true }));
    report({ step: "copy-offered", text });
    await copied;
    // The copy itself follows its event and reads the selection then.
    setTimeout(() => source.remove(), 500);
  };`;

/** Types the text one key at a time, each after the page saw the one before; what the page saw after each. */
async function typeKeyByKey(host, name, text) {
  const seen = [];
  for (const [at, key] of [...text].entries()) {
    xwin("type", TITLE, key, "End");
    const { value, look } = await host.next("key", 10000, (m) => m.name === name && m.n === at + 1);
    seen.push([value, look]);
  }
  return seen;
}

/** Each step's text as typed so far, beside what the page should see at that step. */
const steps = (text, looks) => [...text].map((_, end) => [text.slice(0, end + 1), looks[end]]);

/** Copies the text through the X clipboard with a real Ctrl+C and pastes it over the field's text. */
async function pasteInto(host, field, focused, text) {
  await host.next("copy-offered", 10000, (m) => m.text === text);
  keys("Control_L+a", "Control_L+c");
  click(centre(field));
  // Keys sent before the view has moved the focus would still reach the field before.
  await host.next(focused, 10000);
  keys("Control_L+a", "Control_L+v");
}

test("in the window the number fields read German numbers typed key by key, edited in the middle and pasted, and show a comma", { skip }, async () => {
  const home = makeHome();
  const host = startHost(home, {
    exe: PROBE_APP,
    body: `${enterSavedWorkspace}${recordReader}${toolbarButton}${fieldWatch}
      const label = () => document.querySelector(".coordinates").textContent;
      const openMap = async () => {
        toolbarButton("Karte & Raster").click();
        await until(() => document.querySelector(".map-settings-modal"));
        const field = (text) => [...document.querySelectorAll(".map-settings-modal label")].find((l) => l.textContent.startsWith(text)).querySelector("input");
        return { width: field("Länge"), height: field("Höhe"), grid: field("Rasterweite") };
      };
      const shown = (fields) => Object.values(fields).map((field) => field.value);
      let map = await openMap();
      watchKeys("width", map.width, () => label().split(" · ")[1].split(" × ")[0]);
      report({ step: "map-fields", width: box(map.width), height: box(map.height), grid: box(map.grid) });
      await until(() => label().includes(" 12250.5 × "));
      report({ step: "edited", value: map.width.value });

      await offerForCopy("1.250,5");
      await until(() => document.activeElement === map.height);
      report({ step: "height-focused" });
      await until(() => label().includes("× 1250.5 m"));
      report({ step: "height-pasted", value: map.height.value });
      await offerForCopy(" 1250,5 ");
      await until(() => document.activeElement === map.grid);
      report({ step: "grid-focused" });
      await until(() => label().includes("Raster 1250.5 m"));
      report({ step: "grid-pasted", value: map.grid.value, label: label() });
      document.activeElement.blur();
      await new Promise((r) => setTimeout(r, 50));
      report({ step: "map-left", shown: shown(map) });

      [...document.querySelectorAll(".map-settings-modal button")].find((b) => b.textContent === "Kartenparameter übernehmen").click();
      await until(() => !document.querySelector(".map-settings-modal"));
      map = await openMap();
      report({ step: "map-reopened", shown: shown(map) });
      [...document.querySelectorAll(".map-settings-modal button")].find((b) => b.textContent === "×").click();

      toolbarButton("Kräfte · Mittel · Zeit").click();
      await until(() => document.querySelector(".kmz-modal"));
      for (const vehicle of ["Fahrzeug 1", "Fahrzeug 2"])
        [...document.querySelectorAll(".vehicle-picker label")].find((l) => l.textContent === vehicle).querySelector("input").click();
      await until(() => document.querySelector('[aria-label="Entfernung Fahrzeug 2"]'));
      const distance = (vehicle) => document.querySelector('[aria-label="Entfernung ' + vehicle + '"]');
      const card = (vehicle) => [...document.querySelectorAll(".vehicle-status-card")].find((c) => c.textContent.includes(vehicle)).querySelector(".vehicle-card-meta b").textContent;
      watchKeys("distance", distance("Fahrzeug 1"), () => card("Fahrzeug 1"));
      report({ step: "kmz-fields", first: box(distance("Fahrzeug 1")), second: box(distance("Fahrzeug 2")) });
      await until(() => card("Fahrzeug 1") === "12250.5 km");
      report({ step: "distance-edited", value: distance("Fahrzeug 1").value });
      await offerForCopy("1.250,5");
      await until(() => document.activeElement === distance("Fahrzeug 2"));
      report({ step: "second-focused" });
      const stored = await untilRecord((r) => r.vehicleDistances?.["fahrzeug-2"] === "1250.5" && r.mapConfiguration.gridM === 1250.5);
      report({ step: "distance-pasted", value: distance("Fahrzeug 2").value, cards: [card("Fahrzeug 1"), card("Fahrzeug 2")],
               stored: stored.vehicleDistances, configuration: stored.mapConfiguration });
      [...document.querySelectorAll(".kmz-modal button")].find((b) => b.textContent === "Übernehmen").click();
      await until(() => !document.querySelector(".kmz-modal"));
      toolbarButton("Kräfte · Mittel · Zeit").click();
      await until(() => document.querySelector(".kmz-modal"));
      report({ step: "kmz-reopened", shown: [distance("Fahrzeug 1").value, distance("Fahrzeug 2").value] });`,
  });
  const fields = await host.next("map-fields", 30000);
  waitForWindow();

  // No step shows "0" in place of the number typed so far, and the map follows each one.
  click(centre(fields.width));
  keys("Control_L+a");
  assert.deepEqual(await typeKeyByKey(host, "width", "1.250,5"), steps("1.250,5", ["1", "1", "1.2", "1.25", "1250", "1250", "1250.5"]));
  keys("Home", "Right");
  type("2");
  assert.equal((await host.next("edited", 10000)).value, "12.250,5");

  await pasteInto(host, fields.height, "height-focused", "1.250,5");
  assert.equal((await host.next("height-pasted", 10000)).value, "1.250,5");
  await pasteInto(host, fields.grid, "grid-focused", " 1250,5 ");
  const pasted = await host.next("grid-pasted", 10000);
  assert.equal(pasted.value, " 1250,5 ");
  assert.equal(pasted.label, "Einsatzkarte · 12250.5 × 1250.5 m · 1:2500 · Raster 1250.5 m");
  assert.deepEqual((await host.next("map-left", 10000)).shown, ["12250,5", "1250,5", "1250,5"]);
  assert.deepEqual((await host.next("map-reopened", 10000)).shown, ["12250,5", "1250,5", "1250,5"]);

  const kmz = await host.next("kmz-fields", 10000);
  click(centre(kmz.first));
  assert.deepEqual(await typeKeyByKey(host, "distance", "1.250,5"), steps("1.250,5", ["1 km", "1 km", "1.2 km", "1.25 km", "1250 km", "1250 km", "1250.5 km"]));
  keys("Home", "Right");
  type("2");
  assert.equal((await host.next("distance-edited", 10000)).value, "12.250,5");
  await pasteInto(host, kmz.second, "second-focused", "1.250,5");
  const distance = await host.next("distance-pasted", 15000);
  assert.equal(distance.value, "1.250,5");
  assert.deepEqual(distance.cards, ["12250.5 km", "1250.5 km"]);
  assert.deepEqual(distance.stored, { "fahrzeug-1": "12250.5", "fahrzeug-2": "1250.5" });
  assert.deepEqual(distance.configuration, { name: "Einsatzkarte", widthM: 12250.5, heightM: 1250.5, scale: 2500, gridM: 1250.5 });
  assert.deepEqual((await host.next("kmz-reopened", 10000)).shown, ["12250,5", "1250,5"]);
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

test("in the window a number field emptied with Backspace reads each key typed into it, and a point before three digits groups thousands", { skip }, async () => {
  const texts = { width: "1.250,5", height: "1.250,5", scale: "5.000", grid: "1.250,5", distance: "1.250" };
  const host = startHost(makeHome(), {
    exe: PROBE_APP,
    cfg: { texts },
    body: `${enterSavedWorkspace}${recordReader}${toolbarButton}${fieldWatch}
      // The coordinates label names width, height, scale and grid in this order.
      const numbers = () => document.querySelector(".coordinates").textContent.match(/([\\d.]+) × ([\\d.]+) m · 1:([\\d.]+) · Raster ([\\d.]+) m/).slice(1);
      const openMap = async () => {
        toolbarButton("Karte & Raster").click();
        await until(() => document.querySelector(".map-settings-modal"));
        const field = (text) => [...document.querySelectorAll(".map-settings-modal label")].find((l) => l.textContent.startsWith(text)).querySelector("input");
        return [field("Länge"), field("Höhe"), field("Maßstab"), field("Rasterweite")];
      };
      // Each field in turn: its box and text for the test to empty it, then every key typed into it watched.
      const typeInto = async (name, field, look) => {
        report({ step: "number-field", name, box: box(field), length: field.value.length });
        await until(() => document.activeElement === field && field.value === "");
        watchKeys(name, field, look);
        report({ step: "emptied", name });
        await until(() => field.value === cfg.texts[name]);
      };
      let map = await openMap();
      for (const [index, name] of ["width", "height", "scale", "grid"].entries()) await typeInto(name, map[index], () => numbers()[index]);
      [...document.querySelectorAll(".map-settings-modal button")].find((b) => b.textContent === "Kartenparameter übernehmen").click();
      await until(() => !document.querySelector(".map-settings-modal"));
      map = await openMap();
      report({ step: "map-reopened", shown: map.map((field) => field.value), numbers: numbers() });
      [...document.querySelectorAll(".map-settings-modal button")].find((b) => b.textContent === "×").click();

      toolbarButton("Kräfte · Mittel · Zeit").click();
      await until(() => document.querySelector(".kmz-modal"));
      [...document.querySelectorAll(".vehicle-picker label")].find((l) => l.textContent === "Fahrzeug 1").querySelector("input").click();
      await until(() => document.querySelector('[aria-label="Entfernung Fahrzeug 1"]'));
      const distance = () => document.querySelector('[aria-label="Entfernung Fahrzeug 1"]');
      const card = () => [...document.querySelectorAll(".vehicle-status-card")].find((c) => c.textContent.includes("Fahrzeug 1")).querySelector(".vehicle-card-meta b").textContent;
      const setValue = (element, value) => {
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(element, value);
        element.dispatchEvent(new Event("input", { bubbles: true }));
      };
      setValue(distance(), "7.5");
      await until(() => card() === "7.5 km");
      await typeInto("distance", distance(), card);
      [...document.querySelectorAll(".kmz-modal button")].find((b) => b.textContent === "Übernehmen").click();
      await until(() => !document.querySelector(".kmz-modal"));
      toolbarButton("Kräfte · Mittel · Zeit").click();
      await until(() => document.querySelector(".kmz-modal"));
      const stored = await untilRecord((r) => r.vehicleDistances?.["fahrzeug-1"] === "1250");
      report({ step: "kmz-reopened", shown: distance().value, stored: stored.vehicleDistances["fahrzeug-1"] });`,
  });
  const looks = {
    "1.250,5": ["1", "1", "1.2", "1.25", "1250", "1250", "1250.5"],
    "5.000": ["5", "5", "5", "5", "5000"],
    "1.250": ["1 km", "1 km", "1.2 km", "1.25 km", "1250 km"],
  };
  let first = true;
  for (const [name, text] of Object.entries(texts)) {
    const field = await host.next("number-field", 30000, (m) => m.name === name);
    if (first) waitForWindow();
    first = false;
    click(centre(field.box));
    keys("End", ...Array(field.length).fill("BackSpace"));
    await host.next("emptied", 10000, (m) => m.name === name);
    assert.deepEqual(await typeKeyByKey(host, name, text), steps(text, looks[text]), name);
  }
  const reopened = await host.next("map-reopened", 10000);
  assert.deepEqual(reopened.shown, ["1250,5", "1250,5", "5000", "1250,5"]);
  assert.deepEqual(reopened.numbers, ["1250.5", "1250.5", "5000", "1250.5"]);
  assert.deepEqual(await host.next("kmz-reopened", 15000), { step: "kmz-reopened", shown: "1250", stored: "1250" });
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

/**
 * The grid lines crossing a region of the picture: columns (and rows) of which most
 * pixels are darker than the plain map, counted as one line per run of neighbours.
 */
function gridLines(picture, region, plain) {
  const dark = (x, y) => picture.rgb(x, y).reduce((sum, value) => sum + value, 0) < plain - 60;
  const count = (along, across, isDark) => {
    let lines = 0;
    let inLine = false;
    for (let a = along[0]; a < along[1]; a++) {
      let hits = 0;
      for (let b = across[0]; b < across[1]; b++) if (isDark(a, b)) hits++;
      const line = hits > (across[1] - across[0]) / 2;
      if (line && !inLine) lines++;
      inLine = line;
    }
    return lines;
  };
  const xs = [region.x, region.x + region.width];
  const ys = [region.y, region.y + region.height];
  return { vertical: count(xs, ys, (x, y) => dark(x, y)), horizontal: count(ys, xs, (y, x) => dark(x, y)) };
}

/** Whether most of the region shows the plain map colour. */
function showsMap(picture, region, plain) {
  let near = 0;
  for (let y = region.y; y < region.y + region.height; y += 4)
    for (let x = region.x; x < region.x + region.width; x += 4)
      if (Math.abs(picture.rgb(x, y).reduce((sum, value) => sum + value, 0) - plain) < 30) near++;
  return near > (region.width / 4) * (region.height / 4) * 0.5;
}

test("in the window the metric grid shows lines in both directions at 50 % and at the zooms above it", { skip }, async () => {
  const home = makeHome();
  const host = startHost(home, {
    exe: PROBE_APP,
    body: `${onStartScreen}${recordReader}
      // A plain map of the board's proportions, so that it covers the whole board box.
      const canvas = Object.assign(document.createElement("canvas"), { width: 1000, height: 750 });
      const context = canvas.getContext("2d");
      context.fillStyle = "#cfe3f7";
      context.fillRect(0, 0, 1000, 750);
      const picture = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
      const input = document.querySelector('input[aria-label="Karte wählen"]');
      const files = new DataTransfer();
      files.items.add(new File([picture], "plan.png", { type: "image/png" }));
      input.files = files.files;
      input.dispatchEvent(new Event("change", { bubbles: true }));
      await until(() => document.querySelector(".map-settings-modal"));
      [...document.querySelectorAll(".map-settings-modal button")].find((b) => b.textContent === "×").click();
      const zoom = () => document.querySelector(".map-tools > span").textContent;
      for (let step = 0; step < 5; step++) document.querySelector('[aria-label="Verkleinern"]').click();
      for (const shown of ["50%", "60%", "70%", "80%"]) {
        await until(() => zoom() === shown);
        await new Promise((r) => setTimeout(r, 600));
        report({ step: "zoom", zoom: shown, grid: box(document.querySelector(".metric-grid")), larger: box(document.querySelector('[aria-label="Vergrößern"]')) });
        await until(() => zoom() !== shown);
      }`,
  });
  let zoom = await host.next("zoom", 30000, (m) => m.zoom === "50%");
  waitForWindow();
  for (const [shown, next] of [["50%", "60%"], ["60%", "70%"], ["70%", "80%"], ["80%", null]]) {
    const { grid } = zoom;
    // Inside the box, away from its frame and its label.
    const region = { x: Math.round(grid.x + grid.width * 0.3), y: Math.round(grid.y + grid.height * 0.3), width: Math.round(grid.width * 0.6), height: Math.round(grid.height * 0.6) };
    const plain = 0xcf + 0xe3 + 0xf7;
    const picture = await lookUntil(path.join(home, `grid-${parseInt(shown)}.ppm`), (seen) => showsMap(seen, region, plain));
    const lines = gridLines(picture, region, plain);
    // 1000 × 750 m with 50 m cells: 20 × 15 cells over the box, 60 % of them in the region.
    assert.ok(lines.vertical >= 10 && lines.horizontal >= 7, `at ${shown}: ${JSON.stringify(lines)} grid lines`);
    if (!next) break;
    click(centre(zoom.larger));
    zoom = await host.next("zoom", 10000, (m) => m.zoom === next);
  }
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

test("in the window a click anywhere on the palette's \"×\" closes it, though the palette scrolls", { skip }, async () => {
  const home = makeHome();
  const host = startHost(home, {
    exe: PROBE_APP,
    body: `${enterSavedWorkspace}${recordReader}${toolbarButton}
      for (let round = 0; ; round++) {
        toolbarButton("Schaden & Maßnahmen").click();
        await until(() => document.querySelector(".scenario-palette"));
        await new Promise((r) => setTimeout(r, 300));
        const scroller = document.querySelector(".scenario-palette-body");
        report({ step: "palette", round, close: box([...document.querySelectorAll(".scenario-palette button")].find((b) => b.textContent.trim() === "×")),
                 scrolls: scroller.scrollHeight > scroller.clientHeight });
        await until(() => !document.querySelector(".scenario-palette"));
        report({ step: "closed", round });
      }`,
  });
  const first = await host.next("palette", 30000, (m) => m.round === 0);
  waitForWindow();
  assert.equal(first.scrolls, true, "the palette's list is longer than the window and scrolls");
  const { close } = first;
  // The middle of the glyph and its right edge, where an overlay scroll bar would lie.
  const points = [centre(close), [Math.floor(close.x + close.width - 1), Math.round(close.y + close.height / 2)]];
  for (const [round, point] of points.entries()) {
    await host.next("palette", 10000, (m) => m.round === round);
    // The scroll bar shows while the pointer is over the palette.
    xwin("move", TITLE, String(point[0] - 40), String(point[1] + 200));
    await pause(200);
    click(point);
    await host.next("closed", 5000, (m) => m.round === round);
  }
  killGroup(host.child, "SIGKILL");
  await host.exited;
});

test("in the window the start button's glyph stands in the middle of its box", { skip }, async () => {
  const home = makeHome();
  const host = startHost(home, {
    exe: PROBE_APP,
    body: `${onStartScreen}${recordReader}
      await new Promise((r) => setTimeout(r, 500));
      report({ step: "icon", icon: box(document.querySelector(".start-button:not(.secondary) .button-icon")) });`,
  });
  const { icon } = await host.next("icon", 30000);
  waitForWindow();
  const corner = [Math.round(icon.x) + 1, Math.round(icon.y) + 1];
  const picture = await lookUntil(path.join(home, "start.ppm"), (seen) => seen.rgb(...corner).reduce((sum, value) => sum + value, 0) < 200);
  const ink = { left: Infinity, right: -Infinity, top: Infinity, bottom: -Infinity };
  for (let y = Math.round(icon.y); y < Math.round(icon.y + icon.height); y++)
    for (let x = Math.round(icon.x); x < Math.round(icon.x + icon.width); x++)
      if (picture.rgb(x, y).every((value) => value > 160)) {
        ink.left = Math.min(ink.left, x);
        ink.right = Math.max(ink.right, x + 1);
        ink.top = Math.min(ink.top, y);
        ink.bottom = Math.max(ink.bottom, y + 1);
      }
  const [middleX, middleY] = [icon.x + icon.width / 2, icon.y + icon.height / 2];
  const off = { x: (ink.left + ink.right) / 2 - middleX, y: (ink.top + ink.bottom) / 2 - middleY };
  assert.ok(Math.abs(off.x) <= 1.5 && Math.abs(off.y) <= 1.5, `the glyph's ink ${JSON.stringify(ink)} lies off the box's middle by ${JSON.stringify(off)}`);
  killGroup(host.child, "SIGKILL");
  await host.exited;
});
