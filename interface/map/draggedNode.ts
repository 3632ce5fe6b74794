// The id of the unit being dragged from the tree or the map, for the whole page. It is
// never drawn, so it lives outside the state container; drops fall back on it when the
// drag data hold no node id.
let draggedNodeId = "";

export function getDraggedNode(): string {
  return draggedNodeId;
}

export function setDraggedNode(id: string): void {
  draggedNodeId = id;
}

/** A drag has ended: its drop comes first, so the id is cleared only after a zero-delay timer. */
export function endNodeDrag(): void {
  setTimeout(() => setDraggedNode(""), 0);
}
