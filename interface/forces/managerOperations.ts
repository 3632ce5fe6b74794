import type { AppState } from "../state/appState";
import { isRecord } from "../state/guards";
import type { Station } from "./records";

/** "1 Wache", otherwise "n Wachen": the message line's count of stations. */
export function stationsText(count: number): string {
  return `${count} Wache${count === 1 ? "" : "n"}`;
}

/** The start screen's way in: the workspace is shown with the manager over it. */
export function openStructureManager(): Partial<AppState> {
  return { structureManagerFromStart: true, started: true, structureManagerOpen: true };
}

export function closeStructureManager(state: Pick<AppState, "structureManagerFromStart">): Partial<AppState> {
  return state.structureManagerFromStart
    ? { structureManagerOpen: false, structureManagerFromStart: false, started: false }
    : { structureManagerOpen: false };
}

/** "In Brevolan übernehmen": the ticks already act, so it only confirms and closes. */
export function acceptStructure(state: Pick<AppState, "structureManagerFromStart">): Partial<AppState> {
  return { ...closeStructureManager(state), structureMessage: "Auswahl wurde in die Brevolan übernommen." };
}

export function messageLine(state: Pick<AppState, "structureMessage" | "activeWatchIds">): string {
  return state.structureMessage ?? `${stationsText(state.activeWatchIds.length)} für die Brevolan ausgewählt.`;
}

/** The station the editor shows: the selected one, else the first of the pool. */
export function editorStation(state: Pick<AppState, "watchPool" | "structureEditorStationId">): Station | undefined {
  const stations = state.watchPool.filter(isRecord) as Station[];
  return stations.find((station) => station.id === state.structureEditorStationId) ?? stations[0];
}
