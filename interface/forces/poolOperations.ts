import type { AppState } from "../state/appState";
import { isRecord } from "../state/guards";
import { makeId } from "../state/makeId";
import type { Level3Kind, Level3Node, Level4Kind, Level4Node, NodePath, Station, Vehicle } from "./records";

// Every operation replaces the watch pool by a new list in which only the records on the
// path of the change are copied. Pools from stored states and files are taken unchecked,
// so an entry that is not a record, or a list that is not a list, is carried over as it is.

type Pool = Pick<AppState, "watchPool">;
type Change<T> = (record: T) => T;

function changeMatching<T>(list: T[], id: string, change: Change<T>): T[] {
  if (!Array.isArray(list)) return list;
  return list.map((entry) => (isRecord(entry) && entry.id === id ? change(entry) : entry));
}

function removeMatching<T>(list: T[], id: string): T[] {
  if (!Array.isArray(list)) return list;
  return list.filter((entry) => !(isRecord(entry) && entry.id === id));
}

function appendTo<T>(list: T[], entry: T): T[] {
  return Array.isArray(list) ? [...list, entry] : [entry];
}

export function updateStation(state: Pool, stationId: string, change: Change<Station>): Partial<AppState> {
  return { watchPool: changeMatching(state.watchPool, stationId, change) };
}

/** Changes one vehicle; the template and equipment operations write through it too. */
export function changeVehicle(state: Pool, stationId: string, vehicleId: string, change: Change<Vehicle>): Partial<AppState> {
  return updateStation(state, stationId, (station) => ({ ...station, vehicles: changeMatching(station.vehicles, vehicleId, change) }));
}

function changeLevel3(state: Pool, stationId: string, vehicleId: string, nodeId: string, change: Change<Level3Node>) {
  return changeVehicle(state, stationId, vehicleId, (vehicle) => ({ ...vehicle, structure: changeMatching(vehicle.structure, nodeId, change) }));
}

function changeLevel4(state: Pool, stationId: string, vehicleId: string, level3Id: string, nodeId: string, change: Change<Level4Node>) {
  return changeLevel3(state, stationId, vehicleId, level3Id, (node) => ({ ...node, children: changeMatching(node.children, nodeId, change) }));
}

export function newStation(state: Pool): Partial<AppState> {
  const station: Station = {
    id: makeId("wache"),
    name: `Neue Wache ${state.watchPool.length + 1}`,
    organization: "Feuerwehr",
    address: "",
    vehicles: [],
  };
  return { watchPool: [...state.watchPool, station], structureEditorStationId: station.id };
}

export function removeStation(state: Pick<AppState, "watchPool" | "activeWatchIds">, stationId: string): Partial<AppState> {
  const next = state.watchPool.find((station) => isRecord(station) && station.id !== stationId);
  return {
    watchPool: removeMatching(state.watchPool, stationId),
    activeWatchIds: state.activeWatchIds.filter((id) => id !== stationId),
    structureEditorStationId: next ? next.id : null,
  };
}

export function toggleStationActive(state: Pick<AppState, "activeWatchIds">, stationId: string): Partial<AppState> {
  const ids = state.activeWatchIds;
  return { activeWatchIds: ids.includes(stationId) ? ids.filter((id) => id !== stationId) : [...ids, stationId] };
}

export type StationField = "name" | "organization" | "address";
export type VehicleField = "callSign" | "type" | "crew" | "equipment";

export function setStationField(state: Pool, stationId: string, field: StationField, text: string): Partial<AppState> {
  return updateStation(state, stationId, (station) => ({ ...station, [field]: text }));
}

export function addVehicle(state: Pool, stationId: string): Partial<AppState> {
  const vehicle: Vehicle = { id: makeId("fahrzeug"), callSign: "Neues Fahrzeug", type: "", crew: "", equipment: "", structure: [] };
  return updateStation(state, stationId, (station) => ({ ...station, vehicles: appendTo(station.vehicles, vehicle) }));
}

export function removeVehicle(state: Pool, stationId: string, vehicleId: string): Partial<AppState> {
  return updateStation(state, stationId, (station) => ({ ...station, vehicles: removeMatching(station.vehicles, vehicleId) }));
}

export function setVehicleField(state: Pool, stationId: string, vehicleId: string, field: VehicleField, text: string): Partial<AppState> {
  return changeVehicle(state, stationId, vehicleId, (vehicle) => ({ ...vehicle, [field]: text }));
}

export function addLevel3Node(state: Pool, stationId: string, vehicleId: string): Partial<AppState> {
  const node: Level3Node = { id: makeId("ebene3"), name: "Neuer Trupp", kind: "trupp", children: [] };
  return changeVehicle(state, stationId, vehicleId, (vehicle) => ({ ...vehicle, structure: appendTo(vehicle.structure, node) }));
}

export function setLevel3Field(state: Pool, stationId: string, vehicleId: string, nodeId: string, field: "kind" | "name", value: Level3Kind | string): Partial<AppState> {
  return changeLevel3(state, stationId, vehicleId, nodeId, (node) => ({ ...node, [field]: value }));
}

export function removeLevel3Node(state: Pool, stationId: string, vehicleId: string, nodeId: string): Partial<AppState> {
  return changeVehicle(state, stationId, vehicleId, (vehicle) => ({ ...vehicle, structure: removeMatching(vehicle.structure, nodeId) }));
}

export function addLevel4Node(state: Pool, stationId: string, vehicleId: string, level3Id: string): Partial<AppState> {
  const node: Level4Node = { id: makeId("ebene4"), name: "Neuer Eintrag", kind: "funktion" };
  return changeLevel3(state, stationId, vehicleId, level3Id, (parent) => ({ ...parent, children: appendTo(parent.children, node) }));
}

export function setLevel4Field(state: Pool, stationId: string, vehicleId: string, level3Id: string, nodeId: string, field: "kind" | "name", value: Level4Kind | string): Partial<AppState> {
  return changeLevel4(state, stationId, vehicleId, level3Id, nodeId, (node) => ({ ...node, [field]: value }));
}

export function removeLevel4Node(state: Pool, stationId: string, vehicleId: string, level3Id: string, nodeId: string): Partial<AppState> {
  return changeLevel3(state, stationId, vehicleId, level3Id, (parent) => ({ ...parent, children: removeMatching(parent.children, nodeId) }));
}

/** Merges the patch into the named record; a key given as undefined is removed from it. */
export function patchNodeByPath(state: Pool, path: NodePath, patch: Record<string, unknown>): Partial<AppState> {
  const merge = <T extends object>(record: T): T => {
    const next = { ...record } as Record<string, unknown>;
    for (const [key, value] of Object.entries(patch)) {
      if (value === undefined) delete next[key];
      else next[key] = value;
    }
    return next as T;
  };
  const { watchId, vehicleId, level3Id, level4Id } = path;
  if (vehicleId === undefined) return updateStation(state, watchId, merge);
  if (level3Id === undefined) return changeVehicle(state, watchId, vehicleId, merge);
  if (level4Id === undefined) return changeLevel3(state, watchId, vehicleId, level3Id, merge);
  return changeLevel4(state, watchId, vehicleId, level3Id, level4Id, merge);
}
