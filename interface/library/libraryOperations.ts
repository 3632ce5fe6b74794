import type { AppState } from "../state/appState";
import { makeId } from "../state/makeId";
import { firstItemId } from "../state/workState";
import type { ScenarioCategory, ScenarioItem } from "./records";
import { idOf } from "./scenarioLookup";

// The operations of the library manager. Each gives the patch of one user action; the
// library is always replaced as a whole, never changed in place.

type LibraryState = Pick<AppState, "scenarioItems">;
type ManagerState = Pick<AppState, "libraryManagerFromStart">;

/** Lays the patch over every item of that id; a key set to undefined is removed. */
export function updateScenarioItem(state: LibraryState, id: string, patch: Partial<ScenarioItem>): Partial<AppState> {
  if (!state.scenarioItems.some((entry) => idOf(entry) === id)) return {};
  const scenarioItems = state.scenarioItems.map((entry) => {
    if (idOf(entry) !== id) return entry;
    const next: Record<string, unknown> = { ...entry, ...patch };
    for (const [key, value] of Object.entries(patch)) if (value === undefined) delete next[key];
    return next as unknown as ScenarioItem;
  });
  return { scenarioItems };
}

const newItemTexts = {
  Schaden: { prefix: "schaden", name: "Neue Schadendarstellung", symbol: "!" },
  Maßnahme: { prefix: "massnahme", name: "Neue Maßnahme", symbol: "M" },
} as const;

/** Appends a new item of the category at the end of the library and chooses it. */
export function newScenarioItem(state: LibraryState, category: ScenarioCategory): Partial<AppState> {
  const texts = newItemTexts[category];
  const item: ScenarioItem = {
    id: makeId(texts.prefix),
    category,
    name: texts.name,
    symbol: texts.symbol,
    geometry: "Punkt",
    description: "",
    material: "",
    training: "",
    prerequisites: "",
  };
  return { scenarioItems: [...state.scenarioItems, item], libraryChosenItemId: item.id };
}

/** Removes every item of that id and chooses the first item left, or none. */
export function deleteScenarioItem(state: LibraryState, id: string): Partial<AppState> {
  const scenarioItems = state.scenarioItems.filter((entry) => idOf(entry) !== id);
  return { scenarioItems, libraryChosenItemId: firstItemId(scenarioItems) };
}

export function chooseScenarioItem(id: string): Partial<AppState> {
  return { libraryChosenItemId: id };
}

/** The start screen's entry: the workspace with the manager over it; closing leads back. */
export function openLibraryManagerFromStart(): Partial<AppState> {
  return { libraryManagerFromStart: true, started: true, libraryManagerOpen: true };
}

/** From the workspace (the element palette): closing keeps the workspace. */
export function openLibraryManager(): Partial<AppState> {
  return { libraryManagerOpen: true };
}

export function closeLibraryManager(state: ManagerState): Partial<AppState> {
  if (!state.libraryManagerFromStart) return { libraryManagerOpen: false };
  return { libraryManagerOpen: false, libraryManagerFromStart: false, started: false };
}
