import type { SymbolScales } from "../map/records";
import { isRecord } from "./guards";

/** A stored field read as a number; undefined where it gives no number. */
export function readAsNumber(value: unknown): number | undefined {
  if (typeof value === "number") return Number.isNaN(value) ? undefined : value;
  if (typeof value === "string") {
    const trimmed = value.trim();
    if (trimmed === "") return 0;
    const parsed = Number(trimmed);
    return Number.isNaN(parsed) ? undefined : parsed;
  }
  if (value === true) return 1;
  if (value === false || value === null) return 0;
  return undefined;
}

function scale(value: unknown): number {
  const read = readAsNumber(value);
  const percent = read === undefined || read === 0 ? 100 : read;
  return Math.min(500, Math.max(50, percent));
}

/** Symbol sizes from a stored or imported record: 100 for missing or zero, then 50 … 500. */
export function normalizeSymbolScales(value: unknown): SymbolScales {
  const record = isRecord(value) ? value : {};
  return { units: scale(record.units), damage: scale(record.damage), measures: scale(record.measures) };
}
