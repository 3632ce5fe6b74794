import type { FindResult, TreeNode } from "../state/tree";

export type TreeIndex = ReadonlyMap<string, FindResult>;

const cache = new WeakMap<readonly TreeNode[], TreeIndex>();

function collect(nodes: readonly TreeNode[], parent: string, index: Map<string, FindResult>): void {
  for (const node of nodes) {
    // The first node of an id in depth-first order wins, as in `findNode`.
    if (!index.has(node.id)) index.set(node.id, { node, parent });
    if (node.children) collect(node.children, node.label, index);
  }
}

/** The tree's nodes by id, built once per tree: the map looks up hundreds of markers per drawing. */
export function treeIndex(tree: readonly TreeNode[]): TreeIndex {
  let index = cache.get(tree);
  if (!index) {
    const built = new Map<string, FindResult>();
    collect(tree, "–", built);
    index = built;
    cache.set(tree, index);
  }
  return index;
}
