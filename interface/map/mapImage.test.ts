import { createStore } from "../state/store";
import type { AppState } from "../state/appState";
import { mapImageEntry } from "../state/keyValueEntries";
import { acceptsMapFile, loadMapImage, mapImageTexts, mapNameOf } from "./mapImage";
import { onePixelPng, pngOf } from "../../tests/e2e/pictures.mjs";
import { undecodablePicture, useStandInDecoder } from "./pictures.testing";
import { mapTestState } from "./testState";

const png = (name: string, type = "image/png", content: BlobPart = new Uint8Array(onePixelPng)) => new File([content], name, { type });

function setUp(values: Partial<AppState> = {}) {
  const alerts: string[] = [];
  vi.spyOn(window, "alert").mockImplementation((text) => void alerts.push(String(text)));
  return { store: createStore(mapTestState({ zoom: 150, offset: { x: 9, y: 9 }, ...values })), alerts };
}

afterEach(() => vi.restoreAllMocks());
useStandInDecoder();

describe("map image files", () => {
  test("a file passes by its type or by its name's ending in any case", () => {
    expect(acceptsMapFile({ type: "image/svg+xml", name: "karte" })).toBe(true);
    expect(acceptsMapFile({ type: "application/octet-stream", name: "LAGE.JPG" })).toBe(true);
    expect(acceptsMapFile({ type: "image/gif", name: "lage.gif" })).toBe(false);
  });

  test("the map's name is the file name without its last extension", () => {
    expect(["Lageplan.final.png", ".png", "Karte", "a."].map(mapNameOf)).toEqual(["Lageplan.final", "Einsatzkarte", "Karte", "a."]);
  });

  test("a loaded picture is kept in its entry and opens the workspace with the settings at 100 %", async () => {
    const { store, alerts } = setUp();
    await loadMapImage(store, png("Lageplan.final.png"));
    const state = store.get();
    expect(state.mapImage).toMatch(/^data:image\/png;base64,/);
    expect(localStorage.getItem(mapImageEntry)).toBe(state.mapImage);
    expect(state).toMatchObject({ started: true, mapSettingsOpen: true, zoom: 100, offset: { x: 0, y: 0 } });
    expect(state.mapConfiguration).toEqual({ name: "Lageplan.final", widthM: 1000, heightM: 750, scale: 2500, gridM: 50 });
    expect(alerts).toEqual([]);
  });

  test("a refused type, a picture the view cannot decode or one of too many pixels says so and changes nothing; a read that gives no picture changes nothing silently", async () => {
    const { store, alerts } = setUp({ mapImage: "data:image/png;base64,alt" });
    localStorage.setItem(mapImageEntry, "data:image/png;base64,alt");
    const before = store.get();
    await loadMapImage(store, png("lage.gif", "image/gif"));
    await loadMapImage(store, png("lage.png", ""));
    await loadMapImage(store, png("kaputt.png", "image/png", undecodablePicture));
    await loadMapImage(store, png("riesig.png", "image/png", new Uint8Array(pngOf(20000, 20000, Buffer.alloc(10)))));
    expect(alerts).toEqual([mapImageTexts.wrongType, mapImageTexts.undecodable, "Die Karte lässt sich nicht anzeigen: Das Bild ist zu groß (höchstens 40 Millionen Bildpunkte)."]);
    expect(store.get()).toBe(before);
    expect(localStorage.getItem(mapImageEntry)).toBe("data:image/png;base64,alt");
  });

  test("when the entry refuses the picture, the message comes and the picture stays loaded", async () => {
    const { store, alerts } = setUp();
    localStorage.setItem(mapImageEntry, "data:image/png;base64,alt");
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("voll", "QuotaExceededError");
    });
    await loadMapImage(store, png("gross.png"));
    expect(alerts).toEqual([mapImageTexts.notKept]);
    expect(store.get().mapImage).toMatch(/^data:image\/png/);
    expect(localStorage.getItem(mapImageEntry)).toBe("data:image/png;base64,alt");
  });
});
