// The unit being dragged from the tree or the map, for the whole page. It is never drawn,
// so it lives outside the state container; drops fall back on it when the drag data is empty.
let draggedNodeId = "";

export function setDraggedNodeId(id: string): void {
  draggedNodeId = id;
}

export function getDraggedNodeId(): string {
  return draggedNodeId;
}
