import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { meteredRenderer } from "../../config/meteredRenderer.mjs";
import { shippedFontAlias } from "../../config/shippedFont.mjs";
import { serveDist } from "../../scripts/serve-dist.mjs";
import { chooseFile, enterWorkspace, openPage, startSession, statusLine, waitForRecord } from "./helpers.mjs";

const removedToast = "✓ Einheit wurde von der Lagekarte entfernt.";
const station = { id: "wache-1", name: "Wache 1", vehicles: [{ id: "fahrzeug-2", callSign: "Fahrzeug 2", structure: [] }] };
const backupWith = (markers) =>
  Buffer.from(JSON.stringify({ format: "brevolan-arbeitsstand", version: 2, watchPool: [station], markers }));

let session;
let harness;
before(async () => {
  session = await startSession();
  // The real application with test dialogs over it, built like the interface.
  const outDir = fileURLToPath(new URL("../../build/frame-harness", import.meta.url));
  await build({
    configFile: false,
    logLevel: "warn",
    root: fileURLToPath(new URL("./frame-harness", import.meta.url)),
    base: "./",
    resolve: { alias: [shippedFontAlias] },
    plugins: [meteredRenderer()],
    build: { outDir, emptyOutDir: true },
  });
  const server = await serveDist(outDir);
  harness = { server, url: `http://127.0.0.1:${server.address().port}/` };
});
after(async () => {
  await session?.close();
  await new Promise((resolve) => (harness ? harness.server.close(resolve) : resolve()));
});

/** A page of the harness with the workspace shown; `set` patches its state container. */
async function openHarness() {
  const { context, page } = await openPage({ browser: session.browser, url: harness.url });
  await enterWorkspace(page);
  const set = (patch) => page.evaluate((p) => window.harness.store.set(p), patch);
  const overlays = (patch) => page.evaluate((p) => window.harness.overlays.set(p), patch);
  const markers = () => page.evaluate(() => window.harness.store.get().markers.map((m) => m.id));
  return { context, page, set, overlays, markers };
}

describe("header at the 1450 px breakpoint", () => {
  test("the status line is hidden at 1450 px, with its text as the tooltip of „Alles speichern“, and shown at 1451 px", async () => {
    const { context, page } = await openPage(session, { viewport: { width: 1450, height: 900 } });
    await enterWorkspace(page);
    await page.getByText("Automatisch gespeichert · ").waitFor({ state: "attached" });
    const saveAll = page.getByRole("button", { name: "Alles speichern" });
    assert.equal(await statusLine(page).isVisible(), false);
    assert.match(await saveAll.getAttribute("title"), /^Automatisch gespeichert · \d\d:\d\d:\d\d$/);
    assert.equal(await saveAll.getAttribute("title"), await statusLine(page).textContent());

    await page.setViewportSize({ width: 1451, height: 900 });
    assert.equal(await statusLine(page).isVisible(), true);
    const [toolbar, status, exit] = await Promise.all(
      [".toolbar", ".save-indicator", ".exit-button"].map((selector) => page.locator(selector).boundingBox()),
    );
    assert.ok(toolbar.x + toolbar.width <= status.x && status.x + status.width <= exit.x, "toolbar, status line, × in one row");
    assert.equal(status.y + status.height / 2, exit.y + exit.height / 2);
    await context.close();
  });
});

describe("window keys in the built page", () => {
  test("Delete on the start screen takes the selected unit off the map, unseen; the toast is there for 2500 ms", async () => {
    const { context, page } = await openPage(session);
    await page.clock.install();
    await page.reload();
    await chooseFile(page, () => page.getByRole("button", { name: "Gesicherten Arbeitsstand laden" }).click(), "b.json", backupWith([
      { id: "wache-1", x: 100, y: 80 },
      { id: "fahrzeug-2", x: 200, y: 90 },
    ]));
    await page.clock.runFor(1000);
    await waitForRecord(page, (r) => r.markers.length === 2);

    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 100));
    await page.keyboard.press("Delete");
    await enterWorkspace(page);
    const toast = page.getByRole("status");
    assert.equal(await toast.textContent(), removedToast);
    assert.equal(await page.locator(".selection-card h3").textContent(), "");
    await page.clock.runFor(700);
    const record = await waitForRecord(page, (r) => r.markers.length === 1);
    assert.deepEqual(record.markers, [{ id: "fahrzeug-2", x: 200, y: 90 }]);
    await page.clock.runFor(1799);
    assert.equal(await toast.count(), 1);
    await page.clock.runFor(1);
    assert.equal(await toast.count(), 0);
    await context.close();
  });
});

