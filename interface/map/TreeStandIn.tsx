// A stand-in for the structure tree panel until the force structure's own comes in its
// place: flat rows that select and arm on a click and drag their unit, and the tree area
// as the drop zone that takes a unit off the map.
import { memo } from "react";
import type { AppState } from "../state/appState";
import { selectStructureTree } from "../state/derived";
import { flattenTree, type TreeNode } from "../state/tree";
import { useAppState, useStore } from "../state/useAppState";
import { acceptDrag, droppedNodeId, startNodeDrag } from "./dragData";
import { endNodeDrag } from "./draggedNode";
import { takeOffMap } from "./markerOperations";

export function armNode(state: AppState, nodeId: string): Partial<AppState> {
  return { armedElementId: null, armedNodeId: state.armedNodeId === nodeId ? null : nodeId };
}

const TreeRow = memo(function TreeRow({ node, selected, armed }: { node: TreeNode; selected: boolean; armed: boolean }) {
  const store = useStore();
  return (
    <div
      role="button"
      tabIndex={0}
      className={["tree-row", selected && "selected", armed && "armed"].filter(Boolean).join(" ")}
      draggable
      onClick={() => store.set((s) => ({ selectedNodeId: node.id, ...armNode(s, node.id) }))}
      onDragStart={(event) => startNodeDrag(event.dataTransfer, node.id)}
      onDragEnd={endNodeDrag}
    >
      <span className="tree-label">{node.label}</span>
    </div>
  );
});

export function TreeStandIn() {
  const store = useStore();
  const tree = useAppState(selectStructureTree);
  const selected = useAppState((s) => s.selectedNodeId);
  const armed = useAppState((s) => s.armedNodeId);
  return (
    <aside className="left-panel panel">
      <div
        className="tree-scroll"
        title="Symbole hierher zurückziehen, um sie von der Karte zu entfernen"
        onDragOver={acceptDrag}
        onDrop={(event) => {
          event.preventDefault();
          const nodeId = droppedNodeId(event.dataTransfer);
          if (nodeId) store.set((s) => takeOffMap(s, nodeId));
        }}
      >
        {flattenTree(tree).map((node) => (
          <TreeRow key={node.id} node={node} selected={node.id === selected} armed={node.id === armed} />
        ))}
      </div>
    </aside>
  );
}
