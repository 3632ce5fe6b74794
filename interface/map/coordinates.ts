import type { BoardPoint } from "./records";
import type { ViewportSize } from "./values";

/** What the conversions need of the map view. */
export interface BoardView {
  zoom: number;
  offset: BoardPoint;
  viewportSize: ViewportSize;
}

/** A mouse point in window client coordinates. */
export interface ClientPoint {
  clientX: number;
  clientY: number;
}

/** The viewport's bounding box on screen, read at the moment of the conversion. */
export interface ScreenBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** Where a board point is drawn, in viewport pixels; unconverted until the viewport is measured. */
export function mapToScreen(point: BoardPoint, view: BoardView): BoardPoint {
  const { width, height } = view.viewportSize;
  if (!width || !height) return point;
  const s = view.zoom / 100;
  return {
    x: width / 2 + (point.x - width / 2) * s + view.offset.x,
    y: height / 2 + (point.y - height / 2) * s + view.offset.y,
  };
}

/** The board point under a mouse point, or nothing when the viewport is not shown. */
export function clientToMap(client: ClientPoint, box: ScreenBox | undefined, view: Pick<BoardView, "zoom" | "offset">): BoardPoint | undefined {
  if (!box) return undefined;
  const s = view.zoom / 100;
  return {
    x: box.width / 2 + (client.clientX - box.left - box.width / 2 - view.offset.x) / s,
    y: box.height / 2 + (client.clientY - box.top - box.height / 2 - view.offset.y) / s,
  };
}

/** Units keep clear of the board's edges; on a board too small for both margins the lower bound wins. */
export const boardMargin = { x: 34, y: 28 };

export function clampToBoard(point: BoardPoint, width: number, height: number): BoardPoint {
  return {
    x: Math.max(boardMargin.x, Math.min(width - boardMargin.x, point.x)),
    y: Math.max(boardMargin.y, Math.min(height - boardMargin.y, point.y)),
  };
}
