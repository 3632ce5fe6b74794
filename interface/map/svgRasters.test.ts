import { afterEach, beforeEach, expect, test, vi } from "vitest";
import type { Raster } from "./pictureCheck/svgRaster";
import { drawSvg } from "./pictureCheck/svgRaster";
import { rasterOf, settledRaster, sharpenMap, showRaster } from "./svgRasters";

vi.mock("./pictureCheck/svgRaster", () => ({ drawSvg: vi.fn() }));
const drawn = vi.mocked(drawSvg);
const revoked: string[] = [];
let svgs = 0;
const svgUrl = () => `data:image/svg+xml,${encodeURIComponent(`<svg id="${++svgs}"/>`)}`;

beforeEach(() => {
  vi.useFakeTimers();
  drawn.mockReset();
  revoked.length = 0;
  vi.spyOn(URL, "revokeObjectURL").mockImplementation((url) => void revoked.push(url));
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

test("a map's raster is given back once nothing shows it, and drawn again when shown anew", async () => {
  drawn.mockResolvedValue({ kind: "drawn", url: "blob:karte", aspect: 1, zoom: 1 });
  const map = svgUrl();
  await rasterOf(map, "map");
  const stop = [showRaster(map, "map"), showRaster(map, "map")];
  stop[0]();
  await vi.advanceTimersByTimeAsync(5000);
  expect(revoked).toEqual([]);
  stop[1]();
  await vi.advanceTimersByTimeAsync(5000);
  expect(revoked).toEqual(["blob:karte"]);
  expect(settledRaster(map, "map")).toBeUndefined();
  await rasterOf(map, "map");
  expect(drawn).toHaveBeenCalledTimes(2);
});

test("a refusal the renderer's count decided is kept; one of the time net is drawn again when next asked for", async () => {
  const answers: Raster[] = [{ kind: "unreadable", passing: true }, { kind: "drawn", url: "blob:zeichen", aspect: 1, zoom: 1 }, { kind: "unreadable" }];
  drawn.mockImplementation(async () => answers.shift()!);
  const passing = svgUrl();
  expect(await rasterOf(passing, "sign")).toEqual({ kind: "unreadable", passing: true });
  expect(await rasterOf(passing, "sign")).toMatchObject({ kind: "drawn" });
  const refused = svgUrl();
  expect(await rasterOf(refused, "sign")).toEqual({ kind: "unreadable" });
  expect(await rasterOf(refused, "sign")).toEqual({ kind: "unreadable" });
  expect(drawn).toHaveBeenCalledTimes(3);
});

test("a map is drawn sharper once the view rests zoomed in, once, and the raster it replaces is given back", async () => {
  const answers: Raster[] = [
    { kind: "drawn", url: "blob:100", aspect: 1, zoom: 1 },
    { kind: "drawn", url: "blob:180", aspect: 1, zoom: 1.8 },
    { kind: "drawn", url: "blob:anders", aspect: 1, zoom: 1 },
    { kind: "unreadable" },
  ];
  drawn.mockImplementation(async () => answers.shift()!);
  const map = svgUrl();
  await rasterOf(map, "map");
  sharpenMap(map, 1);
  expect(drawn).toHaveBeenCalledTimes(1);
  sharpenMap(map, 1.2);
  sharpenMap(map, 1.5);
  await vi.advanceTimersByTimeAsync(0);
  expect(drawn).toHaveBeenCalledTimes(2);
  expect(drawn.mock.calls[1].slice(1)).toEqual(["map", 1.8]);
  expect(settledRaster(map, "map")).toMatchObject({ url: "blob:180" });
  expect(await rasterOf(map, "map")).toMatchObject({ url: "blob:180" });
  expect(revoked).toEqual(["blob:100"]);
  sharpenMap(map, 1.8);
  expect(drawn).toHaveBeenCalledTimes(2);

  // Refused at the largest zoom: the raster shown stays, and is not asked for again.
  const other = svgUrl();
  await rasterOf(other, "map");
  sharpenMap(other, 1.5);
  await vi.advanceTimersByTimeAsync(0);
  expect(settledRaster(other, "map")).toMatchObject({ kind: "drawn", url: "blob:anders" });
  sharpenMap(other, 1.8);
  expect(drawn).toHaveBeenCalledTimes(4);
});
