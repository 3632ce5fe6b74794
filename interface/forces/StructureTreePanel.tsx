import { useCallback, useDeferredValue, type DragEvent } from "react";
import { selectStructureTree } from "../state/derived";
import { useAppState, useStore } from "../state/useAppState";
import { endNodeDrag, getDraggedNode } from "../map/draggedNode";
import { TreeRow } from "./TreeRow";
import { armNode, droppedNodeId, dropOnTree, selectNode } from "./treeOperations";

function acceptDrag(event: DragEvent) {
  event.preventDefault();
  event.dataTransfer.dropEffect = "move";
}

/** The left panel's tree area: the rows of the active stations, and the drop zone that takes units off the map. */
export function StructureTreePanel() {
  const store = useStore();
  const current = useAppState(selectStructureTree);
  // A large tree is drawn from its first station on: that one fills the panel at once, and the
  // rest (and later changes) follow in the background, so that drawing never blocks input.
  const tree = useDeferredValue(current, current.slice(0, 1));
  const selected = useAppState((s) => s.selectedNodeId);
  const armed = useAppState((s) => s.armedNodeId);
  const onSelect = useCallback((id: string) => store.set(selectNode(id)), [store]);
  const onArm = useCallback((id: string) => store.set((s) => armNode(s, id)), [store]);

  function handleDrop(event: DragEvent) {
    // Suppressed always, so that a dropped file or link never replaces the page.
    event.preventDefault();
    const id = droppedNodeId(event.dataTransfer, getDraggedNode());
    store.set((s) => dropOnTree(s, id));
    // A unit marker dropped here leaves the page, and its drag end never reaches the page's
    // handlers; without this reset a later drop that carries no unit would fall back on it.
    endNodeDrag();
  }

  return (
    <div className="tree-scroll" title="Symbole hierher zurückziehen, um sie von der Karte zu entfernen" onDragOver={acceptDrag} onDrop={handleDrop}>
      {tree.length === 0 ? (
        <p className="tree-empty">
          Keine Wache übernommen.
          <br />
          Öffne die Strukturverwaltung.
        </p>
      ) : (
        tree.map((node) => <TreeRow key={node.id} node={node} depth={0} selected={selected} armed={armed} onSelect={onSelect} onArm={onArm} />)
      )}
    </div>
  );
}
