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

/** The square tile of the dialog's grid preview, in pixels. */
export function previewTile(configuration: unknown): number {
  const gridM = configurationNumber(configuration, "gridM");
  return Number.isNaN(gridM) ? 12 : Math.max(12, Math.min(80, gridM));
}
