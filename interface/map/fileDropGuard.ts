/**
 * The interface takes no dropped files. A file dragged in from outside would otherwise
 * replace the page when it is let go, so over the whole window such a drag is refused.
 */
export function guardFileDrops(target: Window = window): () => void {
  const refuse = (event: DragEvent) => {
    if (Array.from(event.dataTransfer?.types ?? []).includes("Files")) event.preventDefault();
  };
  target.addEventListener("dragover", refuse);
  target.addEventListener("drop", refuse);
  return () => {
    target.removeEventListener("dragover", refuse);
    target.removeEventListener("drop", refuse);
  };
}
