import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { captureDownload, chooseFile, enterWorkspace, openPage, startSession, waitForRecord } from "./helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

test("a measure on the map gives an order from its drawer, which then shows in the unit's drawer and the tracker", async () => {
  const { context, page } = await openPage(session);
  await waitForRecord(page);
  await enterWorkspace(page);
  const lagebild = await captureDownload(page, () => page.getByRole("button", { name: "Lagebild" }).first().click());
  const file = JSON.parse(lagebild.bytes.subarray(3).toString("utf8"));
  file.markers = [{ id: "fahrzeug-2", x: 120, y: 120 }];
  file.scenarioPlacements = [{ id: "p-absperren", itemId: "massnahme-absperren", x: 400, y: 260 }];
  await chooseFile(page, () => page.getByRole("button", { name: "Lagebild" }).nth(1).click(), "lage.lagebild.json", Buffer.from(JSON.stringify(file)));
  await waitForRecord(page, (r) => r.scenarioPlacements.length === 1);

  await page.locator(".scenario-marker").first().click();
  const drawer = page.locator(".scenario-info-drawer");
  const form = drawer.locator(".command-assignment");
  await form.locator("select").first().selectOption("fahrzeug-2");
  assert.equal(await form.locator("textarea").inputValue(), "Absperrbereich", "clicking a measure presets its name as the order text");
  await form.getByRole("button", { name: /Befehl zuweisen/ }).click();

  assert.equal(await page.getByRole("status").innerText(), "✓ Befehl wurde Fahrzeug 2 zugewiesen.");
  const unitDrawer = page.locator(".unit-drawer").first();
  assert.equal(await unitDrawer.locator("h2").innerText(), "Fahrzeug 2");
  await unitDrawer.locator(".drawer-command-row").getByText("Absperrbereich").first().waitFor();
  const record = await waitForRecord(page, (r) => r.commands.length === 1);
  assert.deepEqual(
    { assigneeId: record.commands[0].assigneeId, areaPlacementId: record.commands[0].areaPlacementId, measureId: record.commands[0].measureId },
    { assigneeId: "fahrzeug-2", areaPlacementId: "p-absperren", measureId: "massnahme-absperren" },
  );
  await context.close();
});