describe("overlay conventions", () => {
  test("a mouse-down on the backdrop with any button closes the dialog; one inside its box does not", async () => {
    const { context, page, overlays } = await openHarness();
    const dialog = page.getByRole("dialog", { name: "Erster Dialog" });
    for (const button of ["left", "right", "middle"]) {
      await overlays({ first: true });
      await page.mouse.move(5, 400);
      await page.mouse.down({ button });
      assert.equal(await dialog.count(), 0, `${button} button`);
      await page.mouse.up({ button });
    }

    await overlays({ first: true });
    const box = await dialog.boundingBox();
    await page.mouse.move(box.x + 5, box.y + box.height - 5);
    await page.mouse.down();
    await page.mouse.move(5, 5);
    await page.mouse.up();
    await page.getByRole("textbox", { name: "Notiz" }).click();
    await page.keyboard.press("Escape");
    await page.getByText("Zusammenfassung").click();
    assert.equal(await dialog.count(), 1, "a press begun in the box, a click inside and Escape leave it open");

    const backdrop = await page.locator(".modal-backdrop").boundingBox();
    assert.deepEqual(backdrop, { x: 0, y: 0, width: 1600, height: 1000 });
    assert.equal(await page.locator(".modal-backdrop").evaluate((el) => getComputedStyle(el).zIndex), "40");
    await page.getByRole("button", { name: "Übernehmen" }).click();
    assert.equal(await dialog.count(), 0, "the footer's primary button closes");
    await context.close();
  });

  test("a dialog over a dialog: the upper backdrop closes only the upper one", async () => {
    const { context, page, overlays } = await openHarness();
    await overlays({ first: true });
    await page.getByRole("button", { name: "Zweiten öffnen" }).click();
    const second = page.getByRole("dialog", { name: "Zweiter Dialog" });
    const [firstBox, secondBox] = await Promise.all([page.locator(".first-modal").boundingBox(), second.boundingBox()]);
    // A point on the upper backdrop that lies over the lower dialog's box.
    await page.mouse.click(firstBox.x + 4, firstBox.y + 4);
    assert.ok(firstBox.y + 4 < secondBox.y);
    assert.equal(await second.count(), 0);
    assert.equal(await page.getByRole("dialog", { name: "Erster Dialog" }).count(), 1);
    await context.close();
  });

  test("Escape with a dialog open and the focus on a button under it takes the selected unit off the map; the toast lies above the backdrop", async () => {
    const { context, page, set, overlays, markers } = await openHarness();
    await set({ markers: [{ id: "wache-1", x: 50, y: 60 }, { id: "fahrzeug-2", x: 70, y: 80 }] });
    await page.getByRole("button", { name: "Struktur AN" }).focus();
    await overlays({ first: true });
    await page.keyboard.press("Escape");
    assert.deepEqual(await markers(), ["fahrzeug-2"]);
    assert.equal(await page.getByRole("dialog", { name: "Erster Dialog" }).count(), 1);
    const toast = page.getByRole("status");
    assert.equal(await toast.textContent(), removedToast);
    const box = await toast.boundingBox();
    assert.deepEqual([1600 - (box.x + box.width), 1000 - (box.y + box.height)], [24, 24]);
    const onTop = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.className, { x: box.x + 5, y: box.y + 5 });
    assert.equal(onTop, "command-toast");
    await context.close();
  });

  test("Delete and Backspace in the text fields of a dialog edit the text and leave the map alone", async () => {
    const { context, page, set, overlays, markers } = await openHarness();
    await set({ markers: [{ id: "wache-1", x: 50, y: 60 }] });
    await overlays({ first: true });
    const note = page.getByRole("textbox", { name: "Notiz" });
    await note.click();
    await page.keyboard.press("End");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Home");
    await page.keyboard.press("Delete");
    assert.equal(await note.inputValue(), "bschnit");
    const text = page.getByRole("textbox", { name: "Text" });
    await text.click();
    await page.keyboard.press("Backspace");
    await page.getByRole("combobox", { name: "Auswahl" }).focus();
    await page.keyboard.press("Delete");
    assert.deepEqual(await markers(), ["wache-1"]);
    assert.equal(await page.getByRole("status").count(), 0);
    await context.close();
  });

  test("a drawer has no backdrop: the workspace beside it stays usable and a mouse-down elsewhere closes nothing", async () => {
    const { context, page, overlays } = await openHarness();
    await overlays({ drawer: true });
    const drawer = page.locator("aside.unit-drawer");
    assert.deepEqual(await drawer.boundingBox(), { x: 1260, y: 68, width: 340, height: 932 });
    await page.getByRole("button", { name: "Struktur AN" }).click();
    await page.mouse.click(700, 500);
    assert.equal(await drawer.count(), 1);
    await drawer.getByRole("button", { name: "Schließen" }).click();
    assert.equal(await drawer.count(), 0);
    await context.close();
  });
});

describe("leaving the workspace", () => {
  test("× shows the start screen and coming back finds every value as it was", async () => {
    const { context, page, set } = await openHarness();
    await page.getByRole("button", { name: "Fahrzeugkarten AN" }).click();
    await page.getByRole("button", { name: "Struktur AN" }).click();
    await set({
      selectedNodeId: "fahrzeug-2",
      armedNodeId: "fahrzeug-3",
      markers: [{ id: "fahrzeug-2", x: 120, y: 130 }],
      popup: { type: "marker", markerId: "fahrzeug-2" },
      elementPaletteOpen: true,
      sectionsDrawerOpen: true,
      zoom: 140,
      offset: { x: 30, y: -20 },
      toastText: "Hinweis",
    });
    // Let the save of the new markers settle, so that only the screen switch could change anything.
    await page.getByText(/^Automatisch gespeichert · /).waitFor({ state: "attached" });
    const before = await page.evaluate(() => {
      window.__before = window.harness.store.get();
      return Object.keys(window.__before).length;
    });
    await page.getByRole("button", { name: "×", exact: true }).click();
    await page.locator(".start-screen").waitFor();
    await enterWorkspace(page);
    const changed = await page.evaluate(() => {
      const now = window.harness.store.get();
      // The clock is the one value that moves on by itself.
      return Object.keys(now).filter((key) => key !== "started" && key !== "currentTime" && !Object.is(now[key], window.__before[key]));
    });
    assert.ok(before > 40);
    assert.deepEqual(changed, []);
    assert.equal(await page.locator(".selection-card h3").textContent(), "Fahrzeug 2");
    assert.equal(await page.locator(".left-panel").count(), 0);
    assert.equal(await page.locator(".vehicle-card").count(), 0);
    assert.equal(await page.getByRole("status").textContent(), "✓ Hinweis");
    await context.close();
  });
});
