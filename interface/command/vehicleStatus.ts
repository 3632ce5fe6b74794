import type { AppState } from "../state/appState";
import { isRecord } from "../state/guards";
import { entryOf } from "./lookups";
import { radioStatuses, type RadioStatus } from "./radioStatuses";
import type { VehicleStatus } from "./records";

/** The vehicle's stored code as it stands, or 1 when it has none. */
export function statusCodeOf(statuses: unknown, vehicleId: string): unknown {
  return entryOf(statuses, vehicleId) ?? 1;
}

/** The table entry of a code; nothing for a value outside 1 to 9. */
export function radioStatusOf(code: unknown): RadioStatus | undefined {
  return radioStatuses.find((status) => status.code === code);
}

export function setVehicleStatus(state: Pick<AppState, "vehicleStatuses">, vehicleId: string, code: VehicleStatus): Partial<AppState> {
  const base = isRecord(state.vehicleStatuses) ? state.vehicleStatuses : {};
  return { vehicleStatuses: { ...base, [vehicleId]: code } };
}
