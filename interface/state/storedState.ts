import type { Command, Incident, IncidentAssignments, Section, SectionAssignments, VehicleDistances, VehicleStatuses, VehicleTimes } from "../command/records";
import type { EquipmentSet, Station } from "../forces/records";
import type { LageEntry } from "../journal/records";
import type { ScenarioItem } from "../library/records";
import type { MapConfiguration, Marker, Placement, SymbolScales } from "../map/records";

/** The 24 stored keys: everything a work state holds besides its format tag and time. */
export interface StoredState {
  mapImage: string | null;
  mapConfiguration: MapConfiguration;
  watchPool: Station[];
  activeWatchIds: string[];
  equipmentSets: EquipmentSet[];
  scenarioItems: ScenarioItem[];
  incidents: Incident[];
  activeIncidentId: string;
  incidentName: string;
  markers: Marker[];
  scenarioPlacements: Placement[];
  commands: Command[];
  sections: Section[];
  assignments: SectionAssignments;
  incidentAssignments: IncidentAssignments;
  vehicleStatuses: VehicleStatuses;
  vehicleDistances: VehicleDistances;
  vehicleTimes: VehicleTimes;
  kmzVehicles: string[];
  lageEntries: LageEntry[];
  positionText: string;
  showMapDetails: boolean;
  symbolScales: SymbolScales;
  savePath: string;
}

/** The stored keys in the order of the work state record. */
export const storedKeys = [
  "mapImage",
  "mapConfiguration",
  "watchPool",
  "activeWatchIds",
  "equipmentSets",
  "scenarioItems",
  "incidents",
  "activeIncidentId",
  "incidentName",
  "markers",
  "scenarioPlacements",
  "commands",
  "sections",
  "assignments",
  "incidentAssignments",
  "vehicleStatuses",
  "vehicleDistances",
  "vehicleTimes",
  "kmzVehicles",
  "lageEntries",
  "positionText",
  "showMapDetails",
  "symbolScales",
  "savePath",
] as const satisfies readonly (keyof StoredState)[];

export type StoredKey = (typeof storedKeys)[number];

const storedKeySet: ReadonlySet<string> = new Set(storedKeys);

export function isStoredKey(key: string): key is StoredKey {
  return storedKeySet.has(key);
}
