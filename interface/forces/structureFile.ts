import type { AppState } from "../state/appState";
import { isList, isRecord, isRecordWithId, isText, type JsonRecord } from "../state/guards";
import { downloadText } from "../state/hostBridge";
import { leaveOutFaultyPictures } from "../state/filePictures";
import { whileFileIsRead } from "../state/fileReading";
import { refused, type ImportOutcome } from "../state/importOutcome";
import { toJsonText } from "../state/jsonText";
import { tooDeepText, type JsonContent } from "../state/jsonContent";
import { readJsonFile } from "../state/jsonFileReader";
import type { AppStore } from "../state/useAppState";
import { isUsableSet } from "./equipmentOperations";
import { stationsText } from "./managerOperations";

export const structureFileName = "wachen-struktur.json";
export const structureAccept = "application/json,.json";

type StructureState = Pick<AppState, "watchPool" | "activeWatchIds" | "equipmentSets">;

export function buildStructureFile(state: StructureState, now: Date) {
  return {
    format: "tessavor-struktur",
    version: 2,
    exportedAt: now.toISOString(),
    wachen: state.watchPool,
    aktiveWachen: state.activeWatchIds,
    beladungsbibliothek: state.equipmentSets,
  };
}

export function exportStructure(store: AppStore, now: Date = new Date()): void {
  const state = store.get();
  downloadText(structureFileName, toJsonText(buildStructureFile(state, now)));
  store.set({ structureMessage: `${stationsText(state.watchPool.length)} erfolgreich exportiert.` });
}

const failed = (reason: string) => refused(`Import fehlgeschlagen: ${reason}.`);
const noStations = "Keine gültigen Wachen gefunden";

// What the editor, the tree and the crew and equipment operations rely on below a station:
// records with a text id, the lists they hold, and a text equipment. Anything else in a
// record is taken over as it stands.
const hasId = isRecordWithId;
const isUsableLevel4 = hasId;
const isUsableLevel3 = (value: unknown) => hasId(value) && isList(value.children) && value.children.every(isUsableLevel4);
const isUsableVehicle = (value: unknown) =>
  hasId(value) && isText(value.equipment) && isList(value.structure) && value.structure.every(isUsableLevel3);
const isUsableStation = (value: unknown) => hasId(value) && isList(value.vehicles) && value.vehicles.every(isUsableVehicle);

/** The one update a structure file's content makes, or the message that refuses it. */
export function structureImportOutcome(content: JsonContent): ImportOutcome {
  if (content.kind === "invalid") return failed("Datei enthält kein gültiges JSON");
  if (content.kind === "tooDeep") return failed(`Daten ${tooDeepText}`);
  const parsed = content.value;
  if (parsed === null) return failed("Datei enthält keine Daten");
  const file = isRecord(parsed) ? parsed : {};
  const stations = isList(parsed) ? parsed : file.wachen;
  if (!isList(stations) || !stations.every(isUsableStation)) return failed(noStations);
  const sets = file.beladungsbibliothek;
  if (isList(sets) && !sets.every(isUsableSet)) return failed("Keine gültige Beladungsbibliothek gefunden");

  const ids = stations.map((station) => (station as JsonRecord).id as string);
  const known = new Set(ids);
  const patch: Partial<AppState> = {
    watchPool: stations as AppState["watchPool"],
    activeWatchIds: isList(file.aktiveWachen) ? (file.aktiveWachen.filter((id) => isText(id) && known.has(id)) as string[]) : ids,
    structureEditorStationId: ids[0] ?? null,
    structureMessage: `${stationsText(stations.length)} importiert.`,
  };
  if (isList(sets)) patch.equipmentSets = sets as AppState["equipmentSets"];
  return { ok: true, patch };
}

/** Reads a structure file into the manager; notes of signs that cannot be drawn follow the sentence once known. */
export function importStructure(store: AppStore, file: Blob): Promise<void> {
  return whileFileIsRead(store, async () => {
    const content = await readJsonFile(file);
    if (content.kind === "unreadable") {
      store.set({ structureMessage: "Import fehlgeschlagen: Datei konnte nicht gelesen werden." });
      return;
    }
    const outcome = structureImportOutcome(content);
    if (!outcome.ok) {
      store.set({ structureMessage: outcome.message });
      return;
    }
    const { patch, notes, later } = await leaveOutFaultyPictures(outcome.patch);
    // The sentence stays whole; what was left out follows it.
    const message = [patch.structureMessage, ...notes].join(" · ");
    store.set(notes.length === 0 ? patch : { ...patch, structureMessage: message });
    void later?.then((late) => {
      // A message that gave way to another is not brought back.
      if (late.length > 0 && store.get().structureMessage === message) store.set({ structureMessage: [message, ...late].join(" · ") });
    });
  });
}
