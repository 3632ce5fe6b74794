import type { BoardPoint } from "./records";

/** The one popup of the map board; opening one closes any other. */
export type PopupState =
  | { type: "none" }
  /** The map context menu at the right-click point, in viewport pixels. */
  | { type: "map"; x: number; y: number }
  /** The unit drawer of a node, whether or not the node has a marker. */
  | { type: "marker"; markerId: string }
  /** The element drawer of a placement. */
  | { type: "scenario"; placementId: string };

export const noPopup: PopupState = { type: "none" };

/** An area being drawn from the element palette, in board coordinates. */
export interface AreaDraft {
  itemId: string;
  points: BoardPoint[];
}

export interface ViewportSize {
  width: number;
  height: number;
}

/** Values of the situation map; never stored (zoom and pan travel only in the Lagebild file). */
export interface MapValues {
  armedNodeId: string | null;
  armedElementId: string | null;
  areaDraft: AreaDraft | null;
  popup: PopupState;
  highlightedIds: string[];
  /** Percent, 50 to 180. */
  zoom: number;
  /**
   * While the wheel turns: the zoom at which markers and outlines were last drawn. The board
   * overlay scales that drawing to the current zoom until the wheel rests, then they are drawn
   * anew at it. null at rest.
   */
  wheelPreviewZoom: number | null;
  /** Screen pixels by which the board is shifted. */
  offset: BoardPoint;
  /** The viewport's inner size in whole pixels; 0 until measured. */
  viewportSize: ViewportSize;
  panning: boolean;
  mapSettingsOpen: boolean;
  symbolSizeDialogOpen: boolean;
  elementPaletteOpen: boolean;
}

export const initialMapValues: MapValues = {
  armedNodeId: null,
  armedElementId: null,
  areaDraft: null,
  popup: noPopup,
  highlightedIds: [],
  zoom: 100,
  wheelPreviewZoom: null,
  offset: { x: 0, y: 0 },
  viewportSize: { width: 0, height: 0 },
  panning: false,
  mapSettingsOpen: false,
  symbolSizeDialogOpen: false,
  elementPaletteOpen: false,
};
