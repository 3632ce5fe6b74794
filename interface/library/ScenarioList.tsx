import { memo } from "react";
import { useAppState, useStore } from "../state/useAppState";
import { chooseScenarioItem, newScenarioItem } from "./libraryOperations";
import type { ScenarioCategory, ScenarioItem } from "./records";
import { ScenarioSymbol } from "./ScenarioSymbol";
import { textOf } from "./scenarioLookup";

interface ScenarioSectionProps {
  heading: string;
  category: ScenarioCategory;
  items: ScenarioItem[];
}

/** One item of the list; a keystroke in the editor draws the edited item's row alone. */
const ScenarioRow = memo(function ScenarioRow({ item, chosen }: { item: ScenarioItem; chosen: boolean }) {
  const store = useStore();
  return (
    <button type="button" className={chosen ? "scenario-row selected" : "scenario-row"} onClick={() => store.set(chooseScenarioItem(textOf(item.id)))}>
      <ScenarioSymbol item={item} />
      <div>
        <strong>{textOf(item.name)}</strong>
        <small>{textOf(item.geometry)}</small>
      </div>
    </button>
  );
});

function ScenarioSection({ heading, category, items }: ScenarioSectionProps) {
  const store = useStore();
  const chosenId = useAppState((s) => s.libraryChosenItemId);
  return (
    <section aria-label={heading}>
      <h3>
        {heading}
        <button type="button" onClick={() => store.set((s) => newScenarioItem(s, category))}>
          ＋
        </button>
      </h3>
      {items.map((item, index) => (
        // Ids from a file may repeat, so rows are told apart by their place.
        <ScenarioRow key={index} item={item} chosen={item.id === chosenId} />
      ))}
    </section>
  );
}

export function ScenarioList({ damage, measures }: { damage: ScenarioItem[]; measures: ScenarioItem[] }) {
  return (
    <div className="scenario-list">
      <ScenarioSection heading="Schadensportfolio" category="Schaden" items={damage} />
      <ScenarioSection heading="Maßnahmenportfolio" category="Maßnahme" items={measures} />
    </div>
  );
}
