import { afterEach, beforeEach, expect, test, vi } from "vitest";
import type { Raster } from "./pictureCheck/svgRaster";
import { drawSvg } from "./pictureCheck/svgRaster";
import { rasterOf, settledRaster, showRaster } from "./svgRasters";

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
  drawn.mockResolvedValue({ kind: "drawn", url: "blob:karte", aspect: 1 });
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
  const answers: Raster[] = [{ kind: "unreadable", passing: true }, { kind: "drawn", url: "blob:zeichen", aspect: 1 }, { kind: "unreadable" }];
  drawn.mockImplementation(async () => answers.shift()!);
  const passing = svgUrl();
  expect(await rasterOf(passing, "sign")).toEqual({ kind: "unreadable", passing: true });
  expect(await rasterOf(passing, "sign")).toMatchObject({ kind: "drawn" });
  const refused = svgUrl();
  expect(await rasterOf(refused, "sign")).toEqual({ kind: "unreadable" });
  expect(await rasterOf(refused, "sign")).toEqual({ kind: "unreadable" });
  expect(drawn).toHaveBeenCalledTimes(3);
});
