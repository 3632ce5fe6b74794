import type { ScenarioItem } from "./records";
import { symbolPictureOf, textOf } from "./scenarioLookup";
import { ShownPicture } from "../map/ShownPicture";

interface ScenarioSymbolProps {
  item: ScenarioItem;
  /** The picture's alternative text; empty wherever the name stands beside it. */
  alt?: string;
  /** Shown when the item has neither picture nor symbol text. */
  emptyText?: string;
}

/** An item's symbol box: dashed oval for an area, plain box otherwise; the picture wins over the text. */
export function ScenarioSymbol({ item, alt = "", emptyText = "" }: ScenarioSymbolProps) {
  const picture = symbolPictureOf(item);
  return (
    <span className={item.geometry === "Fläche" ? "area" : "point"}>
      <ShownPicture picture={picture} use="sign" alt={alt} fallback={textOf(item.symbol) || emptyText} />
    </span>
  );
}
