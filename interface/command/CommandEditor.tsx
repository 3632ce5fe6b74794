import { useMemo } from "react";
import { Dialog } from "../frame/Dialog";
import { useAppState, useStore } from "../state/useAppState";
import { giveFromEditor } from "./giveOrder";
import { labelIn, selectNodeIndex, textOf } from "./lookups";
import { NodeOptions } from "./NodeOptions";
import { chooseEditorMeasure, chooseTypicalOrder, closeCommandEditor, measureItems } from "./orders";
import { typicalOrders } from "./typicalOrders";

function EditorBox({ recipientId }: { recipientId: string }) {
  const store = useStore();
  const index = useAppState(selectNodeIndex);
  const items = useAppState((s) => s.scenarioItems);
  const measureId = useAppState((s) => s.editorMeasureId);
  const text = useAppState((s) => s.editorText);
  const measures = useMemo(() => measureItems(items), [items]);
  // A keystroke in the order text redraws the text, not the long list of recipients.
  const recipients = useMemo(() => <NodeOptions nodes={index.flat} />, [index]);
  return (
    <Dialog className="command-editor-modal" kicker="Befehl zuweisen" title={labelIn(index, recipientId)} onClose={() => store.set(closeCommandEditor())}>
      <div className="command-editor-content">
        <p>Empfänger festlegen und anschließend eine Maßnahme, einen typischen Befehl oder einen eigenen Auftrag auswählen.</p>
        <label>
          <span>Empfänger</span>
          <select aria-label="Empfänger des Befehls" value={recipientId} onChange={(event) => store.set({ editorRecipientId: event.target.value })}>
            {recipients}
          </select>
        </label>
        <label>
          <span>Maßnahme</span>
          <select aria-label="Maßnahme für Befehl" value={measureId} onChange={(event) => store.set((s) => chooseEditorMeasure(s, event.target.value))}>
            <option value="">Keine Maßnahme / freier Befehl</option>
            {measures.map((item, position) => (
              <option key={position} value={item.id}>
                {textOf(item.name)}
              </option>
            ))}
          </select>
        </label>
        <div className="command-template-block">
          <span>Typische Befehle</span>
          <div>
            {typicalOrders.map((order) => (
              <button key={order} type="button" className={text === order && !measureId ? "selected" : undefined} onClick={() => store.set(chooseTypicalOrder(order))}>
                {order}
              </button>
            ))}
          </div>
        </div>
        <label>
          <span>Befehl / Auftrag</span>
          <textarea aria-label="Befehl für Einheit" placeholder="Konkreten Auftrag formulieren" value={text} onChange={(event) => store.set({ editorText: event.target.value })} />
        </label>
        <button type="button" className="command-submit-button" disabled={!text.trim()} onClick={() => giveFromEditor(store)}>
          ＋ Befehl jetzt zuweisen
        </button>
      </div>
    </Dialog>
  );
}

/** The dialog "Befehl zuweisen", shown while it has a recipient. */
export function CommandEditor() {
  const recipientId = useAppState((s) => s.editorRecipientId);
  return recipientId === null ? null : <EditorBox recipientId={recipientId} />;
}
