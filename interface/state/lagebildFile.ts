import type { AppState } from "./appState";
import { lagebildFileName } from "./fileNames";
import {
  contentRecord,
  takeCommandKeys,
  takeIfPresent,
  takeLibrary,
  takeList,
  takeMapImage,
  takeShowMapDetails,
  takeSymbolScales,
  takeText,
} from "./fileRules";
import { isFiniteNumber, isList, isRecord } from "./guards";
import { downloadText } from "./hostBridge";
import { importJsonFile, type JsonImport } from "./importFile";
import { tooDeepText } from "./jsonContent";
import { refused, type ImportOutcome } from "./importOutcome";
import { toJsonText } from "./jsonText";
import { statusTexts } from "./statusTexts";
import type { AppStore } from "./useAppState";

export const lagebildAccept = ".json,.lagebild.json,application/json";
export const lagebildFormat = "brevolan-lagebild";
const refusedText = "Keine gültige Lagebild-Datei";

/** The zoom range of the map's buttons; a zoom from a file is brought into it. */
export const minZoom = 50;
export const maxZoom = 180;

/** The situation as the map shows it, in the file's fixed key order. */
export function buildLagebild(state: AppState, now: Date = new Date()) {
  return {
    format: lagebildFormat,
    version: 1,
    exportedAt: now.toISOString(),
    incidentName: state.incidentName,
    activeIncidentId: state.activeIncidentId,
    incidents: state.incidents,
    mapImage: state.mapImage,
    mapConfiguration: state.mapConfiguration,
    zoom: state.zoom,
    offset: state.offset,
    watchPool: state.watchPool,
    activeWatchIds: state.activeWatchIds,
    scenarioItems: state.scenarioItems,
    markers: state.markers,
    scenarioPlacements: state.scenarioPlacements,
    commands: state.commands,
    sections: state.sections,
    assignments: state.assignments,
    incidentAssignments: state.incidentAssignments,
    vehicleStatuses: state.vehicleStatuses,
    vehicleDistances: state.vehicleDistances,
    vehicleTimes: state.vehicleTimes,
    kmzVehicles: state.kmzVehicles,
    positionText: state.positionText,
    showMapDetails: state.showMapDetails,
    symbolScales: state.symbolScales,
  };
}

export function downloadLagebild(store: AppStore, now: Date = new Date()): void {
  const state = store.get();
  downloadText(lagebildFileName(state.incidentName), toJsonText(buildLagebild(state, now)));
  store.set({ statusText: statusTexts.lagebildExported });
}

/** The one update a Lagebild file makes: the situation, the view, a clean selection and the workspace. */
export function applyLagebild(content: unknown): ImportOutcome {
  const file = contentRecord(content);
  if (!file || file.format !== lagebildFormat || !isList(file.markers) || !isList(file.scenarioPlacements)) {
    return refused(refusedText);
  }
  const patch: Record<string, unknown> = {};
  takeText(patch, file, "incidentName");
  takeText(patch, file, "activeIncidentId");
  takeList(patch, file, "incidents");
  takeMapImage(patch, file);
  takeIfPresent(patch, file, "mapConfiguration");
  if (isFiniteNumber(file.zoom)) patch.zoom = Math.min(maxZoom, Math.max(minZoom, file.zoom));
  if (isRecord(file.offset) && isFiniteNumber(file.offset.x) && isFiniteNumber(file.offset.y)) patch.offset = file.offset;
  takeList(patch, file, "watchPool");
  takeList(patch, file, "activeWatchIds");
  takeLibrary(patch, file);
  patch.markers = file.markers;
  patch.scenarioPlacements = file.scenarioPlacements;
  takeCommandKeys(patch, file);
  takeText(patch, file, "positionText");
  takeShowMapDetails(patch, file);
  takeSymbolScales(patch, file);
  Object.assign(patch, {
    selectedNodeId: "",
    armedNodeId: null,
    popup: { type: "none" },
    started: true,
    statusText: statusTexts.lagebildImported,
  });
  return { ok: true, patch: patch as Partial<AppState> };
}

export const lagebildImport: JsonImport = {
  apply: applyLagebild,
  unreadable: "Lagebild-Datei konnte nicht gelesen werden.",
  fallback: "Lagebild konnte nicht importiert werden.",
  tooDeep: `${refusedText}: ${tooDeepText}`,
  partlyLoaded: "Lagebild importiert",
};

export function readLagebild(store: AppStore, file: Blob): Promise<void> {
  return importJsonFile(store, file, lagebildImport);
}
