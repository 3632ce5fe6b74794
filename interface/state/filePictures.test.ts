import { describe, expect, test, vi } from "vitest";
import { colourPng, dataUrlOf, pictureTable, pngOf } from "../../tests/e2e/pictures.mjs";
import { isPictureData } from "../map/pictures";
import { useStandInDecoder } from "../map/pictures.testing";
import type { AppState } from "./appState";
import { holdBackFirstMapImage, holdsSvg, leaveOutFaultyPictures, withholdFaultyPictures } from "./filePictures";
import type { StartRead } from "./workStateStorage";

useStandInDecoder();

// SVGs whose text says "langsam" are drawn only once the test lets them; all others as the stand-in draws them.
const slow = vi.hoisted(() => ({ release: [] as (() => void)[] }));
vi.mock("../map/pictureCheck/svgRaster", async (original) => {
  const actual = await original<typeof import("../map/pictureCheck/svgRaster")>();
  return {
    ...actual,
    drawSvg: (svg: Uint8Array, use: "map" | "sign") =>
      new TextDecoder().decode(svg).includes("langsam") ? new Promise<void>((resolve) => slow.release.push(resolve)).then(() => actual.drawSvg(svg, use)) : actual.drawSvg(svg, use),
  };
});

const svgUrl = (text: string) => `data:image/svg+xml,${encodeURIComponent(text)}`;
const drawable = (label: string) => svgUrl(`<svg xmlns="http://www.w3.org/2000/svg" width="4" height="3"><title>${label}</title></svg>`);
/** An SVG the renderer refuses: its tags do not close. */
const undrawable = (label: string) => svgUrl(`<svg xmlns="http://www.w3.org/2000/svg"><g>${label}</svg>`);

const { refused, taken } = pictureTable();
const good = dataUrlOf(taken[0]);
const broken = dataUrlOf(refused[1]);
const huge = dataUrlOf({ type: "image/png", bytes: pngOf(20000, 20000, Buffer.alloc(10)) });

/** A station whose vehicle carries `sign` and whose level-4 node carries `deepSign`. */
const pool = (sign: string, deepSign: string) => [
  {
    id: "w1",
    tacticalSignImage: good,
    vehicles: [{ id: "f1", tacticalSign: "HLF", tacticalSignImage: sign, structure: [{ id: "e3", children: [{ id: "e4", tacticalSignImage: deepSign }] }] }],
  },
];

