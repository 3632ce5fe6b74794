import { defaultIncident, startActiveIncidentId, startIncidentName } from "../command/defaultIncident";
import { startSections } from "../command/defaultSection";
import { startVehicleStatuses } from "../command/firstStartStatuses";
import { initialCommandValues, type CommandValues } from "../command/values";
import { builtInEquipmentSets } from "../forces/equipmentSets";
import { startActiveWatchIds, startWatchPool } from "../forces/sampleStation";
import { initialForcesValues, type ForcesValues } from "../forces/values";
import { initialFrameValues, type FrameValues } from "../frame/values";
import { initialJournalValues, type JournalValues } from "../journal/values";
import { defaultLibrary } from "../library/defaultLibrary";
import { initialLibraryValues, type LibraryValues } from "../library/values";
import { defaultMapConfiguration, defaultSymbolScales } from "../map/records";
import { initialMapValues, type MapValues } from "../map/values";
import type { KeyValueSeeds } from "./keyValueEntries";
import { initialPersistenceValues, type PersistenceValues } from "./persistenceValues";
import type { StoredState } from "./storedState";

/** Everything the state container holds: the stored keys and the values of the running interface. */
export type AppState = StoredState &
  PersistenceValues &
  FrameValues &
  ForcesValues &
  LibraryValues &
  MapValues &
  CommandValues &
  JournalValues;

export function initialStoredState(now: Date, seeds: KeyValueSeeds): StoredState {
  return {
    mapImage: seeds.mapImage,
    mapConfiguration: seeds.mapConfiguration ?? { ...defaultMapConfiguration },
    watchPool: startWatchPool,
    activeWatchIds: startActiveWatchIds,
    equipmentSets: builtInEquipmentSets,
    scenarioItems: defaultLibrary,
    incidents: seeds.incidents ?? [defaultIncident(now.toISOString())],
    activeIncidentId: startActiveIncidentId,
    incidentName: startIncidentName,
    markers: [],
    scenarioPlacements: [],
    commands: [],
    sections: startSections,
    assignments: {},
    incidentAssignments: {},
    vehicleStatuses: startVehicleStatuses,
    vehicleDistances: {},
    vehicleTimes: {},
    kmzVehicles: [],
    lageEntries: [],
    positionText: "Noch keine Position übernommen",
    showMapDetails: true,
    symbolScales: { ...defaultSymbolScales },
    savePath: "",
  };
}

export function initialAppState(now: Date, seeds: KeyValueSeeds): AppState {
  return {
    ...initialStoredState(now, seeds),
    ...initialPersistenceValues(now),
    ...initialFrameValues,
    ...initialForcesValues,
    ...initialLibraryValues,
    ...initialMapValues,
    ...initialCommandValues(now),
    ...initialJournalValues,
  };
}
