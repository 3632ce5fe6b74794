import type { ScenarioItem } from "../library/records";
import { isRecord } from "../state/guards";
import { useAppState, useStore } from "../state/useAppState";
import { itemType } from "./dragData";
import { textOf } from "./drawable";
import { togglePaletteItem } from "./elementOperations";
import { openLibraryManager } from "../library/libraryOperations";
import { SymbolBox } from "./SymbolBox";

function PaletteRow({ item, armed }: { item: ScenarioItem; armed: boolean }) {
  const store = useStore();
  return (
    <div
      className={armed ? "scenario-palette-item armed" : "scenario-palette-item"}
      draggable
      onClick={() => store.set((s) => togglePaletteItem(s, item.id))}
      onDragStart={(event) => {
        event.dataTransfer.setData(itemType, item.id);
        event.dataTransfer.effectAllowed = "move";
      }}
    >
      <SymbolBox item={item} />
      <div>
        <strong>{textOf(item.name)}</strong>
        <small>{armed ? "Auf der Karte platzieren …" : `${textOf(item.geometry)} · anklicken oder ziehen`}</small>
      </div>
    </div>
  );
}

const paletteSections = [
  { category: "Schaden", heading: "Schadendarstellungen" },
  { category: "Maßnahme", heading: "Maßnahmen" },
] as const;

/** The floating palette of the library's damage depictions and measures, at the left of the map. */
export function ElementPalette() {
  const store = useStore();
  const open = useAppState((s) => s.elementPaletteOpen);
  const treePanelShown = useAppState((s) => s.treePanelShown);
  const items = useAppState((s) => s.scenarioItems);
  const armedElementId = useAppState((s) => s.armedElementId);
  if (!open) return null;
  const valid = items.filter((item): item is ScenarioItem => isRecord(item) && typeof item.id === "string");
  return (
    <aside className="scenario-palette" style={{ left: treePanelShown ? 280 : 0 }}>
      <div className="context-head">
        <span>Schaden & Maßnahmen</span>
        <button type="button" aria-label="Schließen" onClick={() => store.set({ elementPaletteOpen: false })}>
          ×
        </button>
      </div>
      <div className="scenario-palette-body">
        <p>Element auf die Lagekarte ziehen. Flächen werden automatisch als Schadens- oder Maßnahmenbereich angelegt.</p>
        {paletteSections.map(({ category, heading }) => (
          <section key={category}>
            <h3>{heading}</h3>
            {valid
              .filter((item) => item.category === category)
              .map((item, index) => (
                <PaletteRow key={`${item.id}-${index}`} item={item} armed={item.id === armedElementId} />
              ))}
          </section>
        ))}
        <button type="button" className="palette-manage" onClick={() => store.set(openLibraryManager())}>
          Bibliothek bearbeiten
        </button>
      </div>
    </aside>
  );
}
