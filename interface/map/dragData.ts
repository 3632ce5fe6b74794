import type { DropData } from "./boardInput";
import { getDraggedNode, setDraggedNode } from "./draggedNode";

export const nodeType = "application/x-lage-node";
export const itemType = "application/x-lage-scenario";
export const placementType = "application/x-lage-scenario-placement";

/** A tree row or a unit marker starts its drag: the node id under both node types, only "move". */
export function startNodeDrag(transfer: DataTransfer, nodeId: string): void {
  setDraggedNode(nodeId);
  transfer.setData(nodeType, nodeId);
  transfer.setData("text/plain", nodeId);
  transfer.effectAllowed = "move";
}

/** The node id a drop carries: the node type, else "text/plain", else the dragged node id. */
export function droppedNodeId(transfer: Pick<DataTransfer, "getData"> | null, dragged = getDraggedNode()): string {
  return transfer?.getData(nodeType) || transfer?.getData("text/plain") || dragged;
}

export function readDropData(transfer: DataTransfer | null): DropData {
  return {
    placementId: transfer?.getData(placementType) ?? "",
    itemId: transfer?.getData(itemType) ?? "",
    nodeId: droppedNodeId(transfer),
  };
}

/** Both drop targets accept every drag with the effect "move". */
export function acceptDrag(event: { preventDefault(): void; dataTransfer: DataTransfer | null }): void {
  event.preventDefault();
  if (event.dataTransfer) event.dataTransfer.dropEffect = "move";
}
