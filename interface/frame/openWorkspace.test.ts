import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { drawingsUnderWay } from "../map/svgRasters";
import { openWorkspace, rasterWaitMs } from "./openWorkspace";
import { testStore } from "./testStore";

vi.mock("../map/svgRasters", () => ({ drawingsUnderWay: vi.fn() }));
const underWay = vi.mocked(drawingsUnderWay);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

test("without drawings under way the workspace opens at once", () => {
  underWay.mockReturnValue(undefined);
  const store = testStore();
  openWorkspace(store);
  expect(store.get().started).toBe(true);
});

test.each([
  ["once the rasters under way are drawn", 120, 120],
  ["after its short wait at most, when they take longer", 5000, rasterWaitMs],
])("with drawings under way the workspace opens %s", async (_, drawnAfter, openedAfter) => {
  underWay.mockReturnValue(new Promise((resolve) => setTimeout(resolve, drawnAfter)));
  const store = testStore();
  openWorkspace(store);
  await vi.advanceTimersByTimeAsync(openedAfter - 1);
  expect(store.get().started).toBe(false);
  await vi.advanceTimersByTimeAsync(1);
  expect(store.get().started).toBe(true);
});
