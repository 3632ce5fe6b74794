import { describe, expect, test } from "vitest";
import { startWatchPool } from "../forces/sampleStation";
import { activeStations, buildTree, descendantIds, findNode, flattenTree, kindOf, labelOf } from "./tree";

const tree = buildTree(startWatchPool);

describe("structure tree", () => {
  test("the sample station gives its vehicles and the kinds of its crew", () => {
    expect(tree.map((n) => n.label)).toEqual(["Wache 1"]);
    expect(tree[0]!.children!.map((n) => n.label)).toEqual(["Fahrzeug 1", "Fahrzeug 2", "Fahrzeug 3"]);
    const id = (label: string) => flattenTree(tree).find((n) => n.label === label)!.id;
    expect(kindOf(tree, id("Angriffstrupp 2"))).toBe("trupp");
    expect(kindOf(tree, id("Angriffstruppmann 2"))).toBe("trupp");
    expect(kindOf(tree, id("Angriffstruppführer 2"))).toBe("person");
    expect(findNode(tree, id("Angriffstruppmann 2"))!.node).not.toHaveProperty("children");
  });

  test("labels fall back by level", () => {
    const [station] = buildTree([
      {
        id: "w",
        name: "",
        vehicles: [
          { id: "v1", callSign: "", type: "LF 20", structure: [{ id: "f", name: "", kind: "funktion", children: [] }] },
          { id: "v2", callSign: "", type: "" },
        ],
      },
    ]);
    expect(station!.label).toBe("Unbenannte Wache");
    expect(station!.children!.map((n) => n.label)).toEqual(["LF 20", "Unbenanntes Fahrzeug"]);
    expect(station!.children![0]!.children![0]).toMatchObject({ label: "Unbenannte Funktion", kind: "person", children: [] });
    expect(station!.children![1]!.children).toEqual([]);
    expect(findNode([station!], "v1")!.parent).toBe("Unbenannte Wache");
    expect(findNode([station!], "w")!.parent).toBe("–");
  });

  test("active stations follow the pool's order, once each, ignoring unknown ids", () => {
    const pool = [{ id: "a", name: "A" }, { id: "b", name: "B" }];
    expect(buildTree(activeStations(pool, ["x", "b", "a", "b"])).map((n) => n.label)).toEqual(["A", "B"]);
  });

  test("ids outside the tree get the fallbacks; junk entries are passed over", () => {
    const junk = buildTree([null, 5, { id: "w", name: "W", vehicles: [null, "x", { id: "v", callSign: "V" }] }] as unknown[]);
    expect(flattenTree(junk).map((n) => n.id)).toEqual(["w", "v"]);
    expect(labelOf(junk, "weg")).toBe("weg");
    expect(kindOf(junk, "weg")).toBe("person");
    expect(descendantIds(junk, "weg")).toEqual([]);
  });

  test("descendants of a vehicle list each crew node followed by its members", () => {
    const ids = descendantIds(tree, "fahrzeug-3");
    expect(ids).toEqual(["tankloeschtrupp-3", "tankloeschtruppfuehrer-3", "maschinist-3", "tankloeschtruppmann-3"]);
  });
});
