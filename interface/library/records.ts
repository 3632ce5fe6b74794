// Element types of the library: damage depictions and the measures taken
// about them. Items read from files are taken as they stand, so readers keep
// their own fallbacks for values outside these types (an unknown category is
// in no category list and is drawn as damage).

export type ScenarioCategory = "Schaden" | "Maßnahme";

/** "Punkt" is set as one symbol at a point, "Fläche" is drawn as an area. */
export type ScenarioGeometry = "Punkt" | "Fläche";

export interface ScenarioItem {
  id: string;
  category: ScenarioCategory;
  name: string;
  /** Short upper-case symbol text; "" while the item has a picture. */
  symbol: string;
  geometry: ScenarioGeometry;
  description: string;
  material: string;
  training: string;
  prerequisites: string;
  /** Own symbol picture as a data URL; shown in place of `symbol` when present. */
  symbolImage?: string;
}
