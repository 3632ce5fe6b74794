import type { AppState } from "./appState";
import { workStateFileName } from "./fileNames";
import { contentRecord, takeCommandKeys, takeKey, unreadableFieldNotes, type EmptyValues } from "./fileRules";
import { isList } from "./guards";
import { downloadText } from "./hostBridge";
import { importJsonFile, type JsonImport } from "./importFile";
import { tooDeepText } from "./jsonContent";
import { refused, type ImportOutcome } from "./importOutcome";
import { toJsonText } from "./jsonText";
import { poolOfNamedRecords } from "./poolEntries";
import { joinedTexts, statusTexts } from "./statusTexts";
import { storedKeys } from "./storedState";
import type { AppStore } from "./useAppState";
import { buildWorkState, workStateFormat } from "./workState";

export const backupAccept = ".json,.brevlo.json,application/json";
const refusedText = "Keine gültige Brevlo-Sicherungsdatei";
const loadedInPart = "Sicherungsdatei geladen";
const initialPositionText = "Noch keine Position übernommen";
/** Every stored key but the save path, which a backup never gives. */
const readKeys = storedKeys.filter((key) => key !== "savePath");
/** What a backup may hold for a key that it leaves unchanged or empties, as a file that has none writes it. */
const noneWritten: EmptyValues = {
  mapConfiguration: [null, false, 0, ""],
  assignments: [null],
  incidentAssignments: [null],
  vehicleStatuses: [null],
  vehicleDistances: [null],
  vehicleTimes: [null],
  positionText: [null],
  symbolScales: [null, false, 0, ""],
};

export function exportBackup(store: AppStore, now: Date = new Date()): void {
  const state = store.get();
  downloadText(workStateFileName(state.incidentName), toJsonText(buildWorkState(state, now)));
  store.set({ statusText: statusTexts.backupExported });
}

/** The one update a backup file's content makes, or its refusal; `savePath` is never taken. */
export function applyBackup(content: unknown): ImportOutcome {
  const file = contentRecord(content);
  if (!file || file.format !== workStateFormat || !isList(file.watchPool)) return refused(refusedText);

  const patch: Record<string, unknown> = {};
  takeKey(patch, file, "mapImage");
  takeKey(patch, file, "mapConfiguration");
  const watchPool = poolOfNamedRecords(file.watchPool);
  patch.watchPool = watchPool;
  takeKey(patch, file, "activeWatchIds", watchPool.map((station) => (station as { id: string }).id));
  takeKey(patch, file, "equipmentSets");
  takeKey(patch, file, "scenarioItems");
  takeKey(patch, file, "incidents");
  takeKey(patch, file, "activeIncidentId");
  takeKey(patch, file, "incidentName");
  takeKey(patch, file, "markers", []);
  takeKey(patch, file, "scenarioPlacements", []);
  takeCommandKeys(patch, file);
  takeKey(patch, file, "lageEntries", []);
  takeKey(patch, file, "positionText", initialPositionText);
  takeKey(patch, file, "showMapDetails");
  takeKey(patch, file, "symbolScales");
  const notes = unreadableFieldNotes(file, readKeys, 0, noneWritten);
  patch.statusText = notes.length === 0 ? statusTexts.backupLoaded : joinedTexts(loadedInPart, ...notes);
  return { ok: true, patch: patch as Partial<AppState>, notes };
}

export const backupImport: JsonImport = {
  apply: applyBackup,
  unreadable: "Sicherungsdatei konnte nicht gelesen werden.",
  fallback: "Import fehlgeschlagen",
  tooDeep: `${refusedText}: ${tooDeepText}`,
  partlyLoaded: loadedInPart,
};

export function loadBackup(store: AppStore, file: Blob): Promise<void> {
  return importJsonFile(store, file, backupImport);
}
