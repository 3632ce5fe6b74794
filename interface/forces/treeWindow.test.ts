import { describe, expect, it } from "vitest";
import type { TreeNode } from "../state/tree";
import { rowsInView, shownRowCount, treeSlices } from "./treeWindow";

const leaf = (id: string): TreeNode => ({ id, label: id, kind: "person" });
// 7 rows: w, v1, a, t, b, c, v2
const station: TreeNode = {
  id: "w",
  label: "w",
  kind: "verband",
  children: [{ id: "v1", label: "v1", kind: "fahrzeug", children: [leaf("a"), { id: "t", label: "t", kind: "trupp", children: [leaf("b"), leaf("c")] }] }, { id: "v2", label: "v2", kind: "fahrzeug", children: [] }],
};
const stations = (n: number) => Array.from({ length: n }, (_, i) => ({ ...station, id: `w${i}` }));
const shape = (slices: ReturnType<typeof treeSlices>) => slices.map((s) => ("rows" in s ? s.rows : [s.node.id, s.from, s.to]));

describe("tree window", () => {
  it.each([
    [[], 7],
    [["t"], 5],
    [["v1"], 3],
    [["w", "v1"], 1],
  ])("counts the shown rows with %j folded", (folded, rows) => {
    expect(shownRowCount(station, new Set(folded))).toBe(rows);
  });

  it.each([
    // wanted rows of five stations of 7 rows → drawn branches with their part, or skipped rows
    [0, 100, [["w0", 0, Infinity], ["w1", 0, Infinity], ["w2", 0, Infinity], ["w3", 0, Infinity], ["w4", 0, Infinity]]],
    [0, 10, [["w0", 0, Infinity], ["w1", 0, 3], 21]],
    [9, 20, [7, ["w1", 2, Infinity], ["w2", 0, 6], 14]],
    [14, 21, [14, ["w2", 0, Infinity], 14]],
    [40, 50, [35]],
  ])("draws rows %d to %d", (from, to, expected) => {
    expect(shape(treeSlices(stations(5), new Set(), from, to))).toEqual(expected);
  });

  it("counts folded branches by their shown rows", () => {
    expect(shape(treeSlices(stations(3), new Set(["w0", "w1"]), 2, 4))).toEqual([2, ["w2", 0, 2]]);
  });

  it("draws the rows of the view and a margin on each side", () => {
    expect(rowsInView(0, 370)).toEqual({ from: 0, to: 22 });
    expect(rowsInView(3700, 370)).toEqual({ from: 88, to: 122 });
  });
});
