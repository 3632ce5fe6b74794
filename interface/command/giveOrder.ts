import type { AppState } from "../state/appState";
import { showMessageBox } from "../state/messageBox";
import type { AppStore } from "../state/useAppState";
import { labelIn, selectNodeIndex } from "./lookups";
import { commandFromEditor, commandFromElement, defaultRecipient, openCommandEditor, orderToastText } from "./orders";
import { showToast } from "../frame/toast";

const orderToastMs = 4000;

// Wiring of the order operations to the store: the toast and the openers' messages.

function give(store: AppStore, recipientId: string | null, patch: Partial<AppState> | null): void {
  if (!recipientId || !patch) return;
  store.set(patch);
  showToast(store, orderToastText(labelIn(selectNodeIndex(store.get()), recipientId)), orderToastMs);
}

export function giveFromEditor(store: AppStore): void {
  const state = store.get();
  give(store, state.editorRecipientId, commandFromEditor(state, state.editorRecipientId));
}

export function giveFromElement(store: AppStore, measureId: string, placementId: string): void {
  const state = store.get();
  give(store, state.formAssigneeId, commandFromElement(state, measureId, placementId));
}

/** The openers without a unit of their own: the editor for the default recipient, or the opener's message. */
export function openEditorForDefault(store: AppStore, noUnitMessage: string): void {
  const recipientId = defaultRecipient(store.get());
  if (recipientId === null) showMessageBox(noUnitMessage);
  else store.set(openCommandEditor(recipientId));
}

export const toolbarNoUnit = "Bitte zuerst eine Einheit anlegen oder auf der Karte platzieren.";
export const trackerNoUnit = "Keine Einheit für einen Befehl vorhanden.";
