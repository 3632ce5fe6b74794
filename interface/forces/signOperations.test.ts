import { describe, expect, it } from "vitest";
import type { AppState } from "../state/appState";
import type { NodePath } from "./records";
import { startWatchPool } from "./sampleStation";
import { applySignImage, assignSignCode, filterSignCodes, removeSign, signCodeOf, signFileRefusal, signOf } from "./signOperations";

const vehiclePath: NodePath = { watchId: "wache-1", vehicleId: "fahrzeug-3" };
const dialog = (fields: object = {}): Pick<AppState, "watchPool" | "signTarget"> => ({
  watchPool: [{ ...startWatchPool[0]!, vehicles: startWatchPool[0]!.vehicles.map((v) => (v.id === "fahrzeug-3" ? { ...v, ...fields } : v)) }],
  signTarget: vehiclePath,
});
const vehicleOf = (patch: Partial<AppState>) => patch.watchPool![0]!.vehicles[2]!;
const png = "data:image/png;base64,iVBORw0KGgo=";

describe("text signs", () => {
  it.each([
    ["Fü", "FÜ"],
    ["  hlf", "HLF"],
    ["straße", "STRASSE"],
    ["abcdefgh", "ABCDEF"],
    ["gw-h ", "GW-H"],
  ])("%j is stored as %j", (typed, stored) => {
    expect(signCodeOf(typed)).toBe(stored);
  });

  it("replaces a picture by the code, reports, closes and empties the own code", () => {
    const patch = assignSignCode(dialog({ tacticalSignImage: png }), "Fü");
    expect(vehicleOf(patch).tacticalSign).toBe("FÜ");
    expect("tacticalSignImage" in vehicleOf(patch)).toBe(false);
    expect(patch).toMatchObject({ structureMessage: "Taktisches Zeichen „FÜ“ zugewiesen.", signTarget: null, ownSignCode: "" });
  });

  it("does nothing for white space or without a target", () => {
    expect(assignSignCode(dialog(), "   ")).toEqual({});
    expect(assignSignCode({ ...dialog(), signTarget: null }, "HLF")).toEqual({});
  });
});

describe("sign pictures", () => {
  it.each<[string, number, string | null]>([
    ["image/png", 1_500_000, null],
    ["image/jpeg", 10, null],
    ["image/svg+xml", 10, null],
    ["image/png", 1_500_001, "Datei zu groß: Das taktische Zeichen darf höchstens 1,5 MB groß sein."],
    ["image/gif", 10, "Datei abgelehnt: Erlaubt sind PNG, JPG/JPEG und SVG."],
    ["", 10, "Datei abgelehnt: Erlaubt sind PNG, JPG/JPEG und SVG."],
    ["image/gif", 2_000_000, "Datei abgelehnt: Erlaubt sind PNG, JPG/JPEG und SVG."],
  ])("type %j of %i bytes: %j", (type, size, message) => {
    expect(signFileRefusal({ type, size })).toBe(message);
  });

  it("replaces a text sign by the picture on the remembered record", () => {
    const patch = applySignImage(dialog({ tacticalSign: "TLF" }), vehiclePath, png, "zeichen.png");
    expect(vehicleOf(patch).tacticalSignImage).toBe(png);
    expect("tacticalSign" in vehicleOf(patch)).toBe(false);
    expect(patch.structureMessage).toBe("Eigenes taktisches Zeichen „zeichen.png“ eingefügt und im Export gespeichert.");
    expect(patch.signTarget).toBeNull();
  });

  it("passes over a result that is no image", () => {
    expect(applySignImage(dialog(), vehiclePath, "data:text/plain;base64,eA==", "x.png")).toEqual({});
    expect(applySignImage(dialog(), vehiclePath, null, "x.png")).toEqual({});
  });
});

describe("removing and showing signs", () => {
  it("removes both keys and reports, also without a sign", () => {
    const patch = removeSign(dialog({ tacticalSign: "A", tacticalSignImage: png }));
    expect(Object.keys(vehicleOf(patch))).toEqual(["id", "callSign", "type", "crew", "equipment", "structure"]);
    expect(removeSign(dialog()).structureMessage).toBe("Taktisches Zeichen entfernt.");
  });

  it.each<[object, object]>([
    [{ tacticalSign: "HLF", tacticalSignImage: png }, { image: png }],
    [{ tacticalSign: "HLF" }, { text: "HLF" }],
    [{ tacticalSign: 5, tacticalSignImage: "javascript:alert(1)" }, {}],
    [{ tacticalSign: { a: 1 } }, {}],
    [{}, {}],
  ])("shows %j as %j", (record, shown) => {
    expect(signOf(record)).toEqual(shown);
  });

  it.each([
    ["fü", ["Fü", "ZF", "GF"]],
    ["wagen", ["ELW", "RW", "GW", "RTW", "KTW"]],
  ])("a search for %j lists %j", (search, codes) => {
    expect(filterSignCodes(search).map((c) => c.code)).toEqual(codes);
  });

  it("lists all 29 codes for an empty search", () => {
    expect(filterSignCodes("")).toHaveLength(29);
  });
});