describe("pictures that files bring", () => {
  test("those that fail are left out and named; the map shown before stays, a sign keeps its text", async () => {
    const patch = {
      mapImage: broken,
      watchPool: pool(broken, broken),
      scenarioItems: [{ id: "a", symbol: "", symbolImage: broken }, { id: "b", symbolImage: good }],
      statusText: "geladen",
    } as unknown as Partial<AppState>;
    const { patch: taken, notes } = await leaveOutFaultyPictures(patch);
    expect("mapImage" in taken).toBe(false);
    expect(taken.watchPool).toEqual([
      { id: "w1", tacticalSignImage: good, vehicles: [{ id: "f1", tacticalSign: "HLF", structure: [{ id: "e3", children: [{ id: "e4" }] }] }] },
    ]);
    expect(taken.scenarioItems).toEqual([{ id: "a", symbol: "" }, { id: "b", symbolImage: good }]);
    expect(notes).toEqual(["Kartenbild nicht lesbar", "2 taktische Zeichen nicht lesbar", "1 Symbolbild nicht lesbar"]);
  });

  test("pictures over the bound are named as too large, apart from those that do not read; an update of whole pictures is taken as it is", async () => {
    expect((await leaveOutFaultyPictures({ mapImage: huge })).notes).toEqual(["Kartenbild zu groß (höchstens 40 Millionen Bildpunkte)"]);
    const mixed = { watchPool: pool(huge, broken), scenarioItems: [{ id: "a", symbolImage: huge }] } as unknown as Partial<AppState>;
    expect((await leaveOutFaultyPictures(mixed)).notes).toEqual(["1 taktisches Zeichen zu groß", "1 taktisches Zeichen nicht lesbar", "1 Symbolbild zu groß"]);
    const whole = { mapImage: good, watchPool: pool(good, dataUrlOf(taken[2])) } as unknown as Partial<AppState>;
    expect((await leaveOutFaultyPictures(whole)).patch).toBe(whole);
  });

  test("SVGs that pass their bytes are kept as they came, drawable or not; those that cannot be drawn are counted as not shown", async () => {
    const map = undrawable("karte");
    const patch = {
      mapImage: map,
      watchPool: pool(undrawable("zeichen"), drawable("zeichen")),
      scenarioItems: [{ id: "a", symbolImage: undrawable("symbol") }, { id: "b", symbolImage: "data:image/svg+xml;base64,PHN2Zy*" }],
    } as unknown as Partial<AppState>;
    const { patch: taken, notes, later } = await leaveOutFaultyPictures(patch);
    // Only the symbol whose data URL gives no bytes is left out.
    expect(taken).toEqual({ ...patch, scenarioItems: [{ id: "a", symbolImage: undrawable("symbol") }, { id: "b" }] });
    expect(notes).toEqual(["1 Symbolbild nicht lesbar", "Kartenbild nicht anzeigbar", "1 taktisches Zeichen nicht anzeigbar", "1 Symbolbild nicht anzeigbar"]);
    expect(later).toBeUndefined();
    // Nothing held back: the picture's fallback shows because its raster is not drawn.
    expect(isPictureData(map)).toBe(true);
  });

  test("a file is taken at its bound with the SVGs not drawn yet, kept as they came; those that cannot be drawn are counted once all have settled", async () => {
    const signs = Array.from({ length: 30 }, (_, index) => (index % 10 === 0 ? undrawable(`langsam ${index}`) : drawable(`langsam ${index}`)));
    const patch = { watchPool: [{ id: "w1", vehicles: signs.map((sign, index) => ({ id: `f${index}`, tacticalSignImage: sign })) }], mapImage: broken } as unknown as Partial<AppState>;
    const { patch: taken, notes, later } = await leaveOutFaultyPictures(patch, 20);
    expect(taken.watchPool).toBe(patch.watchPool);
    expect("mapImage" in taken).toBe(false);
    expect(notes).toEqual(["Kartenbild nicht lesbar"]);
    expect(later).toBeDefined();
    let counted: string[] | undefined;
    void later!.then((late) => (counted = late));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(counted).toBeUndefined();
    for (const release of slow.release.splice(0)) release();
    expect(await later).toEqual(["3 taktische Zeichen nicht anzeigbar"]);
  });

  test("files are settled in the order they came, however long each check takes", async () => {
    const order: string[] = [];
    const large = leaveOutFaultyPictures({ mapImage: dataUrlOf({ type: "image/png", bytes: colourPng(600, 600) }) }).then(() => order.push("large"));
    const small = leaveOutFaultyPictures({ mapImage: good }).then(() => order.push("small"));
    await Promise.all([large, small]);
    expect(order).toEqual(["large", "small"]);
  });
});

describe("pictures read at start", () => {
  const read = (record: Record<string, unknown>): StartRead => ({ record, recordUnreadable: false, pictureUnreadable: false, missingEntries: 0, unreadableFields: 0, kept: [], unsaved: [] });

  test("the first map image is not drawn until checked; one that fails stays held back and is named", async () => {
    const firstMap = dataUrlOf({ type: "image/png", bytes: colourPng(5, 5) });
    holdBackFirstMapImage(firstMap);
    expect(isPictureData(firstMap)).toBe(false);
    const notes = await withholdFaultyPictures(firstMap, read({ watchPool: pool(huge, broken), scenarioItems: [] }));
    expect(isPictureData(firstMap)).toBe(true);
    expect(isPictureData(huge)).toBe(false);
    expect(isPictureData(good)).toBe(true);
    expect(notes).toEqual(["2 taktische Zeichen nicht anzeigbar"]);

    expect(await withholdFaultyPictures(firstMap, read({ mapImage: broken }))).toEqual(["Kartenbild nicht anzeigbar"]);
    expect(isPictureData(broken)).toBe(false);
  });
});

test.each([
  ["the map", { mapImage: drawable("Karte") }, true],
  ["a sign deep in the structure", { mapImage: good, watchPool: pool(good, undrawable("Zeichen")) }, true],
  ["a symbol", { watchPool: pool(good, good), scenarioItems: [{ id: "a", symbolImage: good }, { id: "b", symbolImage: drawable("Symbol") }] }, true],
  ["only PNGs", { mapImage: good, watchPool: pool(good, good), scenarioItems: [{ id: "a", symbolImage: good }] }, false],
  ["no picture, and values of odd shapes", { mapImage: null, watchPool: [{ id: "w1", vehicles: "keine" }, null], scenarioItems: [{ symbolImage: 3 }] }, false],
  ["SVG text outside a picture's place", { mapImage: null, watchPool: pool(good, good), incidentName: drawable("Name") }, false],
])("whether the stored values hold an SVG, which starts the renderer at the start screen: %s", (_case, values, expected) => {
  expect(holdsSvg(values as unknown as Partial<AppState>)).toBe(expected);
});
