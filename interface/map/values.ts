import type { BoardPoint } from "./records";

/** The one popup of the map board. */
export type PopupState =
  | { type: "none" }
  | { type: "menu"; x: number; y: number; point: BoardPoint }
  | { type: "marker"; id: string }
  | { type: "placement"; id: string };

/** An area being drawn from the element palette. */
export interface AreaDraft {
  itemId: string;
  points: BoardPoint[];
}

/** Values of the situation map; never stored (zoom and pan travel only in the Lagebild file). */
export interface MapValues {
  armedNodeId: string | null;
  armedElementId: string | null;
  areaDraft: AreaDraft | null;
  popup: PopupState;
  highlightedIds: string[];
  zoom: number;
  offset: BoardPoint;
  viewportSize: { width: number; height: number };
  panning: boolean;
  mapSettingsOpen: boolean;
  symbolSizeDialogOpen: boolean;
  elementPaletteOpen: boolean;
}

export const initialMapValues: MapValues = {
  armedNodeId: null,
  armedElementId: null,
  areaDraft: null,
  popup: { type: "none" },
  highlightedIds: [],
  zoom: 100,
  offset: { x: 0, y: 0 },
  viewportSize: { width: 0, height: 0 },
  panning: false,
  mapSettingsOpen: false,
  symbolSizeDialogOpen: false,
  elementPaletteOpen: false,
};
