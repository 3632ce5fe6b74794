import type { TreeNode } from "../state/tree";

/** Rows are one line each; the tree's layout rests on this height. */
export const treeRowHeight = 37;

/** Rows drawn beyond each edge of the view, so that the keyboard moves on into drawn rows. */
export const treeWindowMargin = 12;

// Tree nodes are never changed, and a change of the pool keeps the branches of the stations
// it leaves alone, so the rows of an unfolded branch are counted once.
const unfoldedRows = new WeakMap<TreeNode, number>();

/** The rows a branch shows: its own and, while it is not folded, those of its children. */
export function shownRowCount(node: TreeNode, folded: ReadonlySet<string>): number {
  if (folded.size === 0) {
    let count = unfoldedRows.get(node);
    if (count === undefined) unfoldedRows.set(node, (count = countRows(node, folded)));
    return count;
  }
  return countRows(node, folded);
}

function countRows(node: TreeNode, folded: ReadonlySet<string>): number {
  if (folded.has(node.id)) return 1;
  let count = 1;
  for (const child of node.children ?? []) count += shownRowCount(child, folded);
  return count;
}

/**
 * A branch to draw with the part of its rows to draw (counted from its own row, `to` being
 * Infinity when it reaches the branch's end), or the number of rows a run of branches out of
 * the drawing stands in for.
 */
export type TreeSlice = { node: TreeNode; from: number; to: number } | { rows: number };

/**
 * Which of the branches `nodes` to draw when only their rows `from` to `to` (exclusive,
 * counted from the first branch's own row) are wanted. A branch that lies wholly inside is
 * drawn whole, so that it stays unchanged while the view scrolls on.
 */
export function treeSlices(nodes: readonly TreeNode[], folded: ReadonlySet<string>, from: number, to: number): TreeSlice[] {
  const slices: TreeSlice[] = [];
  let offset = 0;
  let skipped = 0;
  for (const node of nodes) {
    const count = shownRowCount(node, folded);
    if (offset + count <= from || offset >= to) skipped += count;
    else {
      if (skipped > 0) slices.push({ rows: skipped });
      skipped = 0;
      slices.push({ node, from: Math.max(0, from - offset), to: offset + count <= to ? Infinity : to - offset });
    }
    offset += count;
  }
  if (skipped > 0) slices.push({ rows: skipped });
  return slices;
}

/** The rows to draw for the tree area's scroll position and height in px. */
export function rowsInView(top: number, height: number): { from: number; to: number } {
  return { from: Math.max(0, Math.floor(top / treeRowHeight) - treeWindowMargin), to: Math.ceil((top + height) / treeRowHeight) + treeWindowMargin };
}
