import { sidewaysPixels } from "./toolbarWheel";

describe("sidewaysPixels", () => {
  test.each([
    ["a turn down by pixels goes right", { deltaY: 100, deltaMode: 0 }, 100],
    ["a turn up goes left", { deltaY: -53, deltaMode: 0 }, -53],
    ["lines count 40 px each", { deltaY: 3, deltaMode: 1 }, 120],
    ["a page is the row's width", { deltaY: 1, deltaMode: 2 }, 800],
  ])("%s", (_, turn, pixels) => {
    expect(sidewaysPixels(turn, 800)).toBe(pixels);
  });
});
