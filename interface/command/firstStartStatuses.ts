import type { VehicleStatuses } from "./records";

/** First value of `vehicleStatuses`: the sample station's three vehicles. */
export const startVehicleStatuses: VehicleStatuses = {
  "fahrzeug-1": 1,
  "fahrzeug-2": 2,
  "fahrzeug-3": 6,
};
