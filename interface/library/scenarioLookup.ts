import { isPictureData } from "../map/pictures";
import { isRecord, isText } from "../state/guards";
import type { ScenarioCategory, ScenarioItem } from "./records";

// The library comes from stored states and files without a look inside, so every
// reader passes over entries that are not records.

export function idOf(entry: unknown): unknown {
  return isRecord(entry) ? entry.id : undefined;
}

/** The first item of the library with this id; later ones of the same id are never found. */
export function findScenarioItem(items: readonly unknown[], id: string): ScenarioItem | undefined {
  return items.find((entry) => isRecord(entry) && entry.id === id) as ScenarioItem | undefined;
}

/** The items of one category in library order; an item of any other category is in neither list. */
export function itemsOfCategory(items: readonly unknown[], category: ScenarioCategory): ScenarioItem[] {
  return items.filter((entry) => isRecord(entry) && entry.category === category) as ScenarioItem[];
}

/** A field of an item as text; a value of another type shows as nothing. */
export function textOf(value: unknown): string {
  return isText(value) ? value : "";
}

// Only pictures held in the item itself are shown: any other address would make the
// interface load something from outside.
const pictureAddress = /^data:image\/(png|jpeg|svg\+xml)[;,]/i;

/** The item's own picture when it has one that can be shown, else undefined (the symbol text shows). */
export function symbolPictureOf(item: ScenarioItem): string | undefined {
  const picture: unknown = item.symbolImage;
  return isPictureData(picture) && pictureAddress.test(picture) ? picture : undefined;
}
