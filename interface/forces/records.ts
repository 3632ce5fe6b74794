// Records of the force structure: stations (level 1), vehicles (level 2) and
// crew nodes (levels 3 and 4). Stations, vehicles and nodes share one id
// space, which markers, statuses, assignments and orders refer to.
// Records read from files are taken as they stand, so readers keep their own
// fallbacks for values outside these types.

/** A record carries a text sign, a sign picture, or neither; the interface never sets both. */
export interface TacticalSignFields {
  /** Text sign in capitals. */
  tacticalSign?: string;
  /** Sign picture as a data URL of a PNG, JPEG or SVG image. */
  tacticalSignImage?: string;
}

export interface Station extends TacticalSignFields {
  id: string;
  name: string;
  organization: string;
  address: string;
  vehicles: Vehicle[];
}

export interface Vehicle extends TacticalSignFields {
  id: string;
  callSign: string;
  type: string;
  /** Crew strength as free text, such as "1/8". */
  crew: string;
  /** One item per line, lines separated by "\n". */
  equipment: string;
  structure: Level3Node[];
}

export type Level3Kind = "trupp" | "funktion";
export type Level4Kind = "funktion" | "mannschaft";

/** A function or squad of a vehicle's crew. */
export interface Level3Node extends TacticalSignFields {
  id: string;
  name: string;
  kind: Level3Kind;
  /** Always a list, possibly empty, for either kind. */
  children: Level4Node[];
}

/** A single function or crew member under a level-3 node; it has no children. */
export interface Level4Node extends TacticalSignFields {
  id: string;
  name: string;
  kind: Level4Kind;
}

export type StructureNode = Level3Node | Level4Node;

/**
 * Names one force record; never stored. The deepest key present chooses the
 * level, and a deeper key is only given together with the shallower ones.
 */
export interface NodePath {
  watchId: string;
  vehicleId?: string;
  level3Id?: string;
  level4Id?: string;
}

export type EquipmentCategory = "Beladungssatz" | "Einzelfähigkeit";

export interface EquipmentSet {
  id: string;
  name: string;
  /** One item per line, lines separated by "\n". */
  items: string;
  category: EquipmentCategory;
}
