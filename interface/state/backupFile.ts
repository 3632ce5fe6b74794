import type { AppState } from "./appState";
import { workStateFileName } from "./fileNames";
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
import { isList, isRecord, isText } from "./guards";
import { downloadText } from "./hostBridge";
import { importJsonFile, type JsonImport } from "./importFile";
import { tooDeepText } from "./jsonContent";
import { refused, type ImportOutcome } from "./importOutcome";
import { toJsonText } from "./jsonText";
import { statusTexts } from "./statusTexts";
import type { AppStore } from "./useAppState";
import { buildWorkState, workStateFormat } from "./workState";

export const backupAccept = ".json,.brevlo.json,application/json";
const refusedText = "Keine gültige Brevlo-Sicherungsdatei";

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
  takeMapImage(patch, file);
  takeIfPresent(patch, file, "mapConfiguration");
  patch.watchPool = file.watchPool;
  const poolIds = file.watchPool.filter(isRecord).map((station) => station.id).filter(isText);
  takeList(patch, file, "activeWatchIds", poolIds);
  takeList(patch, file, "equipmentSets");
  takeLibrary(patch, file);
  takeList(patch, file, "incidents");
  takeText(patch, file, "activeIncidentId");
  takeText(patch, file, "incidentName");
  takeList(patch, file, "markers", []);
  takeList(patch, file, "scenarioPlacements", []);
  takeCommandKeys(patch, file);
  takeList(patch, file, "lageEntries", []);
  patch.positionText = file.positionText !== undefined && file.positionText !== null ? file.positionText : "Noch keine Position übernommen";
  takeShowMapDetails(patch, file);
  takeSymbolScales(patch, file);
  patch.statusText = statusTexts.backupLoaded;
  return { ok: true, patch: patch as Partial<AppState> };
}

export const backupImport: JsonImport = {
  apply: applyBackup,
  unreadable: "Sicherungsdatei konnte nicht gelesen werden.",
  fallback: "Import fehlgeschlagen",
  tooDeep: `${refusedText}: ${tooDeepText}`,
  partlyLoaded: "Sicherungsdatei geladen",
};

export function loadBackup(store: AppStore, file: Blob): Promise<void> {
  return importJsonFile(store, file, backupImport);
}
