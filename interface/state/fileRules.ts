import type { AppState } from "./appState";
import { isList, isPresent, isRecord, isText, type JsonRecord } from "./guards";
import { normalizeSymbolScales } from "./numberField";
import { firstItemId } from "./workState";

// Rules the backup file and the Lagebild file share for the keys both carry.

type Patch = Record<string, unknown>;

export function takeList(patch: Patch, content: JsonRecord, key: keyof AppState, otherwise?: unknown[]): void {
  const value = content[key];
  if (isList(value)) patch[key] = value;
  else if (otherwise) patch[key] = otherwise;
}

export function takeText(patch: Patch, content: JsonRecord, key: keyof AppState): void {
  if (isText(content[key])) patch[key] = content[key];
}

/** A map key: taken when present and not null, otherwise emptied. */
export function takeMap(patch: Patch, content: JsonRecord, key: keyof AppState): void {
  const value = content[key];
  patch[key] = value !== undefined && value !== null ? value : {};
}

export function takeMapImage(patch: Patch, content: JsonRecord): void {
  const value = content.mapImage;
  if (isText(value) || value === null) patch.mapImage = value;
}

export function takeIfPresent(patch: Patch, content: JsonRecord, key: keyof AppState): void {
  if (isPresent(content[key])) patch[key] = content[key];
}

export function takeLibrary(patch: Patch, content: JsonRecord): void {
  const items = content.scenarioItems;
  if (!isList(items)) return;
  patch.scenarioItems = items;
  patch.libraryChosenItemId = firstItemId(items);
}

export function takeSymbolScales(patch: Patch, content: JsonRecord): void {
  if (isPresent(content.symbolScales)) patch.symbolScales = normalizeSymbolScales(content.symbolScales);
}

export function takeShowMapDetails(patch: Patch, content: JsonRecord): void {
  if (typeof content.showMapDetails === "boolean") patch.showMapDetails = content.showMapDetails;
}

/** The keys of incident command that both files carry, in their order. */
export function takeCommandKeys(patch: Patch, content: JsonRecord): void {
  takeList(patch, content, "commands", []);
  takeList(patch, content, "sections");
  for (const key of ["assignments", "incidentAssignments", "vehicleStatuses", "vehicleDistances", "vehicleTimes"] as const) {
    takeMap(patch, content, key);
  }
  takeList(patch, content, "kmzVehicles", []);
}

/** The file's top-level value as a record, or undefined for any other JSON value. */
export function contentRecord(content: unknown): JsonRecord | undefined {
  // Reading a field of a JSON null fails with the run time's own message, which is shown.
  void (content as JsonRecord).format;
  return isRecord(content) ? content : undefined;
}
