/** Values of the application frame; never stored, every start begins with them. */
export interface FrameValues {
  /** The workspace is shown instead of the start screen. */
  started: boolean;
  selectedNodeId: string;
  treePanelShown: boolean;
  vehicleCardsShown: boolean;
  toastText: string;
}

export const initialFrameValues: FrameValues = {
  started: false,
  selectedNodeId: "wache-1",
  treePanelShown: true,
  vehicleCardsShown: true,
  toastText: "",
};
