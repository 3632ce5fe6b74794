// Files nested deeper than the program can store are refused whole by every importer that
// can bring nesting; a file at the limit is taken, saved, changed later and still there
// after a reload.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { captureDownload, collectDialogs, enterWorkspace, openPage, readStoredRecord, startSession, waitForRecord } from "./helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const limit = 1000;
const deepText = `zu tief verschachtelt (mehr als ${limit} Ebenen)`;

// The deep part is written as text, since the test's own JSON writer cannot go that deep.
const deepMark = "§tief§";

/** Children in children as JSON text, `levels` lists and records deep: a list of one node whose children follow. */
function nodesDeep(levels) {
  const wraps = Math.floor((levels - 1) / 2);
  const inner = levels % 2 ? "[]" : '[{"id":"k","name":"Ebene"}]';
  return '[{"id":"k","name":"Ebene","children":'.repeat(wraps) + inner + "}]".repeat(wraps);
}

/** The station list of a file whose vehicle structure is the deep part, five levels below the file's top. */
const deepPool = () => [{ id: "wache-tief", name: "Tiefe Wache", vehicles: [{ id: "fz-tief", callSign: "Tief", equipment: "", structure: deepMark }] }];

// Each importer: where its file is chosen, its file with the deep part `depth` levels below the top, where its refusal shows, and what it took.
const importers = [
  {
    name: "backup file",
    open: async (page) => {},
    label: "Sicherungsdatei wählen",
    depth: 5,
    file: (record) => ({ ...record, watchPool: deepPool(), activeWatchIds: ["wache-tief"] }),
    refusal: `Keine gültige Brevlo-Sicherungsdatei: ${deepText}`,
    taken: (record) => record.watchPool[0]?.id === "wache-tief",
  },
  {
    name: "Lagebild file",
    depth: 5,
    open: (page) => enterWorkspace(page),
    label: "Lagebild-Datei wählen",
    file: () => ({ format: "brevolan-lagebild", watchPool: deepPool(), markers: [], scenarioPlacements: [] }),
    refusal: `Keine gültige Lagebild-Datei: ${deepText}`,
    taken: (record) => record.watchPool[0]?.id === "wache-tief",
  },
  {
    name: "structure file",
    depth: 5,
    open: (page) => page.getByRole("button", { name: "Strukturverwaltung" }).click(),
    label: "Strukturdatei wählen",
    file: () => ({ format: "tessavor-struktur", version: 2, wachen: deepPool() }),
    line: ".structure-message",
    refusal: `Import fehlgeschlagen: Daten ${deepText}.`,
    taken: (record) => record.watchPool[0]?.id === "wache-tief",
  },
  {
    name: "library file",
    depth: 3,
    open: (page) => page.getByRole("button", { name: "Schaddarstellung & Maßnahmen" }).click(),
    label: "Bibliotheksdatei wählen",
    file: (record) => ({ format: "tessavor-schadensbibliothek", version: 1, elemente: [{ ...record.scenarioItems[0], id: "tief", zusatz: deepMark }] }),
    refusal: `Import fehlgeschlagen: Schadensbibliothek ${deepText}.`,
    taken: (record) => record.scenarioItems.length === 1 && record.scenarioItems[0].id === "tief",
  },
];

const asText = { asText: true };
// Walked without recursion: the test's own files are 5000 levels deep, near the end of Node's stack.
function depthOf(value) {
  let deepest = 0;
  const open = [[value, 0]];
  while (open.length > 0) {
    const [item, depth] = open.pop();
    if (typeof item !== "object" || item === null) continue;
    deepest = Math.max(deepest, depth + 1);
    for (const child of Object.values(item)) open.push([child, depth + 1]);
  }
  return deepest;
}
const fileText = (importer, levels, record) => JSON.stringify(importer.file(record)).replace(`"${deepMark}"`, nodesDeep(levels - importer.depth));
const choose = (page, label, text) => page.getByLabel(label).setInputFiles({ name: "tief.json", mimeType: "application/json", buffer: Buffer.from(text) });

