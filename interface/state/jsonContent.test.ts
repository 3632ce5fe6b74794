import { describe, expect, test } from "vitest";
import { structureImportOutcome } from "../forces/structureFile";
import { defaultLibrary } from "../library/defaultLibrary";
import { applyLibraryContent } from "../library/libraryFile";
import { backupImport } from "./backupFile";
import { importOutcomeOf } from "./importFile";
import { jsonContentOf, maxNesting, nestsDeeperThan } from "./jsonContent";
import { createJsonAssembly, itemsPerPiece, piecesOf } from "./jsonPieces";
import { lagebildImport } from "./lagebildFile";
import { workStateFormat } from "./workState";

/** Lists and records nested `levels` deep, alternately. */
function chain(levels: number): unknown {
  let value: unknown = [];
  for (let level = 2; level <= levels; level++) value = level % 2 ? [value] : { tiefer: value };
  return value;
}

describe("the nesting depth of a file", () => {
  test("counts every list and record as a level, empty or not, and nothing else", () => {
    const cases: [number, unknown, boolean][] = [
      [1, [1, "a", null], false],
      [1, [[]], true],
      [2, { a: [1], b: { c: 2 } }, false],
      [2, { a: [1], b: { c: [] } }, true],
      [0, 5, false],
      [maxNesting, chain(maxNesting), false],
      [maxNesting, chain(maxNesting + 1), true],
    ];
    expect(cases.map(([limit, value]) => nestsDeeperThan(value, limit))).toEqual(cases.map(([, , deeper]) => deeper));
  });

  test("measures a file far deeper than any engine could copy, and says why it has no content", () => {
    const text = "[".repeat(200_000) + "]".repeat(200_000);
    expect(jsonContentOf(text)).toEqual({ kind: "tooDeep" });
    expect(jsonContentOf("{kaputt")).toMatchObject({ kind: "invalid", message: expect.stringMatching(/JSON/) });
  });
});

// Each importer's file with a value taken as it stands nested `levels` deep from the file's top.
const vku = defaultLibrary[0]!;
const station = (extra: unknown) => ({
  id: "w",
  vehicles: [{ id: "v", equipment: "", structure: [{ id: "t", children: [{ id: "m", extra }] }] }],
});
const importers = [
  ["backup", (levels: number) => ({ format: workStateFormat, watchPool: [], markers: [chain(levels - 2)] }), (text: string) => importOutcomeOf(jsonContentOf(text), backupImport), "Keine gültige Brevlo-Sicherungsdatei: zu tief verschachtelt (mehr als 1000 Ebenen)"],
  ["Lagebild", (levels: number) => ({ format: "brevolan-lagebild", markers: [chain(levels - 2)], scenarioPlacements: [] }), (text: string) => importOutcomeOf(jsonContentOf(text), lagebildImport), "Keine gültige Lagebild-Datei: zu tief verschachtelt (mehr als 1000 Ebenen)"],
  ["structure", (levels: number) => ({ wachen: [station(chain(levels - 9))] }), (text: string) => structureImportOutcome(jsonContentOf(text)), "Import fehlgeschlagen: Daten zu tief verschachtelt (mehr als 1000 Ebenen)."],
  ["library", (levels: number) => ({ elemente: [{ ...vku, extra: chain(levels - 3) }] }), (text: string) => applyLibraryContent(jsonContentOf(text)), "Import fehlgeschlagen: Schadensbibliothek zu tief verschachtelt (mehr als 1000 Ebenen)."],
] as const;

describe.each(importers)("the %s importer at the nesting limit", (_name, file, outcome, message) => {
  test("takes a file nested exactly as deep as the limit, and refuses one level more with its message", () => {
    expect(nestsDeeperThan(file(maxNesting), maxNesting - 1)).toBe(true);
    expect(outcome(JSON.stringify(file(maxNesting))).ok).toBe(true);
    expect(outcome(JSON.stringify(file(maxNesting + 1)))).toEqual({ ok: false, message });
    const deep = "[".repeat(100_000) + "]".repeat(100_000);
    expect(outcome(JSON.stringify(file(12)).replace('"tiefer":[]', `"tiefer":${deep}`))).toEqual({ ok: false, message });
  });
});

describe("a backup whose journal copies its deepest unit", () => {
  const backupOf = (markers: unknown[], lageEntries: unknown[]) => JSON.stringify({ format: workStateFormat, watchPool: [], markers, lageEntries });
  const entryWith = (markers: unknown[]) => ({ id: "lage-1", at: "2026-12-16T06:00:00.000Z", text: "Einheit verschoben", snapshot: { markers, scenarioPlacements: [], commands: [], vehicleStatuses: {} } });
  const load = (text: string) => importOutcomeOf(jsonContentOf(text), backupImport);

  test("is taken again with the copies three levels further down, and refused a level beyond", () => {
    const deepest = [chain(maxNesting - 2)];
    expect(load(backupOf(deepest, [])).ok).toBe(true);
    expect(load(backupOf(deepest, [entryWith(deepest), entryWith(deepest), entryWith(deepest)])).ok).toBe(true);
    expect(load(backupOf([], [{ ...entryWith([]), extra: [[[chain(maxNesting - 2)]]] }]))).toMatchObject({ ok: false });
  });
});

describe("a parsed file in pieces", () => {
  const assembled = (value: unknown) => {
    const assembly = createJsonAssembly();
    const pieces = [...piecesOf(value)];
    for (const piece of pieces) assembly.add(structuredClone(piece));
    return { value: assembly.value, pieces: pieces.length };
  };

  test.each([
    ["a record with long and short lists", { b: Array.from({ length: 3 * itemsPerPiece + 1 }, (_, i) => ({ i })), a: [1, 2], c: { d: [] }, "1": null }, 9],
    ["a long list", Array.from({ length: 2 * itemsPerPiece }, (_, i) => [i]), 3],
    ["an empty list", [], 1],
    ["a text", "Lage", 1],
    ["null", null, 1],
  ])("%s comes back equal, key order included", (_name, value, pieces) => {
    const back = assembled(value);
    expect(back.value).toStrictEqual(value);
    expect(JSON.stringify(back.value)).toBe(JSON.stringify(value));
    expect(back.pieces).toBe(pieces);
  });

  test("a field named __proto__ stays a field, as the parser made it", () => {
    const value = JSON.parse('{"__proto__": {"polluted": true}, "markers": []}');
    const back = assembled(value).value as Record<string, unknown>;
    expect(Object.getPrototypeOf(back)).toBe(Object.prototype);
    expect(Object.keys(back)).toEqual(["__proto__", "markers"]);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
  });
});
