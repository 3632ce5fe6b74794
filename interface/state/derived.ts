import type { AppState } from "./appState";
import { activeStations, buildTree, findNode, type FindResult, type TreeNode } from "./tree";

// The tree is rebuilt only when one of its two inputs is replaced, the selection lookup
// only when the tree or the selected id changes; both give the same object otherwise.
let treeCache: { pool: unknown; active: unknown; tree: TreeNode[] } | undefined;
let selectionCache: { tree: TreeNode[]; id: string; info: FindResult | undefined } | undefined;

// A station record is replaced whole when anything in it changes, so an unchanged record
// keeps its branch: a change rebuilds one station, and views compare the others by identity.
const stationBranches = new WeakMap<object, TreeNode>();

function branchesOf(stations: readonly object[]): TreeNode[] {
  return stations.map((station) => {
    let branch = stationBranches.get(station);
    if (!branch) {
      branch = buildTree([station])[0]!;
      stationBranches.set(station, branch);
    }
    return branch;
  });
}

export function selectStructureTree(state: Pick<AppState, "watchPool" | "activeWatchIds">): TreeNode[] {
  if (treeCache?.pool !== state.watchPool || treeCache.active !== state.activeWatchIds) {
    const pool = Array.isArray(state.watchPool) ? state.watchPool : [];
    const active = Array.isArray(state.activeWatchIds) ? state.activeWatchIds : [];
    treeCache = { pool: state.watchPool, active: state.activeWatchIds, tree: branchesOf(activeStations(pool, active) as object[]) };
  }
  return treeCache.tree;
}

export function selectSelectedNodeInfo(state: AppState): FindResult | undefined {
  const tree = selectStructureTree(state);
  if (selectionCache?.tree !== tree || selectionCache.id !== state.selectedNodeId) {
    selectionCache = { tree, id: state.selectedNodeId, info: findNode(tree, state.selectedNodeId) };
  }
  return selectionCache.info;
}
