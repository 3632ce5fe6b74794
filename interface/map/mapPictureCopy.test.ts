import { describe, expect, test } from "vitest";
import { copySize, halvingSteps } from "./mapPictureCopy";

describe("the copy of a map picture", () => {
  test.each([
    // A raster of the window × 1.8 in a board box of 1018 × 713 CSS pixels.
    ["shown at 50 %, five times too large: a copy of twice the size shown", { width: 2571, height: 1800 }, 0.5, { width: 1018, height: 713 }],
    ["at 100 % on a display of pixel ratio 1, 2.5 times: still a copy", { width: 2571, height: 1800 }, 1, { width: 2036, height: 1425 }],
    ["at 180 %, 1.4 times: the picture itself", { width: 2571, height: 1800 }, 1.8, undefined],
    ["at 100 % on a display of pixel ratio 2: the picture itself", { width: 2571, height: 1800 }, 2, undefined],
    // A PNG map no larger than its box is never copied, however small it is shown.
    ["a PNG as large as its box, at 50 %", { width: 1018, height: 700 }, 0.5, undefined],
    ["a tall picture fits by its height", { width: 1000, height: 4000 }, 0.5, { width: 178, height: 713 }],
  ])("%s", (_what, natural, scale, expected) => {
    expect(copySize(natural, { width: 1018, height: 713 }, scale)).toEqual(expected);
  });

  test("nothing for a picture or box without pixels", () => {
    expect(copySize({ width: 0, height: 10 }, { width: 100, height: 100 }, 1)).toBeUndefined();
    expect(copySize({ width: 4000, height: 3000 }, { width: 0, height: 0 }, 1)).toBeUndefined();
  });

  test("is halved while half is still as large as the copy, and the last step is the copy's size", () => {
    expect(halvingSteps({ width: 2571, height: 1800 }, { width: 509, height: 356 })).toEqual([
      { width: 1286, height: 900 },
      { width: 643, height: 450 },
      { width: 509, height: 356 },
    ]);
    expect(halvingSteps({ width: 2571, height: 1800 }, { width: 2036, height: 1425 })).toEqual([{ width: 2036, height: 1425 }]);
    expect(halvingSteps({ width: 100, height: 100 }, { width: 100, height: 100 })).toEqual([]);
  });
});
