import { describe, expect, it } from "vitest";
import { jsonContentOf } from "../state/jsonContent";
import { builtInEquipmentSets } from "./equipmentSets";
import { startActiveWatchIds, startWatchPool } from "./sampleStation";
import { buildStructureFile, structureImportOutcome } from "./structureFile";

const state = { watchPool: startWatchPool, activeWatchIds: startActiveWatchIds, equipmentSets: builtInEquipmentSets };
const fileText = (content: unknown) => JSON.stringify(content, null, 2);
const station = (fields: object = {}) => ({ id: "w", name: "W", organization: "", address: "", vehicles: [], ...fields });
const vehicle = (fields: object = {}) => ({ id: "v", callSign: "", type: "", crew: "", equipment: "", structure: [], ...fields });

describe("the written file", () => {
  it("holds the three lists behind its tag, version and time", () => {
    const file = buildStructureFile(state, new Date("2024-05-01T10:00:00.123Z"));
    expect(Object.keys(file)).toEqual(["format", "version", "exportedAt", "wachen", "aktiveWachen", "beladungsbibliothek"]);
    expect(file).toMatchObject({ format: "tessavor-struktur", version: 2, exportedAt: "2024-05-01T10:00:00.123Z" });
    const back = structureImportOutcome(jsonContentOf(fileText(file)));
    expect(back).toEqual({
      ok: true,
      patch: {
        watchPool: startWatchPool,
        activeWatchIds: startActiveWatchIds,
        equipmentSets: builtInEquipmentSets,
        structureEditorStationId: "wache-1",
        structureMessage: "1 Wache importiert.",
      },
    });
  });
});

describe("importing", () => {
  const patchOf = (content: unknown) => {
    const outcome = structureImportOutcome(jsonContentOf(typeof content === "string" ? content : fileText(content)));
    if (!outcome.ok) throw new Error(outcome.message);
    return outcome.patch;
  };

  it("makes every station of a bare list active and keeps the equipment sets", () => {
    const patch = patchOf([station({ id: "a" }), station({ id: "b" })]);
    expect(patch.activeWatchIds).toEqual(["a", "b"]);
    expect("equipmentSets" in patch).toBe(false);
    expect(patch.structureMessage).toBe("2 Wachen importiert.");
  });

  it("keeps only active ids of the file's stations, twice where given twice", () => {
    const patch = patchOf({ wachen: [station({ id: "a" }), station({ id: "b" })], aktiveWachen: ["b", "x", 7, "b"] });
    expect(patch.activeWatchIds).toEqual(["b", "b"]);
  });

  it("makes all active when the active list is missing or no list", () => {
    expect(patchOf({ wachen: [station({ id: "a" })], aktiveWachen: "a" }).activeWatchIds).toEqual(["a"]);
  });

  it("empties the pool for an empty list, counted in the plural", () => {
    expect(patchOf({ wachen: [] })).toMatchObject({ watchPool: [], activeWatchIds: [], structureEditorStationId: null, structureMessage: "0 Wachen importiert." });
  });

  it("takes another format or version, and keys it does not know", () => {
    const odd = station({ id: "a", extra: { x: 1 }, name: 42 });
    const patch = patchOf({ format: "anders", version: 9, wachen: [odd] });
    expect(patch.watchPool).toEqual([odd]);
  });

  it("keeps sign pictures and texts of every level", () => {
    const image = "data:image/svg+xml;base64,PHN2Zy8+";
    const node = { id: "n", name: "N", kind: "trupp", children: [{ id: "m", name: "M", kind: "mannschaft", tacticalSignImage: image }], tacticalSign: "AT" };
    const content = { wachen: [station({ tacticalSignImage: image, vehicles: [vehicle({ structure: [node], tacticalSign: "HLF" })] })] };
    expect(patchOf(content).watchPool).toEqual(content.wachen);
  });

  const huge = "x".repeat(5_000_000);
  const refusals: [string, string, string][] = [
    ["not JSON", "{ wachen: [", "Import fehlgeschlagen: Datei enthält kein gültiges JSON."],
    ["an empty text", "", "Import fehlgeschlagen: Datei enthält kein gültiges JSON."],
    ["JSON null", "null", "Import fehlgeschlagen: Datei enthält keine Daten."],
    ["a number", "5", "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a backup file", fileText({ format: "brevolan-arbeitsstand", watchPool: startWatchPool }), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["stations as an object", fileText({ wachen: { a: station() } }), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a station id that is a number", fileText({ wachen: [station({ id: 1 })] }), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a station without vehicles", fileText([{ id: "a", name: "A" }]), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a station that is a list", fileText([[station()]]), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a vehicle that is a text", fileText([station({ vehicles: ["LF"] })]), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a vehicle without structure", fileText([station({ vehicles: [vehicle({ structure: undefined })] })]), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["equipment that is a list", fileText([station({ vehicles: [vehicle({ equipment: ["a"] })] })]), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a level-3 node without children", fileText([station({ vehicles: [vehicle({ structure: [{ id: "n", name: "N", kind: "trupp" }] })] })]), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a level-4 node without id", fileText([station({ vehicles: [vehicle({ structure: [{ id: "n", name: "N", kind: "trupp", children: [{ name: "M" }] }] })] })]), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a set without items", fileText({ wachen: [], beladungsbibliothek: [{ id: "s", name: "S", category: "Beladungssatz" }] }), "Import fehlgeschlagen: Keine gültige Beladungsbibliothek gefunden."],
    ["a set that is null", fileText({ wachen: [], beladungsbibliothek: [null] }), "Import fehlgeschlagen: Keine gültige Beladungsbibliothek gefunden."],
    ["a huge text where a list belongs", fileText({ wachen: huge }), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
    ["a huge vehicle id that is a number deep down", fileText([station({ vehicles: [vehicle(), vehicle({ id: 1e308 })] })]), "Import fehlgeschlagen: Keine gültigen Wachen gefunden."],
  ];

  it.each(refusals)("refuses %s with its message and no update", (_, text, message) => {
    expect(structureImportOutcome(jsonContentOf(text))).toEqual({ ok: false, message });
  });

  it("takes a huge text in a name as it stands", () => {
    expect(patchOf([station({ name: huge })]).watchPool![0]!.name).toHaveLength(5_000_000);
  });
});
