import { defaultMapConfiguration } from "./records";
import { gridCellSize, previewTile } from "./grid";
import { appliedConfiguration, coordinatesText, editConfiguration, plainText } from "./mapConfiguration";

const size = (width: number, height: number) => ({ width, height });

describe("metric grid", () => {
  test.each([
    ["the default configuration on 1000 × 750", size(1000, 750), defaultMapConfiguration, 50, 50],
    ["a narrower viewport gives non-square cells", size(800, 750), defaultMapConfiguration, 40, 50],
    ["no cell is smaller than 8 px", size(1000, 750), { ...defaultMapConfiguration, gridM: 5 }, 8, 8],
    ["a cleared spacing gives the smallest cells", size(1000, 750), { ...defaultMapConfiguration, gridM: 0 }, 8, 8],
    ["before the viewport is measured", size(0, 0), defaultMapConfiguration, 40, 40],
    ["a zero extent makes the board one cell along that axis", size(1000, 750), { ...defaultMapConfiguration, widthM: 0 }, 1000, 50],
    ["a configuration that is no record", size(1000, 750), null, 1000, 750],
  ])("%s", (_case, viewport, configuration, width, height) => {
    expect(gridCellSize(viewport, configuration)).toEqual({ width, height });
  });

  test("the preview tile is the spacing held between 12 and 80 px", () => {
    expect([0, 50, 200, Number.NaN].map((gridM) => previewTile({ ...defaultMapConfiguration, gridM }))).toEqual([12, 50, 80, 12]);
  });
});

describe("map configuration", () => {
  test("the coordinates label writes plain decimals", () => {
    expect(coordinatesText(defaultMapConfiguration)).toBe("Einsatzkarte · 1000 × 750 m · 1:2500 · Raster 50 m");
    expect(coordinatesText({ ...defaultMapConfiguration, widthM: 2.5, scale: 1e21 })).toBe("Einsatzkarte · 2.5 × 750 m · 1:1000000000000000000000 · Raster 50 m");
    expect(coordinatesText("kaputt")).toBe(" ·  ×  m · 1: · Raster  m");
    expect(plainText(1e-7)).toBe("0.0000001");
  });

  test("applying holds every number at 1 at least and keeps the name and further keys", () => {
    const edited = { name: "", widthM: 0, heightM: -5, scale: 0.5, gridM: 2.5, extra: "bleibt" };
    expect(appliedConfiguration(edited)).toEqual({ name: "", widthM: 1, heightM: 1, scale: 1, gridM: 2.5, extra: "bleibt" });
    expect(Object.keys(appliedConfiguration(edited))).toEqual(["name", "widthM", "heightM", "scale", "gridM", "extra"]);
    expect(appliedConfiguration({ ...edited, widthM: "200", heightM: "abc" })).toMatchObject({ widthM: 200, heightM: 1 });
  });

  test("a field edit replaces one key", () => {
    const state = { mapConfiguration: defaultMapConfiguration };
    expect(editConfiguration(state, "gridM", 0).mapConfiguration).toEqual({ ...defaultMapConfiguration, gridM: 0 });
    expect(editConfiguration(state, "name", "").mapConfiguration.name).toBe("");
  });
});
