import { isRecord } from "../state/guards";
import type { Snapshot } from "./records";

/** Equal JSON-like values: the same primitives, lists of equal items, records of equal fields in any order. */
function sameValue(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (Array.isArray(a)) return Array.isArray(b) && a.length === b.length && a.every((item, index) => sameValue(item, b[index]));
  if (!isRecord(a) || !isRecord(b)) return false;
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((key) => Object.hasOwn(b, key) && sameValue(a[key], b[key]));
}

/** Whether two situations hold the same units, elements, orders and radio statuses. */
export function sameSituation(a: Snapshot, b: Snapshot): boolean {
  return (
    sameValue(a.markers, b.markers) &&
    sameValue(a.scenarioPlacements, b.scenarioPlacements) &&
    sameValue(a.commands, b.commands) &&
    sameValue(a.vehicleStatuses, b.vehicleStatuses)
  );
}
