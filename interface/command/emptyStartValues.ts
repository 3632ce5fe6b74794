import type {
  Command,
  IncidentAssignments,
  SectionAssignments,
  VehicleDistances,
  VehicleTimes,
} from "./records";

// Stored keys of incident command that start empty. The container replaces
// lists and maps whole and never changes them in place, so one shared empty
// value per key is safe.

/** First value of `commands`. */
export const startCommands: Command[] = [];

/** First value of `assignments`. */
export const startAssignments: SectionAssignments = {};

/** First value of `incidentAssignments`. */
export const startIncidentAssignments: IncidentAssignments = {};

/** First value of `vehicleDistances`. */
export const startVehicleDistances: VehicleDistances = {};

/** First value of `vehicleTimes`. */
export const startVehicleTimes: VehicleTimes = {};

/** First value of `kmzVehicles`: vehicle ids in the order they were chosen. */
export const startKmzVehicles: string[] = [];
