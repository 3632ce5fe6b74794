import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type DragEvent } from "react";
import { selectStructureTree } from "../state/derived";
import { descendantIds, flattenTree, type TreeNode } from "../state/tree";
import { useAppState, useStore } from "../state/useAppState";
import { useAppStateBehindManager } from "../state/useSettledAppState";
import { acceptDrag, droppedNodeId } from "../map/dragData";
import { endNodeDrag } from "../map/draggedNode";
import { FoldMemory, TreeBranches, type FoldState } from "./TreeRow";
import { armNode, dropOnTree, selectNode } from "./treeOperations";
import { rowsInView } from "./treeWindow";

/** The left panel's tree area: the rows of the active stations, and the drop zone that takes units off the map. */
export function StructureTreePanel() {
  const store = useStore();
  const tree = useAppStateBehindManager(selectStructureTree);
  const selected = useAppState((s) => s.selectedNodeId);
  const armed = useAppState((s) => s.armedNodeId);
  const onSelect = useCallback((id: string) => store.set(selectNode(id)), [store]);
  const onArm = useCallback((id: string) => store.set((s) => armNode(s, id)), [store]);

  // Only the rows in view are drawn, so that a pool of thousands of units draws and edits
  // quickly. A row folded stays so while the panel is shown, also when scrolling takes it out
  // of the drawing for a while; rows that come back into the tree, and the rows of a branch
  // that is folded, start expanded again when they are shown anew.
  const [folded] = useState(() => new Set<string>());
  const [foldings, setFoldings] = useState(0);
  const memory = useMemo<FoldState>(
    () => ({
      folded,
      setFolded(node: TreeNode, isFolded: boolean) {
        if (isFolded) {
          folded.add(node.id);
          for (const id of descendantIds([node], node.id)) folded.delete(id);
        } else folded.delete(node.id);
        setFoldings((n) => n + 1);
      },
    }),
    // A new value after each folding draws the shown rows again with their new positions.
    [folded, foldings],
  );
  useEffect(() => {
    if (folded.size === 0) return;
    const ids = new Set(flattenTree(tree).map((node) => node.id));
    for (const id of folded) if (!ids.has(id)) folded.delete(id);
  }, [tree, folded]);

  const area = useRef<HTMLDivElement>(null);
  const [view, setView] = useState(() => rowsInView(0, window.innerHeight));
  const measure = useCallback(() => {
    const element = area.current;
    if (!element) return;
    const next = rowsInView(element.scrollTop, element.clientHeight || window.innerHeight);
    setView((shown) => (shown.from === next.from && shown.to === next.to ? shown : next));
  }, []);
  useLayoutEffect(() => {
    measure();
    if (typeof ResizeObserver === "undefined" || !area.current) return;
    const observer = new ResizeObserver(measure);
    observer.observe(area.current);
    return () => observer.disconnect();
  }, [measure]);

  function handleDrop(event: DragEvent) {
    // Suppressed always, so that a dropped file or link never replaces the page.
    event.preventDefault();
    const id = droppedNodeId(event.dataTransfer);
    store.set((s) => dropOnTree(s, id));
    // A unit marker dropped here leaves the page, and its drag end never reaches the page's
    // handlers; without this reset a later drop that carries no unit would fall back on it.
    endNodeDrag();
  }

  return (
    <div ref={area} className="tree-scroll" title="Symbole hierher zurückziehen, um sie von der Karte zu entfernen" onDragOver={acceptDrag} onDrop={handleDrop} onScroll={measure}>
      {tree.length === 0 ? (
        <p className="tree-empty">
          Keine Wache übernommen.
          <br />
          Öffne die Strukturverwaltung.
        </p>
      ) : (
        <FoldMemory.Provider value={memory}>
          <TreeBranches nodes={tree} depth={0} selected={selected} armed={armed} onSelect={onSelect} onArm={onArm} from={view.from} to={view.to} />
        </FoldMemory.Provider>
      )}
    </div>
  );
}
