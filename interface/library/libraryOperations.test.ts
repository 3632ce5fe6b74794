import { describe, expect, it } from "vitest";
import { defaultLibrary } from "./defaultLibrary";
import {
  closeLibraryManager,
  deleteScenarioItem,
  newScenarioItem,
  openLibraryManager,
  openLibraryManagerFromStart,
  updateScenarioItem,
} from "./libraryOperations";
import type { ScenarioItem } from "./records";
import { findScenarioItem, itemsOfCategory, symbolPictureOf } from "./scenarioLookup";

const item = (id: string, extra: Partial<ScenarioItem> = {}): ScenarioItem => ({ ...defaultLibrary[0]!, id, ...extra });

describe("updateScenarioItem", () => {
  it("lays the patch over every item of the id, keeps key order and drops keys set to undefined", () => {
    const twin = item("doppelt", { symbolImage: "data:image/png;base64,AA" });
    const other = item("anders");
    const state = { scenarioItems: [twin, other, twin] };
    const patch = updateScenarioItem(state, "doppelt", { symbol: "NEU", symbolImage: undefined });
    const items = patch.scenarioItems!;
    expect(items[1]).toBe(other);
    for (const index of [0, 2]) {
      expect(items[index]).toStrictEqual({ ...defaultLibrary[0]!, id: "doppelt", symbol: "NEU" });
      expect(Object.keys(items[index]!)).toEqual(Object.keys(defaultLibrary[0]!));
    }
    expect(twin.symbolImage).toBe("data:image/png;base64,AA");
  });

  it("appends a new key after the existing ones, as the file writes it", () => {
    const items = updateScenarioItem({ scenarioItems: [item("a")] }, "a", { symbolImage: "data:image/png;base64,AA", symbol: "" }).scenarioItems!;
    expect(Object.keys(items[0]!).at(-1)).toBe("symbolImage");
    expect(items[0]!.symbol).toBe("");
  });

  it("changes nothing for an id the library does not hold, and passes over entries that are not records", () => {
    const state = { scenarioItems: [null, 7, item("a")] as unknown as ScenarioItem[] };
    expect(updateScenarioItem(state, "fehlt", { name: "x" })).toEqual({});
    expect(updateScenarioItem(state, "a", { name: "x" }).scenarioItems!.slice(0, 2)).toEqual([null, 7]);
  });
});

describe("newScenarioItem", () => {
  it.each([
    ["Schaden", /^schaden-\d+-[0-9a-z]{0,7}$/, "Neue Schadendarstellung", "!"],
    ["Maßnahme", /^massnahme-\d+-[0-9a-z]{0,7}$/, "Neue Maßnahme", "M"],
  ] as const)("appends a %s item at the end and chooses it", (category, idPattern, name, symbol) => {
    const patch = newScenarioItem({ scenarioItems: defaultLibrary }, category);
    const items = patch.scenarioItems!;
    expect(items).toHaveLength(20);
    expect(items.slice(0, 19)).toEqual(defaultLibrary);
    const created = items[19]!;
    expect(created.id).toMatch(idPattern);
    expect(patch.libraryChosenItemId).toBe(created.id);
    expect(created).toStrictEqual({ id: created.id, category, name, symbol, geometry: "Punkt", description: "", material: "", training: "", prerequisites: "" });
  });
});

describe("deleteScenarioItem", () => {
  it.each([
    ["the first item chooses the second", "schaden-vku", "schaden-brand-klein"],
    ["any other item chooses the first", "massnahme-dekon", "schaden-vku"],
  ])("deleting %s", (_, id, chosen) => {
    const patch = deleteScenarioItem({ scenarioItems: defaultLibrary }, id);
    expect(patch.scenarioItems).toHaveLength(18);
    expect(findScenarioItem(patch.scenarioItems!, id)).toBeUndefined();
    expect(patch.libraryChosenItemId).toBe(chosen);
  });

  it("removes every item of the id; the last one leaves an empty library and no choice", () => {
    expect(deleteScenarioItem({ scenarioItems: [item("a"), item("a")] }, "a")).toEqual({ scenarioItems: [], libraryChosenItemId: "" });
  });
});

describe("opening and closing the manager", () => {
  it("from the start screen, closing leads back to it", () => {
    expect(openLibraryManagerFromStart()).toEqual({ libraryManagerFromStart: true, started: true, libraryManagerOpen: true });
    expect(closeLibraryManager({ libraryManagerFromStart: true })).toEqual({ libraryManagerOpen: false, libraryManagerFromStart: false, started: false });
  });

  it("from the workspace, closing keeps the workspace", () => {
    expect(openLibraryManager()).toEqual({ libraryManagerOpen: true });
    expect(closeLibraryManager({ libraryManagerFromStart: false })).toEqual({ libraryManagerOpen: false });
  });
});

describe("lookups", () => {
  const library = [item("a", { name: "erstes" }), "kaputt", item("b", { category: "Sonstiges" as never }), item("a", { name: "zweites", category: "Maßnahme" })] as unknown as ScenarioItem[];

  it("finds the first item of an id and lists categories in library order without foreign categories", () => {
    expect(findScenarioItem(library, "a")?.name).toBe("erstes");
    expect(itemsOfCategory(library, "Schaden").map((entry) => entry.name)).toEqual(["erstes"]);
    expect(itemsOfCategory(library, "Maßnahme").map((entry) => entry.name)).toEqual(["zweites"]);
  });

  it.each([
    ["data:image/png;base64,AA", true],
    ["data:image/jpeg;base64,AA", true],
    ["data:image/svg+xml;base64,AA", true],
    ["data:image/svg+xml,%3Csvg%3E", true],
    ["", false],
    ["https://example.org/zeichen.png", false],
    ["data:text/html;base64,AA", false],
    ["data:image/gif;base64,AA", false],
  ])("shows %s as a picture: %s", (symbolImage, shown) => {
    expect(symbolPictureOf(item("a", { symbolImage })) !== undefined).toBe(shown);
  });
});
