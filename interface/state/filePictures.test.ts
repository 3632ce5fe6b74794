import { describe, expect, test } from "vitest";
import { colourPng, dataUrlOf, pictureTable, pngOf } from "../../tests/e2e/pictures.mjs";
import { isPictureData } from "../map/pictures";
import { useStandInDecoder } from "../map/pictures.testing";
import type { AppState } from "./appState";
import { holdBackFirstMapImage, leaveOutFaultyPictures, withholdFaultyPictures } from "./filePictures";
import type { StartRead } from "./workStateStorage";

useStandInDecoder();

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
