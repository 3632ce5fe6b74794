import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { enterWorkspace, openPage, startSession, waitForRecord } from "./helpers.mjs";
import { loadBackupWith, manager, openManager } from "./forces-helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const row = (page, label) => page.locator(".tree-row").filter({ has: page.locator(".tree-label", { hasText: new RegExp(`^${label}$`) }) });
const classesOf = async (locator) => (await locator.getAttribute("class")).split(" ");
const afterText = (locator) => locator.locator(".tree-label").evaluate((label) => getComputedStyle(label, "::after").content);

/** Notes the types and the node data of every drop that reaches the page. */
function recordDrops(page) {
  return page.evaluate(() => {
    window.__drops = [];
    document.addEventListener(
      "drop",
      (event) => window.__drops.push({ types: [...event.dataTransfer.types].sort(), node: event.dataTransfer.getData("application/x-lage-node"), text: event.dataTransfer.getData("text/plain") }),
      true,
    );
  });
}

describe("structure tree panel", () => {
  test("shows the active stations' units with their glyphs, expanded, in tree order", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    await enterWorkspace(page);
    const rows = page.locator(".tree-row");
    assert.equal(await rows.count(), 20);
    assert.deepEqual((await page.locator(".tree-label").allInnerTexts()).slice(0, 5), ["Wache 1", "Fahrzeug 1", "Führung", "Zugführer 1", "Führungsassistent 1"]);
    assert.deepEqual(await page.locator(".tree-icon").evaluateAll((icons) => icons.slice(0, 9).map((icon) => [icon.className, icon.textContent])), [
      ["tree-icon verband", "▦"],
      ["tree-icon fahrzeug", "▰"],
      ["tree-icon person", "●"],
      ["tree-icon person", "●"],
      ["tree-icon person", "●"],
      ["tree-icon fahrzeug", "▰"],
      ["tree-icon person", "●"],
      ["tree-icon person", "●"],
      ["tree-icon person", "●"],
    ]);
    assert.equal(await row(page, "Angriffstruppmann 2").locator(".tree-icon").innerText(), "◆");
    assert.deepEqual(await classesOf(row(page, "Zugführer 1").locator(".tree-toggle")), ["tree-toggle", "invisible"]);
    assert.equal(await row(page, "Zugführer 1").evaluate((r) => getComputedStyle(r).paddingLeft), "64px");
    assert.equal(await page.locator(".tree-scroll").getAttribute("title"), "Symbole hierher zurückziehen, um sie von der Karte zu entfernen");
    assert.equal(await row(page, "Fahrzeug 2").locator(".status-dot").getAttribute("title"), "Verfügbar");
    await context.close();
  });

  test("a click or Enter or Space selects and arms a row, a second one disarms it; the fold button does neither", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    await enterWorkspace(page);
    const vehicle = row(page, "Fahrzeug 2");
    assert.deepEqual(await classesOf(row(page, "Wache 1")), ["tree-row", "selected"], "the sample station is selected at start");
    await vehicle.click();
    assert.deepEqual(await classesOf(vehicle), ["tree-row", "selected", "armed"]);
    assert.equal(await vehicle.getAttribute("title"), "Ausgewählt – jetzt auf die Karte klicken");
    assert.equal(await afterText(vehicle), '" · auf Karte platzieren"');
    assert.deepEqual(await classesOf(row(page, "Wache 1")), ["tree-row"]);
    await vehicle.click();
    assert.deepEqual(await classesOf(vehicle), ["tree-row", "selected"]);
    assert.equal(await vehicle.getAttribute("title"), "Anklicken und anschließend auf der Lagekarte platzieren");
    assert.equal(await afterText(vehicle), "none");

    await row(page, "Maschinist 2").focus();
    await page.keyboard.press("Enter");
    assert.deepEqual(await classesOf(row(page, "Maschinist 2")), ["tree-row", "selected", "armed"]);
    await page.keyboard.press(" ");
    assert.deepEqual(await classesOf(row(page, "Maschinist 2")), ["tree-row", "selected"]);
    await page.keyboard.press(" ");

    await vehicle.getByRole("button", { name: "Fahrzeug 2 einklappen" }).click();
    assert.equal(await row(page, "Maschinist 2").count(), 0);
    assert.equal(await vehicle.locator(".tree-toggle").innerText(), "›");
    assert.deepEqual(await classesOf(vehicle), ["tree-row"], "folding neither selects nor arms");
    await page.locator(".exit-button").click();
    await enterWorkspace(page);
    assert.equal(await page.locator(".tree-row").count(), 20, "rows shown again start expanded");
    assert.deepEqual(await classesOf(row(page, "Maschinist 2")), ["tree-row", "selected", "armed"], "the arming outlives the fold");
    await context.close();
  });

  test("with no active station the tree shows its note", async () => {
    const { context, page } = await openPage(session);
    await openManager(page);
    await manager(page).locator(".watch-pool-entry").getByRole("checkbox").uncheck();
    assert.equal(await page.locator(".tree-empty").innerText(), "Keine Wache übernommen.\nÖffne die Strukturverwaltung.");
    await context.close();
  });

  test("a row dragged back onto the tree carries its node id and takes its unit off the map", async () => {
    const { context, page } = await openPage(session);
    await waitForRecord(page);
    await enterWorkspace(page);
    await loadBackupWith(page, { markers: [{ id: "fahrzeug-2", x: 120, y: 80 }, { id: "wache-1", x: 10, y: 10 }] });
    await row(page, "Fahrzeug 1").click();
    await recordDrops(page);
    await row(page, "Fahrzeug 2").dragTo(row(page, "Wassertrupp 2"));
    const record = await waitForRecord(page, (r) => r.markers.length === 1);
    assert.deepEqual(record.markers, [{ id: "wache-1", x: 10, y: 10 }]);
    const [drop] = await page.evaluate(() => window.__drops);
    assert.deepEqual(drop, { types: ["application/x-lage-node", "text/plain"], node: "fahrzeug-2", text: "fahrzeug-2" });
    assert.deepEqual(await classesOf(row(page, "Fahrzeug 1")), ["tree-row", "selected", "armed"], "selection and arming stay");
    assert.equal(await page.locator(".command-toast").count(), 0);
    await context.close();
  });
});
