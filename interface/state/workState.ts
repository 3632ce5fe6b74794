import type { AppState } from "./appState";
import { isList, isRecord, isText } from "./guards";
import { normalizeSymbolScales } from "./numberField";
import { storedKeys, type StoredKey, type StoredState } from "./storedState";

export const workStateFormat = "brevolan-arbeitsstand";

export type WorkState = { format: typeof workStateFormat; version: 2; savedAt: string } & StoredState;

/** The whole stored situation as one record, fields in their fixed order. */
export function buildWorkState(state: StoredState, now: Date = new Date()): WorkState {
  const record: Record<string, unknown> = { format: workStateFormat, version: 2, savedAt: now.toISOString() };
  for (const key of storedKeys) record[key] = state[key];
  return record as unknown as WorkState;
}

type KeyTest = (value: unknown) => boolean;

/**
 * How the start-up read tests each stored key before it replaces the start value. A map or
 * settings record stored as anything but a record (a number, a text, a list) is not taken:
 * the views cannot use it, and the next save would write it back.
 */
const startupTests: Record<keyof StoredState, KeyTest> = {
  mapImage: isText,
  mapConfiguration: isRecord,
  watchPool: isList,
  activeWatchIds: isList,
  equipmentSets: isList,
  scenarioItems: isList,
  incidents: isList,
  activeIncidentId: isText,
  incidentName: isText,
  markers: isList,
  scenarioPlacements: isList,
  commands: isList,
  sections: isList,
  assignments: isRecord,
  incidentAssignments: isRecord,
  vehicleStatuses: isRecord,
  vehicleDistances: isRecord,
  vehicleTimes: isRecord,
  kmzVehicles: isList,
  lageEntries: isList,
  positionText: isText,
  showMapDetails: (value) => typeof value === "boolean",
  symbolScales: isRecord,
  savePath: isText,
};

/** The types a stored key's value may have; a map image of null is "no picture". */
const changeTests: Record<keyof StoredState, KeyTest> = {
  ...startupTests,
  mapImage: (value) => isText(value) || value === null,
};

export function storedValueFits(key: StoredKey, value: unknown): boolean {
  return changeTests[key](value);
}

/** The stored keys (of those given) a record holds with a value of the wrong type or shape: the start read cannot use them. */
export function unreadableFields(record: Record<string, unknown>, keys: readonly StoredKey[] = storedKeys): StoredKey[] {
  return keys.filter((key) => record[key] !== undefined && !changeTests[key](record[key]));
}

/** The id the library manager shows after the library was replaced. */
export function firstItemId(items: unknown[]): string {
  const first = items[0];
  return isRecord(first) && isText(first.id) ? first.id : "";
}

/** Puts a stored key's value into a patch, with the values the interface derives from it. */
export function takeStoredValue(patch: Record<string, unknown>, key: StoredKey, value: unknown): void {
  patch[key] = key === "symbolScales" ? normalizeSymbolScales(value) : value;
  if (key === "scenarioItems" && isList(value)) patch.libraryChosenItemId = firstItemId(value);
}

/** The changes a record read from the local database makes at start; keys failing their test are skipped. */
export function applyStartupRecord(record: unknown): Partial<AppState> {
  if (!isRecord(record)) return {};
  const patch: Record<string, unknown> = {};
  for (const key of storedKeys) {
    const value = record[key];
    if (startupTests[key](value)) takeStoredValue(patch, key, value);
  }
  return patch as Partial<AppState>;
}
