import type { TreeNode } from "../state/tree";

/** One option per node of the structure tree, parents first, by label. */
export function NodeOptions({ nodes }: { nodes: readonly TreeNode[] }) {
  return nodes.map((node, position) => (
    <option key={position} value={node.id}>
      {node.label}
    </option>
  ));
}
