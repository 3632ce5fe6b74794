import type { AppState } from "./appState";
import { lagebildFileName } from "./fileNames";
import { contentRecord, takeCommandKeys, takeKey, unreadableFieldNotes } from "./fileRules";
import { isFiniteNumber, isList, isRecord } from "./guards";
import { downloadText } from "./hostBridge";
import { importJsonFile, type JsonImport } from "./importFile";
import { tooDeepText } from "./jsonContent";
import { refused, type ImportOutcome } from "./importOutcome";
import { toJsonText } from "./jsonText";
import { poolOfNamedRecords } from "./poolEntries";
import { joinedTexts, statusTexts } from "./statusTexts";
import { storedKeys } from "./storedState";
import type { AppStore } from "./useAppState";

export const lagebildAccept = ".json,.lagebild.json,application/json";
export const lagebildFormat = "brevolan-lagebild";
const refusedText = "Keine gültige Lagebild-Datei";
const importedInPart = "Lagebild importiert";
/** The stored keys a Lagebild carries: all but the equipment sets, the journal and the save path. */
const readKeys = storedKeys.filter((key) => key !== "equipmentSets" && key !== "lageEntries" && key !== "savePath");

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
  takeKey(patch, file, "incidentName");
  takeKey(patch, file, "activeIncidentId");
  takeKey(patch, file, "incidents");
  takeKey(patch, file, "mapImage");
  takeKey(patch, file, "mapConfiguration");
  const zoomFits = isFiniteNumber(file.zoom);
  if (zoomFits) patch.zoom = Math.min(maxZoom, Math.max(minZoom, file.zoom as number));
  const offsetFits = isRecord(file.offset) && isFiniteNumber(file.offset.x) && isFiniteNumber(file.offset.y);
  if (offsetFits) patch.offset = file.offset;
  if (isList(file.watchPool)) patch.watchPool = poolOfNamedRecords(file.watchPool);
  takeKey(patch, file, "activeWatchIds");
  takeKey(patch, file, "scenarioItems");
  patch.markers = file.markers;
  patch.scenarioPlacements = file.scenarioPlacements;
  takeCommandKeys(patch, file);
  takeKey(patch, file, "positionText");
  takeKey(patch, file, "showMapDetails");
  takeKey(patch, file, "symbolScales");
  const viewNotTaken = [!zoomFits && file.zoom !== undefined, !offsetFits && file.offset !== undefined].filter(Boolean).length;
  const notes = unreadableFieldNotes(file, readKeys, viewNotTaken);
  Object.assign(patch, {
    selectedNodeId: "",
    armedNodeId: null,
    popup: { type: "none" },
    started: true,
    statusText: notes.length === 0 ? statusTexts.lagebildImported : joinedTexts(importedInPart, ...notes),
  });
  return { ok: true, patch: patch as Partial<AppState>, notes };
}

export const lagebildImport: JsonImport = {
  apply: applyLagebild,
  unreadable: "Lagebild-Datei konnte nicht gelesen werden.",
  fallback: "Lagebild konnte nicht importiert werden.",
  tooDeep: `${refusedText}: ${tooDeepText}`,
  partlyLoaded: importedInPart,
};

export function readLagebild(store: AppStore, file: Blob): Promise<void> {
  return importJsonFile(store, file, lagebildImport);
}
