const lineMode = 1;
const pageMode = 2;
const pixelsPerLine = 40;

type WheelTurn = Pick<WheelEvent, "deltaY" | "deltaMode">;

/**
 * Pixels a vertical wheel turn moves a row that scrolls only sideways: as far as it would
 * scroll a page, down going right.
 */
export function sidewaysPixels(turn: WheelTurn, rowWidth: number): number {
  if (turn.deltaMode === lineMode) return turn.deltaY * pixelsPerLine;
  if (turn.deltaMode === pageMode) return turn.deltaY * rowWidth;
  return turn.deltaY;
}

/** Lets the wheel scroll the row sideways; gives the function that removes the listener. */
export function scrollSidewaysByWheel(row: HTMLElement): () => void {
  const onWheel = (event: WheelEvent) => {
    if (row.scrollWidth <= row.clientWidth) return;
    // A sideways turn (a touchpad, a tilted wheel) already moves the row by itself.
    if (Math.abs(event.deltaX) > Math.abs(event.deltaY)) return;
    event.preventDefault();
    row.scrollLeft += sidewaysPixels(event, row.clientWidth);
  };
  // Not passive, so that the turn scrolls nothing else.
  row.addEventListener("wheel", onWheel, { passive: false });
  return () => row.removeEventListener("wheel", onWheel);
}
