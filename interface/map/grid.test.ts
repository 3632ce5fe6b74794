import { describe, expect, it } from "vitest";
import { gridLinesPath } from "./grid";

/** The vertical lines' x and the horizontal lines' y of a path, in its order. */
function linesOf(path: string) {
  const vertical = [...path.matchAll(/M([\d.]+) 0V/g)].map((m) => Number(m[1]));
  const horizontal = [...path.matchAll(/M0 ([\d.]+)H/g)].map((m) => Number(m[1]));
  return { vertical, horizontal };
}

describe("gridLinesPath", () => {
  it.each([
    // A 12,5 m grid on 1000 × 750 m in an 858 × 776 px board: fractional cells, 79 and 59 inner lines.
    { board: { width: 858, height: 776 }, cell: { width: (858 * 12.5) / 1000, height: (776 * 12.5) / 750 }, lineWidth: 1, counts: [79, 59] },
    // At 50 % the lines are two board pixels wide; a partial last cell keeps its line.
    { board: { width: 858, height: 776 }, cell: { width: 50, height: 50 }, lineWidth: 2, counts: [17, 15] },
  ])("puts the n-th line at n × cell for every n inside the board, none on its edges ($counts)", ({ board, cell, lineWidth, counts }) => {
    const { vertical, horizontal } = linesOf(gridLinesPath(board, cell, lineWidth));
    expect([vertical.length, horizontal.length]).toEqual(counts);
    vertical.forEach((x, i) => expect(x).toBeCloseTo((i + 1) * cell.width + lineWidth / 2, 3));
    horizontal.forEach((y, i) => expect(y).toBeCloseTo((i + 1) * cell.height + lineWidth / 2, 3));
  });
});
