import { describe, expect, it } from "vitest";
import { defaultLibrary } from "./defaultLibrary";
import { jsonContentOf } from "../state/jsonContent";
import { applyLibraryContent, libraryFileText, libraryRefusedText } from "./libraryFile";

const vku = defaultLibrary[0]!;
const withoutKey = (key: string) => Object.fromEntries(Object.entries(vku).filter(([name]) => name !== key));
const file = (elemente: unknown) => JSON.stringify({ format: "tessavor-schadensbibliothek", version: 1, elemente });

describe("library file text", () => {
  it("writes format, version and the items in order, two-space indented, without a final line feed", () => {
    const text = libraryFileText(defaultLibrary);
    expect(text.split("\n").slice(0, 4)).toEqual(['{', '  "format": "tessavor-schadensbibliothek",', '  "version": 1,', '  "elemente": [']);
    expect(text.endsWith("}")).toBe(true);
    expect(text).toContain('"name": "Ölspur"');
  });

  it("reads back what it wrote, pictures and foreign keys included", () => {
    const items = [{ ...vku, symbol: "", symbolImage: "data:image/png;base64,AAAA" }, { fremd: 1, ...vku, id: "x" }];
    const outcome = applyLibraryContent(jsonContentOf(libraryFileText(items)));
    expect(outcome).toEqual({ ok: true, patch: { scenarioItems: items, libraryChosenItemId: vku.id } });
  });
});

describe("library file import", () => {
  it.each([
    ["a bare list", JSON.stringify([vku]), 1, "schaden-vku"],
    ["an empty list", "[]", 0, ""],
    ["a record with an empty list", file([]), 0, ""],
    ["another format tag with a list", JSON.stringify({ format: "brevolan-arbeitsstand", elemente: [vku] }), 1, "schaden-vku"],
    ["no tag and no version", JSON.stringify({ elemente: [vku, vku] }), 2, "schaden-vku"],
    ["a category and geometry of another program", file([{ ...vku, category: "Sonstiges", geometry: "Linie" }]), 1, "schaden-vku"],
    ["huge texts", file([{ ...vku, name: "N".repeat(2_000_000), description: "Zeile\n".repeat(100_000) }]), 1, "schaden-vku"],
  ])("accepts %s", (_, text, count, chosen) => {
    const outcome = applyLibraryContent(jsonContentOf(text));
    if (!outcome.ok) throw new Error(outcome.message);
    expect(outcome.patch.scenarioItems).toHaveLength(count);
    expect(outcome.patch.libraryChosenItemId).toBe(chosen);
  });

  it.each([
    ["no JSON", "{elemente: []"],
    ["an empty file", ""],
    ["JSON null", "null"],
    ["a number", "42"],
    ["a text", '"elemente"'],
    ["true", "true"],
    ["a record without elemente", JSON.stringify({ format: "tessavor-schadensbibliothek", version: 1 })],
    ["a work state", JSON.stringify({ format: "brevolan-arbeitsstand", version: 2, scenarioItems: [vku] })],
    ["elemente that is a record", file({ 0: vku })],
    ["elemente that is a text", file("[]")],
    ["elemente that is null", file(null)],
    ["an entry that is not a record", file([vku, "VKU"])],
    ["an entry that is null", file([vku, null])],
    ["an entry that is a list", file([[vku]])],
    ["an entry without id", file([withoutKey("id")])],
    ["an entry without prerequisites", file([vku, withoutKey("prerequisites")])],
    ["an id that is a number", file([{ ...vku, id: 5 }])],
    ["a name that is null", file([{ ...vku, name: null }])],
    ["a symbol that is a list", file([{ ...vku, symbol: ["V"] }])],
    ["a picture that is a record", file([{ ...vku, symbolImage: { data: "x" } }])],
    ["a picture that is null", file([{ ...vku, symbolImage: null }])],
    ["a broken entry after a huge valid one", file([{ ...vku, description: "x".repeat(3_000_000) }, { ...vku, material: 1 }])],
  ])("refuses %s as a whole, without an exception", (_, text) => {
    expect(applyLibraryContent(jsonContentOf(text))).toEqual({ ok: false, message: libraryRefusedText });
  });
});
