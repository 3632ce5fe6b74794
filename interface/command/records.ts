// Records of incident command. Records read from files are taken as they
// stand, so readers keep their own fallbacks for values outside these types
// (an unknown incident status, a status code outside 1 to 9).

export type IncidentStatus = "aktiv" | "beendet";

export interface Incident {
  id: string;
  name: string;
  /** Moment of creation, ISO 8601 in UTC with milliseconds. */
  alarmAt: string;
  status: IncidentStatus;
  /** Always empty when created; kept with every copy. */
  notes: string;
}

/** An order to one unit; after it is given only `completed` changes. */
export interface Command {
  id: string;
  /** The measure type (a "Maßnahme" library item) the order carries out. */
  measureId?: string;
  /** The node that receives the order, of any kind. */
  assigneeId: string;
  /** The damage placement the order aims at. */
  targetPlacementId?: string;
  /** The measure placement whose drawer the order was given from. */
  areaPlacementId?: string;
  /** Trimmed, never empty. */
  text: string;
  completed: boolean;
}

/** An operational section. */
export interface Section {
  id: string;
  name: string;
  /** "#" and six lower-case hexadecimal digits. */
  color: string;
}

/** Radio status code of a vehicle; a vehicle without a stored code has status 1. */
export type VehicleStatus = 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9;

/** Node id to `Section` id; a node without an entry is not assigned. */
export type SectionAssignments = Record<string, string>;

/** Unit id to "incident" (the whole incident) or the id of a damage placement. */
export type IncidentAssignments = Record<string, string>;

/** Vehicle id to its radio status code. */
export type VehicleStatuses = Record<string, VehicleStatus>;

/** Vehicle id to the distance in kilometres as the number field gave it ("" for none). */
export type VehicleDistances = Record<string, string>;

/** Vehicle id to the time of day as the time field gave it ("" when cleared). */
export type VehicleTimes = Record<string, string>;
