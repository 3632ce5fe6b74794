import type { ScenarioItem } from "../library/records";
import { textOf } from "./drawable";
import { isPictureData } from "./pictures";

/** An item's symbol: its picture, else its symbol text; dashed round for an area. */
export function SymbolBox({ item }: { item: ScenarioItem }) {
  return (
    <span className={item.geometry === "Fläche" ? "area" : "point"}>
      {isPictureData(item.symbolImage) ? <img src={item.symbolImage} alt="" /> : textOf(item.symbol)}
    </span>
  );
}
