import type { ScenarioItem } from "../library/records";
import { textOf } from "./drawable";
import { ShownPicture } from "./ShownPicture";

/** An item's symbol: its picture, else its symbol text; dashed round for an area. */
export function SymbolBox({ item }: { item: ScenarioItem }) {
  return (
    <span className={item.geometry === "Fläche" ? "area" : "point"}>
      <ShownPicture picture={item.symbolImage} use="sign" alt="" fallback={textOf(item.symbol)} />
    </span>
  );
}
