import type { AppState } from "../state/appState";
import { isRecord } from "../state/guards";
import type { Reaction } from "../state/store";
import { showToast } from "./toast";

export const unitRemovedToast = "Einheit wurde von der Lagekarte entfernt.";
export const unitRemovedToastMs = 2500;

const windowKeys = new Set(["Escape", "Delete", "Backspace"]);
// Inside these the keys keep their usual effect (editing text, choosing an option).
const textTargets = "input, textarea, select, [contenteditable=true]";

type UnitKeyState = Pick<AppState, "selectedNodeId" | "markers">;

/** Takes the selected unit off the map, or gives nothing when it has no marker there. */
export function takeSelectedUnitOffMap(state: UnitKeyState): Partial<AppState> | undefined {
  const id = state.selectedNodeId;
  const isSelected = (marker: unknown) => isRecord(marker) && marker.id === id;
  if (!id || !state.markers.some(isSelected)) return undefined;
  return {
    markers: state.markers.filter((marker) => !isSelected(marker)),
    armedNodeId: null,
    popup: { type: "none" },
    selectedNodeId: "",
  };
}

/**
 * Escape, Delete and Backspace outside text fields, on both screens and over dialogs:
 * they take the selected unit off the map, or else end an arming. They close nothing.
 */
export const handleWindowKeys: Reaction<AppState> = {
  name: "handleWindowKeys",
  watch: (state) => [state.armedNodeId, state.markers, state.selectedNodeId],
  run(state, store) {
    function onKeyDown(event: KeyboardEvent) {
      if (!windowKeys.has(event.key)) return;
      if (event.target instanceof Element && event.target.matches(textTargets)) return;
      const patch = takeSelectedUnitOffMap(state);
      if (patch) {
        event.preventDefault();
        store.set(patch);
        showToast(store, unitRemovedToast, unitRemovedToastMs);
      } else if (state.armedNodeId !== null) {
        store.set({ armedNodeId: null });
      }
    }
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  },
};
