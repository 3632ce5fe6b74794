import type { AppState } from "../state/appState";
import { noPopup } from "./values";

/** The text of a position taken over: viewport pixels of the right-click, rounded, halves up. */
export function positionTextOf(x: number, y: number): string {
  return `Position X ${Math.round(x)} · Y ${Math.round(y)}`;
}

/** "Position übernehmen": keeps the open menu's point as the position text and closes the menu. */
export function takePosition(state: AppState): Partial<AppState> {
  const popup = state.popup;
  if (popup.type !== "map") return {};
  return { positionText: positionTextOf(popup.x, popup.y), popup: noPopup };
}

/** The menu's corner: fixed limits, not derived from the viewport, so a small one clips it. */
export function menuCorner(x: number, y: number): { left: number; top: number } {
  return { left: Math.min(x, 520), top: Math.min(y, 420) };
}
