import { describe, expect, it } from "vitest";
import type { AppState } from "../state/appState";
import { builtInEquipmentSets } from "./equipmentSets";
import {
  cleanItems,
  createEquipmentSet,
  filterSets,
  insertEquipmentItems,
  insertEquipmentSet,
  joinEquipment,
  lineCount,
  shownLines,
  toggleTickedItem,
} from "./equipmentOperations";
import type { EquipmentSet } from "./records";
import { startWatchPool } from "./sampleStation";

type PickerState = Pick<AppState, "watchPool" | "equipmentTarget" | "equipmentSets" | "ownSetName" | "ownSetItems" | "equipmentTicked">;

function picker(equipment: string, extra: Partial<PickerState> = {}): PickerState {
  const [station] = startWatchPool;
  return {
    watchPool: [{ ...station!, vehicles: station!.vehicles.map((v) => (v.id === "fahrzeug-1" ? { ...v, equipment } : v)) }],
    equipmentTarget: { watchId: "wache-1", vehicleId: "fahrzeug-1" },
    equipmentSets: builtInEquipmentSets,
    ownSetName: "",
    ownSetItems: "",
    equipmentTicked: [],
    ...extra,
  };
}
const set = (id: string) => builtInEquipmentSets.find((s) => s.id === id)!;
const equipmentOf = (patch: Partial<AppState>) => patch.watchPool![0]!.vehicles[0]!.equipment;

describe("join rule", () => {
  it.each([
    ["", "Türnotöffnungskoffer", "Türnotöffnungskoffer"],
    ["  \n ", "X", "X"],
    ["  A\n", "Wärmebildkamera", "A\nWärmebildkamera"],
    ["A\n\nB", "C", "A\n\nB\nC"],
  ])("%j with %j gives %j", (old, added, expected) => {
    expect(joinEquipment(old, added)).toBe(expected);
  });

  it("treats a value that is no text as empty", () => {
    expect(joinEquipment(undefined, "X")).toBe("X");
  });
});

describe("inserting into the picker's vehicle", () => {
  it("appends a whole set as stored, reports and closes, keeping the ticks", () => {
    const patch = insertEquipmentSet(picker("", { equipmentTicked: ["A"] }), set("tuer"));
    expect(equipmentOf(patch)).toBe("Türnotöffnungskoffer");
    expect(patch.structureMessage).toBe("Beladungssatz „Türnotöffnung“ eingefügt und kann im Fahrzeug weiter bearbeitet werden.");
    expect(patch.equipmentTarget).toBeNull();
    expect(patch.equipmentTicked).toBeUndefined();
  });

  it("appends the same set twice", () => {
    const once = insertEquipmentSet(picker("A"), set("waermebild"));
    const twice = insertEquipmentSet({ ...picker(""), watchPool: once.watchPool! }, set("waermebild"));
    expect(equipmentOf(twice)).toBe("A\nWärmebildkamera\nWärmebildkamera");
  });

  it("does nothing without a target", () => {
    expect(insertEquipmentSet(picker("", { equipmentTarget: null }), set("tuer"))).toEqual({});
    expect(insertEquipmentItems(picker("", { equipmentTarget: null }), ["A"])).toEqual({});
  });

  it("cleans ticked items, counts them, and closes only when asked", () => {
    const patch = insertEquipmentItems(picker("A", { equipmentTicked: ["x"] }), ["Steckleiter", " Atemschutzgeräte ", "Steckleiter", "  "]);
    expect(equipmentOf(patch)).toBe("A\nSteckleiter\nAtemschutzgeräte");
    expect(patch.structureMessage).toBe("2 Geräte aus der Beladungsbibliothek eingefügt.");
    expect(patch).toMatchObject({ equipmentTicked: [], equipmentTarget: null });
    const single = insertEquipmentItems(picker(""), ["Wurfsack"], false);
    expect(single.structureMessage).toBe("1 Gerät aus der Beladungsbibliothek eingefügt.");
    expect("equipmentTarget" in single || "equipmentTicked" in single).toBe(false);
  });

  it("changes nothing for an empty list or one of blank lines only", () => {
    expect(insertEquipmentItems(picker("A"), [])).toEqual({});
    expect(insertEquipmentItems(picker("A\n"), [" ", ""])).toEqual({});
  });

  it("keeps apart texts that differ only in case", () => {
    expect(cleanItems(["a", "A", " a"])).toEqual(["a", "A"]);
  });
});

describe("own sets", () => {
  it("saves a trimmed set at the end of the library and inserts it", () => {
    const patch = createEquipmentSet(picker("", { ownSetName: "  Zusatz ", ownSetItems: "\n a\n\n b \n" }));
    const created = patch.equipmentSets!.at(-1)!;
    expect(patch.equipmentSets).toHaveLength(16);
    expect(created).toMatchObject({ name: "Zusatz", items: "a\n\n b", category: "Beladungssatz" });
    expect(created.id).toMatch(/^beladung-/);
    expect(lineCount(created)).toBe(3);
    expect(shownLines(created)).toEqual(["a", " b"]);
    expect(equipmentOf(patch)).toBe("a\n\n b");
    expect(patch).toMatchObject({ ownSetName: "", ownSetItems: "", equipmentTarget: null });
    expect(patch.structureMessage).toBe("Beladungssatz „Zusatz“ eingefügt und kann im Fahrzeug weiter bearbeitet werden.");
    expect(equipmentOf(insertEquipmentItems(picker(""), [" b"]))).toBe("b");
  });

  it("refuses a name or items of white space only", () => {
    expect(createEquipmentSet(picker("", { ownSetName: "   ", ownSetItems: "a" }))).toEqual({});
    expect(createEquipmentSet(picker("", { ownSetName: "a", ownSetItems: " \n " }))).toEqual({});
  });
});

describe("picker lists", () => {
  it.each([
    ["einzel", []],
    ["BOS", ["fuehrung", "drohne"]],
    ["beleuchtungsgerät", ["brand", "th", "logistik"]],
  ])("a search for %j lists %j", (search, ids) => {
    expect(filterSets(builtInEquipmentSets, search).map((s) => s.id)).toEqual(ids);
  });

  it("passes over sets a file brought without their texts", () => {
    const odd = [null, { id: "x", name: 5, items: "a", category: "Beladungssatz" }, set("tuer")] as unknown as EquipmentSet[];
    expect(filterSets(odd, "").map((s) => s.id)).toEqual(["tuer"]);
  });

  it("ticks a text once for every set that holds it", () => {
    const ticked = toggleTickedItem({ equipmentTicked: ["Steckleiter"] }, "Beleuchtungsgerät").equipmentTicked!;
    expect(ticked).toEqual(["Steckleiter", "Beleuchtungsgerät"]);
    expect(toggleTickedItem({ equipmentTicked: ticked }, "Steckleiter").equipmentTicked).toEqual(["Beleuchtungsgerät"]);
    expect(lineCount(set("tuer"))).toBe(1);
  });
});
