import { afterEach, describe, expect, it, vi } from "vitest";
import { onePixelPng, pngOfSize, smallJpeg } from "../../tests/e2e/pictures.mjs";
import { undecodablePicture, useStandInDecoder } from "../map/pictures.testing";
import { initialAppState } from "../state/appState";
import { createStore } from "../state/store";
import { findScenarioItem } from "./scenarioLookup";
import { maxSymbolPictureBytes, setScenarioItemImage, undecodableSymbolText } from "./symbolPicture";

useStandInDecoder();
afterEach(() => vi.restoreAllMocks());

function library() {
  return createStore(initialAppState(new Date("2026-01-01T00:00:00Z"), { mapImage: null, mapConfiguration: undefined, incidents: undefined }));
}

const picture = (size: number, type: string, name = "zeichen.png") => new File([new Uint8Array(pngOfSize(size))], name, { type });

describe("setScenarioItemImage", () => {
  it.each([
    ["a PNG of exactly the limit", picture(maxSymbolPictureBytes, "image/png"), "data:image/png;base64,"],
    ["a JPEG with a name of another kind", new File([new Uint8Array(smallJpeg)], "zeichen.gif", { type: "image/jpeg" }), "data:image/jpeg;base64,"],
    ["an SVG", new File(['<svg xmlns="http://www.w3.org/2000/svg"/>'], "z.svg", { type: "image/svg+xml" }), "data:image/svg+xml;base64,"],
  ])("takes %s in place of the symbol text", async (_, file, start) => {
    const store = library();
    await setScenarioItemImage(store, file);
    const item = findScenarioItem(store.get().scenarioItems, "schaden-vku")!;
    expect(item.symbolImage?.startsWith(start)).toBe(true);
    expect(item.symbol).toBe("");
  });

  it.each([
    ["one byte over the limit", picture(maxSymbolPictureBytes + 1, "image/png")],
    ["a GIF", picture(onePixelPng.length, "image/gif", "zeichen.png")],
    ["a file without a type", picture(onePixelPng.length, "", "zeichen.png")],
  ])("ignores %s", async (_, file) => {
    const store = library();
    const before = store.get().scenarioItems;
    await setScenarioItemImage(store, file);
    expect(store.get().scenarioItems).toBe(before);
  });

  it("refuses a picture the view cannot decode with a message and keeps the item's symbol", async () => {
    const alerts: string[] = [];
    vi.spyOn(window, "alert").mockImplementation((text) => void alerts.push(String(text)));
    const store = library();
    const before = store.get().scenarioItems;
    await setScenarioItemImage(store, new File([undecodablePicture], "zeichen.png", { type: "image/png" }));
    expect(store.get().scenarioItems).toBe(before);
    expect(alerts).toEqual([undecodableSymbolText]);
  });

  it("does nothing while no item is chosen", async () => {
    const store = library();
    store.set({ libraryChosenItemId: "" });
    const before = store.get().scenarioItems;
    await setScenarioItemImage(store, picture(onePixelPng.length, "image/png"));
    expect(store.get().scenarioItems).toBe(before);
  });

  it("lands on the item chosen when the file was chosen, though the choice changed meanwhile", async () => {
    const store = library();
    const reading = setScenarioItemImage(store, picture(onePixelPng.length, "image/png"));
    store.set({ libraryChosenItemId: "massnahme-dekon" });
    await reading;
    expect(findScenarioItem(store.get().scenarioItems, "schaden-vku")!.symbolImage).toMatch(/^data:image\/png/);
    expect(findScenarioItem(store.get().scenarioItems, "massnahme-dekon")!.symbolImage).toBeUndefined();
  });
});
