import { colourPng, dataUrlOf, pictureTable } from "../../tests/e2e/pictures.mjs";
import { useStandInDecoder } from "../map/pictures.testing";
import type { AppState } from "./appState";
import { marksWithoutPictures } from "./startMark";
import type { StartRead } from "./workStateStorage";

useStandInDecoder();

test.each([
  ["?pictures=off", true],
  ["?a=1&pictures=off", true],
  ["", false],
  ["?pictures=on", false],
  ["?pictures=OFF", false],
  ["?bilder=off", false],
])("the start address %j marks the page without pictures: %s", (search, marked) => {
  expect(marksWithoutPictures(search)).toBe(marked);
});

describe("a page loaded without the stored pictures", () => {
  const { taken } = pictureTable();
  const storedMap = dataUrlOf(taken[0]);
  const sign = dataUrlOf(taken[1]);
  const symbol = dataUrlOf({ type: "image/png", bytes: colourPng(3, 3) });

  // The mark is read once as the page loads, so the modules are loaded afresh behind it.
  async function pageWithMark() {
    window.history.replaceState(null, "", "/index.html?pictures=off");
    vi.resetModules();
    const pictures = await import("../map/pictures");
    const filePictures = await import("./filePictures");
    return { ...pictures, ...filePictures };
  }

  afterEach(() => {
    window.history.replaceState(null, "", "/");
    vi.resetModules();
    vi.restoreAllMocks();
  });

  test("decodes and draws none of the stored pictures, takes a file's pictures unchanged, and says so", async () => {
    const page = await pageWithMark();
    const decode = vi.spyOn(HTMLImageElement.prototype, "decode");
    const record = { mapImage: storedMap, watchPool: [{ id: "w", tacticalSignImage: sign }], scenarioItems: [{ id: "s", symbolImage: symbol }] };
    const read: StartRead = { record, recordUnreadable: false, pictureUnreadable: false, missingEntries: 0, unreadableFields: 0, kept: [], unsaved: [] };
    page.holdBackFirstMapImage(storedMap);
    expect(await page.withholdFaultyPictures(storedMap, read)).toEqual([
      "Die Anzeige wurde mehrmals unerwartet beendet. Gespeicherte Bilder werden bis zum nächsten Start nicht angezeigt; der Arbeitsstand ist vollständig erhalten.",
    ]);
    const fromFile = { mapImage: storedMap, watchPool: record.watchPool } as unknown as Partial<AppState>;
    const imported = await page.leaveOutFaultyPictures(fromFile);
    expect(imported).toEqual({ patch: fromFile, notes: [] });
    expect([storedMap, sign, symbol].map(page.isPictureData)).toEqual([false, false, false]);
    expect(decode).not.toHaveBeenCalled();
  });

  test("a picture the user chooses is checked as usual and drawn, even one equal to the stored map", async () => {
    const page = await pageWithMark();
    page.holdBackFirstMapImage(storedMap);
    const chosen = await page.readPicture(new File([new Uint8Array(taken[0].bytes)], taken[0].name, { type: taken[0].type }), "map");
    expect(chosen).toEqual({ kind: "picture", dataUrl: storedMap });
    expect(page.isPictureData(storedMap)).toBe(true);
    expect(page.isPictureData(sign)).toBe(false);
  });

  test("a normal page draws the stored pictures once their check has passed", async () => {
    vi.resetModules();
    const page = { ...(await import("../map/pictures")), ...(await import("./filePictures")) };
    page.holdBackFirstMapImage(storedMap);
    expect(page.isPictureData(storedMap)).toBe(false);
    expect(await page.withholdFaultyPictures(storedMap)).toEqual([]);
    expect(page.isPictureData(storedMap)).toBe(true);
  });
});
