// Tests for values that come from outside (stored records, files). Lists and maps from
// a file are taken without looking inside, so every reader skips entries it cannot use.

export type JsonRecord = Record<string, unknown>;

export function isRecord(value: unknown): value is JsonRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function isText(value: unknown): value is string {
  return typeof value === "string";
}

export function isList(value: unknown): value is unknown[] {
  return Array.isArray(value);
}

export function isFiniteNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/** The entries of a list that are records; anything else in a list from outside is skipped. */
export function recordsOf<T extends object>(value: unknown): T[] {
  return isList(value) ? (value.filter(isRecord) as T[]) : [];
}

/** A record that names itself: the one thing every force record must be to be found again. */
export function isRecordWithId(value: unknown): value is JsonRecord & { id: string } {
  return isRecord(value) && isText(value.id);
}
