// Stand-ins for the pieces of the element library that the map uses, until the library's
// own come in their place: the drawer's item texts and the opening of the library manager.
import type { ScenarioItem } from "../library/records";
import type { AppStore } from "../state/useAppState";
import { textOf } from "./drawable";
import { SymbolBox } from "./SymbolBox";

/** "Bibliothek bearbeiten": the manager opens over the workspace, which stays as it is. */
export function openLibraryManager(store: AppStore): void {
  store.set({ libraryManagerOpen: true });
}

const orNotGiven = (text: unknown) => textOf(text) || "Nicht hinterlegt";

export function ElementDrawerTexts({ item }: { item: ScenarioItem }) {
  return (
    <>
      <section className="scenario-info-symbol">
        <SymbolBox item={item} />
        <div>
          <strong>{textOf(item.geometry)}</strong>
          <small>{textOf(item.description) || "Keine Beschreibung hinterlegt."}</small>
        </div>
      </section>
      <section>
        <h3>Voraussetzungen und Ressourcen</h3>
        <dl>
          <div>
            <dt>Material</dt>
            <dd>{orNotGiven(item.material)}</dd>
          </div>
          <div>
            <dt>Ausbildung</dt>
            <dd>{orNotGiven(item.training)}</dd>
          </div>
          <div>
            <dt>Voraussetzung</dt>
            <dd>{orNotGiven(item.prerequisites)}</dd>
          </div>
        </dl>
      </section>
    </>
  );
}
