import { describe, expect, it } from "vitest";
import type { Marker } from "../map/records";
import { droppedNodeId } from "../map/dragData";
import { activateRow, armNode, dropOnTree } from "./treeOperations";

describe("tree rows", () => {
  it("arms a row, disarms it on the second click, and always ends an armed element", () => {
    expect(activateRow({ armedNodeId: null }, "fahrzeug-1")).toEqual({ selectedNodeId: "fahrzeug-1", armedNodeId: "fahrzeug-1", armedElementId: null });
    expect(armNode({ armedNodeId: "fahrzeug-1" }, "fahrzeug-1")).toEqual({ armedNodeId: null, armedElementId: null });
    expect(armNode({ armedNodeId: "fahrzeug-1" }, "fahrzeug-2")).toEqual({ armedNodeId: "fahrzeug-2", armedElementId: null });
  });

  const data = (values: Record<string, string>) => ({ getData: (type: string) => values[type] ?? "" });
  it.each([
    [{ "application/x-lage-node": "a", "text/plain": "b" }, "c", "a"],
    [{ "text/plain": "b" }, "c", "b"],
    [{}, "c", "c"],
    [{ "application/x-lage-scenario": "s" }, "", ""],
  ])("takes the unit of drag data %j with the dragged id %j as %j", (values, dragged, expected) => {
    expect(droppedNodeId(data(values), dragged)).toBe(expected);
  });

  it("takes a dropped unit off the map and closes the popup, and does nothing without a unit", () => {
    const markers = [{ id: "a", x: 1, y: 2 }, null, { id: "b", x: 3, y: 4 }] as unknown as Marker[];
    expect(dropOnTree({ markers }, "a")).toEqual({ markers: [null, { id: "b", x: 3, y: 4 }], popup: { type: "none" } });
    expect(dropOnTree({ markers }, "")).toEqual({});
  });
});
