import type { AppState } from "../state/appState";
import { isRecord } from "../state/guards";
import type { TreeNode } from "../state/tree";
import type { VehicleDistances, VehicleTimes } from "./records";

// The KMZ table: the chosen vehicles in the order of choosing, each with a
// distance and a time as their fields report them.

export function toggleKmzVehicle(state: Pick<AppState, "kmzVehicles">, vehicleId: string): Partial<AppState> {
  const chosen = state.kmzVehicles;
  return { kmzVehicles: chosen.includes(vehicleId) ? chosen.filter((id) => id !== vehicleId) : [...chosen, vehicleId] };
}

function withEntry<T extends VehicleDistances | VehicleTimes>(map: T, vehicleId: string, text: string): T {
  return { ...(isRecord(map) ? map : {}), [vehicleId]: text } as T;
}

export const setVehicleDistance = (state: Pick<AppState, "vehicleDistances">, vehicleId: string, text: string): Partial<AppState> => ({
  vehicleDistances: withEntry(state.vehicleDistances, vehicleId, text),
});

export const setVehicleTime = (state: Pick<AppState, "vehicleTimes">, vehicleId: string, text: string): Partial<AppState> => ({
  vehicleTimes: withEntry(state.vehicleTimes, vehicleId, text),
});

export function chosenCountText(count: number): string {
  return `${count} Fahrzeug${count === 1 ? "" : "e"} ausgewählt`;
}

export const vehiclesOf = (flat: readonly TreeNode[]) => flat.filter((node) => node.kind === "fahrzeug");

/** The vehicles that get a card: on the map or chosen in the KMZ table, in tree order. */
export function cardVehicles(flat: readonly TreeNode[], kmzVehicles: readonly unknown[], markerIds: readonly string[]): TreeNode[] {
  const shown = new Set<unknown>([...kmzVehicles, ...markerIds]);
  return vehiclesOf(flat).filter((node) => shown.has(node.id));
}
