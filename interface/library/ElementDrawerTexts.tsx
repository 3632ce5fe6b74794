import type { ScenarioItem } from "./records";
import { ScenarioSymbol } from "./ScenarioSymbol";
import { textOf } from "./scenarioLookup";

const resourceRows = [
  ["Material", "material"],
  ["Ausbildung", "training"],
  ["Voraussetzung", "prerequisites"],
] as const;

/** The library's part of the element drawer: symbol with geometry and description, then the resources. */
export function ElementDrawerTexts({ item }: { item: ScenarioItem }) {
  return (
    <>
      <section className="scenario-info-symbol">
        <ScenarioSymbol item={item} />
        <div>
          <strong>{textOf(item.geometry)}</strong>
          <small>{textOf(item.description) || "Keine Beschreibung hinterlegt."}</small>
        </div>
      </section>
      <section>
        <h3>Voraussetzungen und Ressourcen</h3>
        <dl>
          {resourceRows.map(([term, key]) => (
            <div key={key}>
              <dt>{term}</dt>
              <dd>{textOf(item[key]) || "Nicht hinterlegt"}</dd>
            </div>
          ))}
        </dl>
      </section>
    </>
  );
}