describe("files nested deeper than the program can store", () => {
  for (const importer of importers) {
    test(`the ${importer.name}: deeper than ${limit} levels is refused with nothing changed; ${limit} levels are taken and kept`, async () => {
      const { page } = await openPage(session);
      const messages = collectDialogs(page);
      const before = await waitForRecord(page);
      await importer.open(page);
      const shown = () => (importer.line ? page.locator(importer.line).innerText() : messages.at(-1));

      // Lists and records 1001, 2000 and 5000 deep, and children in children 2000 and 5000 deep.
      for (const levels of [limit + 1, 2000, 5000, 2 * 2000 + 5, 2 * 5000 + 5]) {
        const text = fileText(importer, levels, before);
        if (levels <= 5000) assert.equal(depthOf(JSON.parse(text)), levels);
        await choose(page, importer.label, text);
        for (let i = 0; i < 100 && (await shown()) !== importer.refusal; i++) await page.waitForTimeout(50);
        assert.equal(await shown(), importer.refusal, `${levels} levels`);
        messages.length = 0;
      }
      await page.waitForTimeout(800);
      assert.deepEqual(await readStoredRecord(page), before, "nothing was stored");

      const text = fileText(importer, limit, before);
      assert.equal(depthOf(JSON.parse(text)), limit);
      await choose(page, importer.label, text);
      const taken = await waitForRecord(page, importer.taken, 15_000, asText);
      assert.equal(depthOf(taken) >= limit, true);
      // A later change is saved as well.
      if (await page.getByRole("button", { name: "Schließen" }).count()) await page.getByRole("button", { name: "Schließen" }).first().click();
      if (await page.locator(".start-screen").count()) await enterWorkspace(page);
      await page.getByRole("button", { name: /Zusatzinfos/ }).click();
      await waitForRecord(page, (record) => importer.taken(record) && record.showMapDetails !== before.showMapDetails, 15_000, asText);
      await page.waitForFunction(() => /Automatisch gespeichert/.test(document.querySelector(".save-indicator")?.textContent ?? ""));

      // After a reload the program holds it, and saves the next change with it.
      await page.reload();
      await enterWorkspace(page);
      await page.getByRole("button", { name: /Zusatzinfos/ }).click();
      await waitForRecord(page, (record) => importer.taken(record) && record.showMapDetails === before.showMapDetails, 15_000, asText);
      await page.waitForFunction(() => /Automatisch gespeichert/.test(document.querySelector(".save-indicator")?.textContent ?? ""));
      assert.deepEqual(messages, []);
    });
  }
});

describe("what the program writes from the deepest state it takes", () => {
  test("a backup whose journal copied the deepest unit three times, and the Lagebild, load again unchanged", async () => {
    const { page } = await openPage(session);
    const messages = collectDialogs(page);
    const before = await waitForRecord(page);
    await enterWorkspace(page);
    // The unit's own value begins four levels below the file's top: file, units, unit, value.
    const file = JSON.stringify({ ...before, markers: [{ id: "fahrzeug-2", x: 100, y: 100, tief: deepMark }] }).replace(`"${deepMark}"`, nodesDeep(limit - 3));
    assert.equal(depthOf(JSON.parse(file)), limit);
    await choose(page, "Sicherungsdatei wählen", file);
    await waitForRecord(page, (record) => record.markers[0]?.tief !== undefined, 15_000, asText);

    await page.getByRole("button", { name: "◷ Lagefilm", exact: true }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("button", { name: "● Aufnahme starten", exact: true }).click();
    await dialog.getByRole("button", { name: "■ Aufnahme beenden", exact: true }).click();
    await dialog.locator("textarea").fill("Lage erkundet");
    await dialog.getByRole("button", { name: "＋ Manueller Eintrag", exact: true }).click();
    await dialog.getByRole("button", { name: "Schließen" }).click();
    const journal = await waitForRecord(page, (record) => record.lageEntries.length === 3, 15_000, asText);
    assert.equal(depthOf(journal), limit + 3);

    const exports = [
      ["Sicherung", "Sicherungsdatei wählen", ({ savedAt, savePath, ...rest }) => rest],
      ["Lagebild", "Lagebild-Datei wählen", ({ exportedAt, ...rest }) => rest],
    ];
    for (const [button, label, strip] of exports) {
      const written = await captureDownload(page, () => page.getByRole("button", { name: button }).first().click());
      const text = written.bytes.subarray(3).toString("utf8");
      await page.getByRole("button", { name: /Zusatzinfos/ }).click();
      const changed = await waitForRecord(page, (record) => record.showMapDetails !== journal.showMapDetails, 15_000, asText);
      await choose(page, label, text);
      const loaded = await waitForRecord(page, (record) => record.showMapDetails === journal.showMapDetails && record.savedAt !== changed.savedAt, 15_000, asText);
      assert.deepEqual(messages, [], `${button}: taken`);
      if (button === "Sicherung") assert.deepEqual(strip(JSON.parse(text)), strip(loaded), "identical");
      else assert.deepEqual(strip(JSON.parse(text)).markers, loaded.markers);
    }
  });
});

