import type { AppState } from "../state/appState";
import { isRecord, recordsOf } from "../state/guards";
import { makeId } from "../state/makeId";
import type { ScenarioItem } from "../library/records";
import { itemOf, selectMarkerIds, selectNodeIndex, textOf } from "./lookups";
import type { Command } from "./records";

// Orders: giving them from the command editor or an element's order form,
// marking them done or open again, deleting them. After an order is given
// only `completed` changes.

const closed = { type: "none" } as const;

/** The unit an opener without a unit of its own gives the order to, or null. */
export function defaultRecipient(state: AppState): string | null {
  const onMap = selectMarkerIds(state);
  if (onMap.includes(state.selectedNodeId)) return state.selectedNodeId;
  return onMap[0] ?? selectNodeIndex(state).flat[0]?.id ?? null;
}

/** Opens the command editor for a recipient with an empty text and no measure. */
export function openCommandEditor(recipientId: string): Partial<AppState> {
  return { editorRecipientId: recipientId, editorMeasureId: "", editorText: "" };
}

/** The drawer's opener: the editor opens as the drawer closes. */
export function openCommandEditorFromDrawer(recipientId: string): Partial<AppState> {
  return { ...openCommandEditor(recipientId), popup: closed };
}

export function closeCommandEditor(): Partial<AppState> {
  return { editorRecipientId: null };
}

export function measureItems(items: unknown): ScenarioItem[] {
  return recordsOf<ScenarioItem>(items).filter((item) => item.category === "Maßnahme");
}

/** A measure type replaces the text with its name; "no measure" keeps the text. */
export function chooseEditorMeasure(state: AppState, measureId: string): Partial<AppState> {
  if (measureId === "") return { editorMeasureId: "" };
  return { editorMeasureId: measureId, editorText: textOf(itemOf(state.scenarioItems, measureId)?.name) };
}

export function chooseTypicalOrder(text: string): Partial<AppState> {
  return { editorMeasureId: "", editorText: text };
}

export function orderToastText(label: string): string {
  return `Befehl wurde ${label} zugewiesen.`;
}

/** A new order from the editor's measure and text, the editor closed and the recipient's drawer open; null while the text is blank. */
export function commandFromEditor(state: AppState, recipientId: string | null, id: string = makeId("befehl")): Partial<AppState> | null {
  const text = state.editorText.trim();
  if (!recipientId || !text) return null;
  const measure = state.editorMeasureId ? { measureId: state.editorMeasureId } : {};
  const command: Command = { id, ...measure, assigneeId: recipientId, text, completed: false };
  return {
    commands: [...state.commands, command],
    editorRecipientId: null,
    editorMeasureId: "",
    editorText: "",
    popup: { type: "marker", markerId: recipientId },
  };
}

/** A click on an element on the map: a measure presets the order form's text with its name, anything else empties it. */
export function presetOrderText(item: ScenarioItem): Partial<AppState> {
  return { formText: item.category === "Maßnahme" ? textOf(item.name) : "" };
}

/** A new order from the order form of a measure element; null while no assignee is chosen or the text is blank. */
export function commandFromElement(state: AppState, measureId: string, placementId: string, id: string = makeId("befehl")): Partial<AppState> | null {
  const text = state.formText.trim();
  const assigneeId = state.formAssigneeId;
  if (!assigneeId || !text) return null;
  const target = state.formTargetId ? { targetPlacementId: state.formTargetId } : {};
  const command: Command = { id, measureId, assigneeId, ...target, areaPlacementId: placementId, text, completed: false };
  return {
    commands: [...state.commands, command],
    formAssigneeId: "",
    formTargetId: "",
    formText: "",
    popup: { type: "marker", markerId: assigneeId },
  };
}

export function setCommandCompleted(state: AppState, id: string, completed: boolean): Partial<AppState> {
  return { commands: state.commands.map((command) => (isRecord(command) && command.id === id ? { ...command, completed } : command)) };
}

export function deleteCommand(state: AppState, id: string): Partial<AppState> {
  return { commands: state.commands.filter((command) => !(isRecord(command) && command.id === id)) };
}
