import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { enterWorkspace, openPage, readStoredRecord, startSession, waitForRecord } from "./helpers.mjs";
import { assertClose, boardOf, clickBoard, dragBoard, drawnAt, treeRow, unitMarker, viewport, viewportBox, zoomTo } from "./map-helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const markerOf = (record, id) => record.markers.find((marker) => marker.id === id);

describe("placing units", () => {
  test("an armed unit lands at the clamped board point of the click at any zoom and pan, and stays after a reload", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const box = await viewportBox(page);
    await zoomTo(page, 130);
    await dragBoard(page, { x: 600, y: 500 }, { x: 660, y: 530 });
    const view = [130, { x: 60, y: 30 }];

    await treeRow(page, "Fahrzeug 2").click();
    assert.match(await treeRow(page, "Fahrzeug 2").getAttribute("class"), /armed/);
    await clickBoard(page, 300, 200);
    const inside = boardOf(box, { x: 300, y: 200 }, ...view);
    let record = await waitForRecord(page, (r) => markerOf(r, "fahrzeug-2"));
    assertClose(assert, markerOf(record, "fahrzeug-2"), inside, 0.01, "stored board point");
    assertClose(assert, await drawnAt(unitMarker(page, "Fahrzeug 2")), { x: 300, y: 200 }, 0.5, "drawn under the click");
    assert.doesNotMatch(await treeRow(page, "Fahrzeug 2").getAttribute("class"), /armed/, "the click ends the arming");

    // Near the corner the unit keeps its margins from the board's edges.
    await treeRow(page, "Fahrzeug 3").click();
    await clickBoard(page, 5, box.height - 5, { button: "right" });
    record = await waitForRecord(page, (r) => markerOf(r, "fahrzeug-3"));
    const corner = boardOf(box, { x: 5, y: box.height - 5 }, ...view);
    assertClose(assert, markerOf(record, "fahrzeug-3"), { x: Math.max(34, corner.x), y: Math.min(box.height - 28, corner.y) }, 0.01, "clamped corner");
    assert.equal(await page.locator(".map-context").count(), 0, "a right-click with a unit armed opens no menu");

    await page.reload();
    await enterWorkspace(page);
    await unitMarker(page, "Fahrzeug 2").waitFor();
    assertClose(assert, await drawnAt(unitMarker(page, "Fahrzeug 2")), inside, 0.5, "after the reload at 100 % without pan");
    await context.close();
  });

  test("at 50 % a click beside the board box puts the unit on the box less its margins; placing again moves it on top", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const box = await viewportBox(page);
    await zoomTo(page, 50);
    await treeRow(page, "Wache 1").click();
    await clickBoard(page, 20, 20);
    await treeRow(page, "Fahrzeug 1").click();
    await clickBoard(page, box.width / 2, box.height / 2);
    let record = await waitForRecord(page, (r) => r.markers.length === 2);
    assert.deepEqual(markerOf(record, "wache-1"), { id: "wache-1", x: 34, y: 28 });
    await treeRow(page, "Wache 1").click();
    await clickBoard(page, box.width / 2, box.height / 2 + 100);
    record = await waitForRecord(page, (r) => r.markers[1].id === "wache-1" && r.markers[1].y > 28);
    assert.deepEqual(record.markers.map((m) => m.id), ["fahrzeug-1", "wache-1"]);
    assert.deepEqual(await page.locator(".map-marker").evaluateAll((all) => all.map((m) => m.title.split(" · ")[0])), ["Fahrzeug 1", "Wache 1"]);
    await context.close();
  });
});

