import { isRecord, type JsonRecord } from "./guards";
import { unreadableFieldsText } from "./statusTexts";
import type { StoredKey } from "./storedState";
import { storedValueFits, takeStoredValue, unreadableFields } from "./workState";

// Rules the backup file and the Lagebild file share for the keys both carry. Each key is
// tested as the start read tests it, so that nothing a start would refuse is taken from a
// file and stored: a key of the wrong type is read as a missing one.

type Patch = Record<string, unknown>;

/** Takes the file's key when its value passes the start read's test; otherwise puts in `missing`, when given, or leaves the key. */
export function takeKey(patch: Patch, content: JsonRecord, key: StoredKey, missing?: unknown): void {
  const value = content[key];
  if (value !== undefined && storedValueFits(key, value)) takeStoredValue(patch, key, value);
  else if (missing !== undefined) patch[key] = missing;
}

/** The keys of incident command that both files carry, in their order; each is emptied when not taken. */
export function takeCommandKeys(patch: Patch, content: JsonRecord): void {
  takeKey(patch, content, "commands", []);
  takeKey(patch, content, "sections");
  for (const key of ["assignments", "incidentAssignments", "vehicleStatuses", "vehicleDistances", "vehicleTimes"] as const) {
    takeKey(patch, content, key, {});
  }
  takeKey(patch, content, "kmzVehicles", []);
}

/** Values a file may write for a key to mean "none": taken as the key's value for none, and sound. */
export type EmptyValues = Partial<Record<StoredKey, readonly unknown[]>>;

/** The note of how many of the keys a file holds were not taken for their type; none when all were. */
export function unreadableFieldNotes(content: JsonRecord, keys: readonly StoredKey[], others = 0, empty: EmptyValues = {}): string[] {
  const wrong = unreadableFields(content, keys).filter((key) => !empty[key]?.includes(content[key]));
  const count = wrong.length + others;
  return count === 0 ? [] : [unreadableFieldsText(count)];
}

/** The file's top-level value as a record, or undefined for any other JSON value. */
export function contentRecord(content: unknown): JsonRecord | undefined {
  // Reading a field of a JSON null fails with the run time's own message, which is shown.
  void (content as JsonRecord).format;
  return isRecord(content) ? content : undefined;
}
