import type { Command, VehicleStatuses } from "../command/records";
import type { Marker, Placement } from "../map/records";

/** Deep copies of the live situation at the moment of an entry. */
export interface Snapshot {
  markers: Marker[];
  scenarioPlacements: Placement[];
  commands: Command[];
  vehicleStatuses: VehicleStatuses;
}

export interface LageEntry {
  id: string;
  at: string;
  text: string;
  snapshot: Snapshot;
}
