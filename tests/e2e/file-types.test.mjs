// A backup, an external work-state file and a Lagebild with fields of the wrong type: they load
// as the start reads a stored record, so the well-typed rest is taken, the status says how many
// fields were not, and what is stored is read whole at the next start.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { chooseFile, enterWorkspace, holdDatabaseOpen, openPage, recordStatusTexts, readStoredRecord, startSession, statusLine, waitForRecord } from "./helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const bom = Buffer.from([0xef, 0xbb, 0xbf]);
// Loose entries of a pool: no record, or a record without a text id, at each level.
const looseStations = [{ id: 5, name: "Zahl als Id", vehicles: [] }, null, 3, "s", [1]];
const damagedKeys = { mapConfiguration: 7, vehicleStatuses: [1], positionText: {}, incidentAssignments: [] };

/** Chooses the file in the toolbar's chooser, and gives the status once the first save after it has said what was left out. */
async function load(page, button, name, bytes, note) {
  await chooseFile(page, () => page.getByRole("button", { name: button, exact: true }).click(), name, bytes);
  await page.waitForFunction((note) => document.querySelector(".save-indicator")?.textContent.startsWith("Automatisch gespeichert") && document.querySelector(".save-indicator").textContent.includes(note), note);
  return statusLine(page).textContent();
}

/**
 * The status texts the header shows after a restart until the first save has ended: the start
 * read's own, and what the save said of the record it found. The read is held back a little,
 * so that the workspace, which shows them, is open before it ends.
 */
async function restart(page) {
  await recordStatusTexts(page);
  await holdDatabaseOpen(page, 1500);
  await page.reload();
  await enterWorkspace(page);
  await page.waitForFunction(() => window.__statusTexts.some((t) => t.startsWith("Automatisch gespeichert")));
  return page.evaluate(() => window.__statusTexts.filter((t) => t !== "Wird geladen …"));
}

describe("files with fields of the wrong type read like the start", () => {
  for (const [kind, prefix] of [["backup file", bom], ["external work-state file", Buffer.alloc(0)]]) {
    test(`${kind === "backup file" ? "a" : "an"} ${kind} takes the well-typed rest, says "4 Felder nicht lesbar", and stores nothing the next start refuses`, async () => {
      const { context, page } = await openPage(session);
      await enterWorkspace(page);
      const before = await waitForRecord(page, (r) => r.savedAt);
      const pool = [...looseStations, ...before.watchPool];
      const file = { ...before, incidentName: "Brand Lager", watchPool: pool, ...damagedKeys };
      const status = await load(page, "⇧ Laden", "stand.brevlo.json", Buffer.concat([prefix, Buffer.from(JSON.stringify(file, null, 2))]), "4 Felder nicht lesbar");
      assert.match(status, /^Automatisch gespeichert · .* · 4 Felder nicht lesbar$/);

      const stored = await waitForRecord(page, (r) => r.incidentName === "Brand Lager", 15_000, { journal: false });
      assert.deepEqual(stored.watchPool, before.watchPool, "the loose stations are left out");
      assert.deepEqual(stored.mapConfiguration, before.mapConfiguration, "a configuration of the wrong type leaves the one there was");
      assert.deepEqual([stored.vehicleStatuses, stored.incidentAssignments, stored.positionText], [{}, {}, "Noch keine Position übernommen"]);
      assert.equal(await page.locator("#incident").inputValue(), "Brand Lager");

      const texts = await restart(page);
      assert.ok(texts.includes("Arbeitsstand geladen"), `read whole: ${texts}`);
      assert.deepEqual(texts.filter((t) => /nicht lesbar|aufbewahrt/.test(t)), [], "nothing kept aside at the first save");
      assert.deepEqual((await readStoredRecord(page, { journal: false })).watchPool, before.watchPool);
      await context.close();
    });
  }

  test('a Lagebild with one field of the wrong type says "1 Feld nicht lesbar" and stores the rest', async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const before = await waitForRecord(page, (r) => r.savedAt);
    const file = {
      format: "brevolan-lagebild",
      version: 1,
      incidentName: "Lage Nord",
      mapConfiguration: "kaputt",
      watchPool: [...looseStations, ...before.watchPool],
      markers: [],
      scenarioPlacements: [],
    };
    const status = await load(page, "⇧ Lagebild", "lage.lagebild.json", Buffer.concat([bom, Buffer.from(JSON.stringify(file))]), "1 Feld nicht lesbar");
    assert.match(status, /^Automatisch gespeichert · .* · 1 Feld nicht lesbar$/);
    const stored = await waitForRecord(page, (r) => r.incidentName === "Lage Nord", 15_000, { journal: false });
    assert.deepEqual([stored.mapConfiguration, stored.watchPool], [before.mapConfiguration, before.watchPool]);
    const texts = await restart(page);
    assert.ok(texts.includes("Arbeitsstand geladen"), `read whole: ${texts}`);
    assert.deepEqual(texts.filter((t) => /nicht lesbar|aufbewahrt/.test(t)), [], "nothing kept aside at the first save");
    await context.close();
  });
});
