import type { FindResult, TreeNode } from "./tree";

export interface NodeIndex {
  /** The tree depth first, parents first. */
  flat: TreeNode[];
  /** The first node of each id in that order with its parent's label, as `findNode` finds it. */
  byId: ReadonlyMap<string, FindResult>;
}

const cache = new WeakMap<readonly TreeNode[], NodeIndex>();

function collect(nodes: readonly TreeNode[], parent: string, index: NodeIndex & { byId: Map<string, FindResult> }): void {
  for (const node of nodes) {
    index.flat.push(node);
    if (!index.byId.has(node.id)) index.byId.set(node.id, { node, parent });
    if (node.children) collect(node.children, node.label, index);
  }
}

/** The tree's nodes in order and by id, built once per tree: views look up hundreds of units per drawing. */
export function nodeIndex(tree: readonly TreeNode[]): NodeIndex {
  let index = cache.get(tree);
  if (!index) {
    const built = { flat: [] as TreeNode[], byId: new Map<string, FindResult>() };
    collect(tree, "–", built);
    index = built;
    cache.set(tree, index);
  }
  return index;
}