describe("drag and drop between tree and map", () => {
  test("a tree row dropped on the map places the unit and keeps it armed; a marker dropped on the tree leaves the map", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    // Both drop targets take the drags with the effect "move", as the drop reports it.
    await page.evaluate(() => {
      window.dropEffects = [];
      window.addEventListener("drop", (event) => window.dropEffects.push(event.dataTransfer.dropEffect), true);
    });
    const box = await viewportBox(page);
    await treeRow(page, "Angriffstrupp 2").click();
    await treeRow(page, "Maschinist 2").dragTo(viewport(page), { targetPosition: { x: 420, y: 310 } });
    let record = await waitForRecord(page, (r) => markerOf(r, "maschinist-2"));
    assertClose(assert, markerOf(record, "maschinist-2"), boardOf(box, { x: 420, y: 310 }), 1, "dropped board point");
    assert.match(await treeRow(page, "Angriffstrupp 2").getAttribute("class"), /armed/, "the armed unit stays armed");
    assert.match(await treeRow(page, "Maschinist 2").getAttribute("class"), /selected/);

    await unitMarker(page, "Maschinist 2").dragTo(page.locator(".tree-scroll"));
    record = await waitForRecord(page, (r) => !markerOf(r, "maschinist-2"));
    assert.equal(await unitMarker(page, "Maschinist 2").count(), 0);
    assert.match(await treeRow(page, "Maschinist 2").getAttribute("class"), /selected/, "the selection stays");
    assert.match(await treeRow(page, "Angriffstrupp 2").getAttribute("class"), /armed/);
    assert.deepEqual(await page.evaluate(() => window.dropEffects), ["move", "move"]);
    await context.close();
  });

  test("a file dragged in is refused over the whole window and dropped on the board changes nothing", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const outcome = await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(["x"], "lage.png", { type: "image/png" }));
      const send = (target, type) => !target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
      return { tree: send(document.querySelector(".legend") ?? document.body, "dragover"), drop: send(document.body, "drop"), board: send(document.querySelector(".map-viewport"), "drop") };
    });
    assert.deepEqual(outcome, { tree: true, drop: true, board: true }, "each default action is cancelled");
    await page.waitForTimeout(800);
    assert.deepEqual((await readStoredRecord(page)).markers, []);
    await context.close();
  });

  test("a marker dragged within the board moves to the drop point and to the end of the markers", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const box = await viewportBox(page);
    for (const [label, x] of [["Fahrzeug 1", 300], ["Fahrzeug 2", 500]]) {
      await treeRow(page, label).click();
      await clickBoard(page, x, 300);
    }
    await unitMarker(page, "Fahrzeug 1").dragTo(viewport(page), { targetPosition: { x: 700, y: 400 } });
    const record = await waitForRecord(page, (r) => r.markers.at(-1)?.id === "fahrzeug-1");
    assertClose(assert, record.markers.at(-1), boardOf(box, { x: 700, y: 400 }), 1, "moved");
    await context.close();
  });
});

