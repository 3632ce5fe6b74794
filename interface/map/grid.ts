import { configurationNumber } from "./mapConfiguration";
import type { ViewportSize } from "./values";

export interface CellSize {
  width: number;
  height: number;
}

const unmeasuredCell = 40;
const smallestCell = 8;

// With a zero extent along an axis (possible only while the dialog is edited) there is no
// finite cell; the whole board is then one cell along that axis.
function cell(viewport: number, gridM: number, extentM: number): number {
  if (viewport <= 0) return unmeasuredCell;
  const size = Math.max(smallestCell, (viewport * gridM) / extentM);
  return Number.isFinite(size) ? size : Math.max(smallestCell, viewport);
}

/** The metric grid's cell in board pixels: the board box divided by extent over spacing. */
export function gridCellSize(viewportSize: ViewportSize, configuration: unknown): CellSize {
  const gridM = configurationNumber(configuration, "gridM");
  return {
    width: cell(viewportSize.width, gridM, configurationNumber(configuration, "widthM")),
    height: cell(viewportSize.height, gridM, configurationNumber(configuration, "heightM")),
  };
}

/**
 * The width of the grids' lines in board pixels: lines of 1 px scaled below 100 % fall
 * between the screen's pixels and vanish along one direction, so below 100 % they are drawn
 * thicker by the zoom's inverse and stay one screen pixel wide.
 */
export function gridLineWidth(zoom: number): number {
  return Math.max(1, 100 / zoom);
}

/**
 * The metric grid's lines as one path in board pixels: the n-th line of each direction is a
 * band of `lineWidth` from n × cell, for every n ≥ 1 inside the board box (its edges lie under
 * the frame). Each line is placed on its own, so none drifts from n × cell, as a repeated tile
 * would when the engine rounds the tile to whole pixels.
 */
export function gridLinesPath(board: ViewportSize, cell: CellSize, lineWidth: number): string {
  const at = (n: number, size: number) => (n * size + lineWidth / 2).toFixed(3);
  const lines: string[] = [];
  for (let n = 1; n * cell.width < board.width; n++) lines.push(`M${at(n, cell.width)} 0V${board.height}`);
  for (let n = 1; n * cell.height < board.height; n++) lines.push(`M0 ${at(n, cell.height)}H${board.width}`);
  return lines.join("");
}

/** The square tile of the dialog's grid preview, in pixels. */
export function previewTile(configuration: unknown): number {
  const gridM = configurationNumber(configuration, "gridM");
  return Number.isNaN(gridM) ? 12 : Math.max(12, Math.min(80, gridM));
}
