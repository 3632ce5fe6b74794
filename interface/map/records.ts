/** A unit on the map: the id is the node's id, at most one marker per node. */
export interface Marker {
  id: string;
  x: number;
  y: number;
}

export interface BoardPoint {
  x: number;
  y: number;
}

/** A library element on the map; a drawn area carries its points. */
export interface Placement {
  id: string;
  itemId: string;
  x: number;
  y: number;
  points?: BoardPoint[];
}

export interface MapConfiguration {
  name: string;
  widthM: number;
  heightM: number;
  scale: number;
  gridM: number;
}

/** Symbol sizes in percent. */
export interface SymbolScales {
  units: number;
  damage: number;
  measures: number;
}

export const defaultMapConfiguration: MapConfiguration = {
  name: "Einsatzkarte",
  widthM: 1000,
  heightM: 750,
  scale: 2500,
  gridM: 50,
};

export const defaultSymbolScales: SymbolScales = { units: 100, damage: 100, measures: 100 };