describe("unit markers and the unit drawer", () => {
  test("a marker shows its kind's glyph and label, or only its symbol with the details off", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    await treeRow(page, "Fahrzeug 1").click();
    await clickBoard(page, 400, 300);
    const marker = unitMarker(page, "Fahrzeug 1");
    assert.equal(await marker.getAttribute("class"), "map-marker fahrzeug");
    assert.equal(await marker.locator(".marker-symbol").textContent(), "▰");
    assert.equal(await marker.getAttribute("title"), "Fahrzeug 1 · Linksklick: versetzen · Rechtsklick: Informationen, Befehle und Entfernen");
    await page.getByRole("button", { name: "Zusatzinfos AN" }).click();
    assert.equal(await marker.getAttribute("class"), "map-marker fahrzeug symbol-only");
    assert.equal(await marker.textContent(), "▰");

    // The unit size doubles every unit marker about its centre.
    const before = await marker.boundingBox();
    const centre = await drawnAt(marker);
    await page.getByRole("button", { name: "Symbolgrößen" }).click();
    await page.getByRole("slider", { name: "Einheiten" }).fill("200");
    assert.equal(await page.locator(".symbol-scale-row output").first().textContent(), "200 %");
    const after = await marker.boundingBox();
    assert.ok(Math.abs(after.width - 2 * before.width) < 1 && Math.abs(after.height - 2 * before.height) < 1);
    assertClose(assert, await drawnAt(marker), centre, 0.5, "same centre");
    await page.getByRole("button", { name: "Alle zurücksetzen" }).click();
    await waitForRecord(page, (r) => r.symbolScales.units === 100 && r.showMapDetails === false);
    await context.close();
  });

  test("a right-click opens the drawer of that unit; its buttons move, highlight and remove", async () => {
    const { context, page } = await openPage(session);
    await page.clock.install();
    await enterWorkspace(page);
    for (const [label, x] of [["Fahrzeug 2", 300], ["Angriffstrupp 2", 500], ["Wassertruppmann 2", 700]]) {
      await treeRow(page, label).click();
      await clickBoard(page, x, 300);
    }
    await unitMarker(page, "Fahrzeug 2").click({ button: "right" });
    const drawer = page.locator(".unit-drawer");
    assert.equal(await drawer.locator("h2").textContent(), "Fahrzeug 2");
    const rows = await drawer.locator("dl > div").evaluateAll((all) => all.map((row) => [row.querySelector("dt").textContent, row.querySelector("dd").textContent]));
    assert.deepEqual(rows.map(([term]) => term), ["Typ", "Übergeordnet", "Status", "Position", "Einsatzabschnitt"]);
    assert.match(rows[2][1], /^Status 1 – Einsatzbereit über Funk/);
    assert.deepEqual(rows[0], ["Typ", "fahrzeug"]);
    assert.deepEqual(rows[1], ["Übergeordnet", "Wache 1"]);
    assert.equal(await drawer.getByRole("combobox", { name: "Status Fahrzeug 2" }).inputValue(), "2");
    assert.deepEqual(rows[3], ["Position", "Noch keine Position übernommen"]);
    assert.deepEqual(rows[4], ["Einsatzabschnitt", "Nicht zugewiesen"]);
    assert.equal(await drawer.locator(".empty-note").textContent(), "Noch keine Befehle hinterlegt.");

    await unitMarker(page, "Angriffstrupp 2").click({ button: "right" });
    assert.equal(await drawer.locator("h2").textContent(), "Angriffstrupp 2");
    assert.equal(await drawer.locator("dl > div").nth(2).locator("dd").textContent(), "Verfügbar");

    // Highlight the placed units below the vehicle for 7 seconds; the drawer closes. The clock
    // stands still from here, so that only the test moves it, however slow the machine.
    await unitMarker(page, "Fahrzeug 2").click({ button: "right" });
    await page.clock.pauseAt(await page.evaluate(() => Date.now() + 100));
    await drawer.getByRole("button", { name: "⌖ Zugeordnet finden (7 Sek.)" }).click();
    assert.equal(await drawer.count(), 0);
    const lit = () => page.locator(".map-marker.related-highlight").evaluateAll((all) => all.map((m) => m.title.split(" · ")[0]));
    assert.deepEqual(await lit(), ["Angriffstrupp 2", "Wassertruppmann 2"]);
    await page.clock.runFor(6900);
    assert.equal((await lit()).length, 2);
    await page.clock.runFor(200);
    assert.deepEqual(await lit(), []);

    // "⌖ Symbol verschieben" arms the unit; the next click puts it there and leaves it selected.
    await unitMarker(page, "Fahrzeug 2").click({ button: "right" });
    await drawer.getByRole("button", { name: "⌖ Symbol verschieben" }).click();
    await clickBoard(page, 600, 500);
    assertClose(assert, await drawnAt(unitMarker(page, "Fahrzeug 2")), { x: 600, y: 500 }, 0.5, "moved by the drawer");
    assert.match(await treeRow(page, "Fahrzeug 2").getAttribute("class"), /selected/);

    await unitMarker(page, "Fahrzeug 2").click({ button: "right" });
    await drawer.getByRole("button", { name: "× Von Karte entfernen" }).click();
    assert.equal(await drawer.count(), 0);
    assert.equal(await unitMarker(page, "Fahrzeug 2").count(), 0);
    await page.clock.runFor(700);
    assert.deepEqual((await readStoredRecord(page)).markers.map((m) => m.id), ["angriffstrupp-2", "wassertruppmann-2"]);
    await context.close();
  });
});
