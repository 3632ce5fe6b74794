import type { AppState } from "../state/appState";
import { isRecord, isText } from "../state/guards";
import { makeId } from "../state/makeId";
import { changeVehicle } from "./poolOperations";
import type { EquipmentSet, NodePath } from "./records";

type PickerState = Pick<AppState, "watchPool" | "equipmentTarget">;

/** Appends lines to an equipment text, which loses its outer white space on the way. */
export function joinEquipment(equipment: unknown, added: string): string {
  const old = isText(equipment) ? equipment.trim() : "";
  return old === "" ? added : `${old}\n${added}`;
}

function appendToTarget(state: PickerState, target: NodePath, added: string): Partial<AppState> {
  if (target.vehicleId === undefined) return {};
  return changeVehicle(state, target.watchId, target.vehicleId, (vehicle) => ({ ...vehicle, equipment: joinEquipment(vehicle.equipment, added) }));
}

/** Sets loaded from a stored state or a file are taken unchecked; the picker offers only usable ones. */
export function isUsableSet(value: unknown): value is EquipmentSet {
  return isRecord(value) && isText(value.id) && isText(value.name) && isText(value.items) && isText(value.category);
}

export function filterSets(sets: readonly unknown[], search: string): EquipmentSet[] {
  const needle = search.toLowerCase();
  return sets.filter(isUsableSet).filter((set) => `${set.name} ${set.items}`.toLowerCase().includes(needle));
}

export function lineCount(set: EquipmentSet): number {
  return set.items.split("\n").length;
}

export function shownLines(set: EquipmentSet): string[] {
  return set.items.split("\n").filter((line) => line !== "");
}

export function openEquipmentPicker(target: NodePath): Partial<AppState> {
  return { equipmentTarget: target, equipmentTicked: [], equipmentExpandedSetId: null };
}

export function toggleExpandedSet(state: Pick<AppState, "equipmentExpandedSetId">, setId: string): Partial<AppState> {
  return { equipmentExpandedSetId: state.equipmentExpandedSetId === setId ? null : setId };
}

export function toggleTickedItem(state: Pick<AppState, "equipmentTicked">, item: string): Partial<AppState> {
  const ticked = state.equipmentTicked;
  return { equipmentTicked: ticked.includes(item) ? ticked.filter((entry) => entry !== item) : [...ticked, item] };
}

export function insertEquipmentSet(state: PickerState, set: EquipmentSet): Partial<AppState> {
  const target = state.equipmentTarget;
  if (!target) return {};
  return {
    ...appendToTarget(state, target, set.items),
    structureMessage: `Beladungssatz „${set.name}“ eingefügt und kann im Fahrzeug weiter bearbeitet werden.`,
    equipmentTarget: null,
  };
}

/** Trimmed, without empty texts, each text once in the order of its first occurrence. */
export function cleanItems(items: readonly string[]): string[] {
  return [...new Set(items.map((item) => item.trim()).filter((item) => item !== ""))];
}

export function insertEquipmentItems(state: PickerState, items: readonly string[], close = true): Partial<AppState> {
  const target = state.equipmentTarget;
  const cleaned = cleanItems(items);
  // Blank lines alone add nothing, so they change nothing, as an empty list does.
  if (!target || cleaned.length === 0) return {};
  const count = cleaned.length;
  return {
    ...appendToTarget(state, target, cleaned.join("\n")),
    structureMessage: `${count} ${count === 1 ? "Gerät" : "Geräte"} aus der Beladungsbibliothek eingefügt.`,
    ...(close ? { equipmentTicked: [], equipmentTarget: null } : {}),
  };
}

export function canCreateSet(name: string, items: string): boolean {
  return name.trim() !== "" && items.trim() !== "";
}

/** Saves the own set into the library and appends it to the picker's vehicle at once. */
export function createEquipmentSet(state: PickerState & Pick<AppState, "equipmentSets" | "ownSetName" | "ownSetItems">): Partial<AppState> {
  if (!canCreateSet(state.ownSetName, state.ownSetItems)) return {};
  const set: EquipmentSet = { id: makeId("beladung"), name: state.ownSetName.trim(), items: state.ownSetItems.trim(), category: "Beladungssatz" };
  return {
    equipmentSets: [...state.equipmentSets, set],
    ownSetName: "",
    ownSetItems: "",
    ...insertEquipmentSet(state, set),
  };
}
