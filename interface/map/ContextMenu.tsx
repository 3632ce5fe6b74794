import { useAppState, useStore } from "../state/useAppState";
import { menuCorner, takePosition } from "./contextMenu";
import { noPopup } from "./values";

/** The map context menu "Kartenposition", while the popup is of type "map". */
export function ContextMenu() {
  const store = useStore();
  const popup = useAppState((s) => s.popup);
  if (popup.type !== "map") return null;
  const corner = menuCorner(popup.x, popup.y);
  return (
    <div className="map-context" style={corner} onMouseDown={(event) => event.stopPropagation()}>
      <div className="context-head">
        <span>Kartenposition</span>
        <button type="button" aria-label="Schließen" onClick={() => store.set({ popup: noPopup })}>
          ×
        </button>
      </div>
      <button type="button" onClick={() => store.set(takePosition)}>
        <span>⌖</span>
        <div>
          <strong>Position übernehmen</strong>
          <small>Koordinate für die Lage speichern</small>
        </div>
      </button>
      <div className="context-separator">Platzhalter</div>
      <button type="button">
        <span>＋</span>
        <div>
          <strong>Platzhalter 1</strong>
        </div>
      </button>
      <button type="button">
        <span>＋</span>
        <div>
          <strong>Platzhalter 2</strong>
        </div>
      </button>
    </div>
  );
}
