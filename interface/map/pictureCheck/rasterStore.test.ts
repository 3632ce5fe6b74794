import { expect, test } from "vitest";
import { rasterKey, storedRaster, storeRaster } from "./rasterStore";

const box = { width: 2880, height: 1800, maxPixels: 12_000_000 };
const bytes = (text: string) => new TextEncoder().encode(text);

test("a raster is found by the picture's bytes and its box, and only the latest four are kept", async () => {
  const key = (await rasterKey(bytes("<svg/>"), box))!;
  expect(await rasterKey(bytes("<svg/>"), box)).toBe(key);
  expect(await rasterKey(bytes("<svg />"), box)).not.toBe(key);
  expect(await rasterKey(bytes("<svg/>"), { ...box, width: 1440 })).not.toBe(key);
  expect(await storedRaster(key)).toBeUndefined();
  await storeRaster(key, { png: new Blob([new Uint8Array([1, 2, 3])], { type: "image/png" }), aspect: 1.5 });
  const kept = await storedRaster(key);
  expect(kept?.aspect).toBe(1.5);
  expect(kept?.png).toBeDefined();
  for (let i = 0; i < 4; i++) {
    await new Promise((resolve) => setTimeout(resolve, 2));
    await storeRaster(`later-${i}`, { png: new Blob([]), aspect: 1 });
  }
  expect(await storedRaster(key)).toBeUndefined();
  expect(await storedRaster("later-0")).toBeDefined();
});
