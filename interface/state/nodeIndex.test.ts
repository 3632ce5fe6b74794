import { expect, test } from "vitest";
import { nodeIndex } from "./nodeIndex";
import { findNode, flattenTree, type TreeNode } from "./tree";

test("the index holds the tree in order and each id's first node with its parent, as the lookups find them", () => {
  const tree: TreeNode[] = [
    { id: "w", label: "Wache", kind: "verband", children: [{ id: "f", label: "LF", kind: "fahrzeug", children: [{ id: "x", label: "Erster", kind: "person" }] }] },
    { id: "x", label: "Zweiter", kind: "person" },
  ];
  const index = nodeIndex(tree);
  expect(index.flat).toEqual(flattenTree(tree));
  for (const id of ["w", "f", "x"]) expect(index.byId.get(id)).toEqual(findNode(tree, id));
  expect(index.byId.get("x")).toEqual({ node: tree[0]!.children![0]!.children![0], parent: "LF" });
  expect(nodeIndex(tree)).toBe(index);
});
