import { memo } from "react";
import { isRecord } from "../state/guards";
import { useAppState } from "../state/useAppState";
import { boardTransform } from "./boardTransform";
import { isDrawablePoint, keyMaker } from "./drawable";
import { itemById } from "./elementOperations";
import { useDrawnView } from "./useDrawnView";

/** An outline's points in board coordinates, "x,y" pairs separated by blanks; points without numbers are passed over. */
function pointsText(points: readonly unknown[]): string {
  return points
    .filter(isDrawablePoint)
    .map((point) => `${point.x},${point.y}`)
    .join(" ");
}

/** The drawn areas' outlines; they stand in board coordinates, so a zoom step draws none of them anew. */
const Outlines = memo(function Outlines() {
  const placements = useAppState((s) => s.scenarioPlacements);
  const items = useAppState((s) => s.scenarioItems);
  const key = keyMaker();
  return placements.map((placement) => {
    if (!isRecord(placement) || !Array.isArray(placement.points) || placement.points.length === 0) return null;
    const item = itemById(items, typeof placement.itemId === "string" ? placement.itemId : null);
    return <polygon key={key(String(placement.id))} className={item?.category === "Maßnahme" ? "measure" : "damage"} points={pointsText(placement.points)} />;
  });
});

function DraftLine() {
  const draft = useAppState((s) => s.areaDraft);
  return draft && <polyline className="drawing" points={pointsText(draft.points)} />;
}

/**
 * The outlines of the drawn areas and of the area being drawn, over the whole board. The
 * zoom is one transform of their group: their lines keep their width by a non-scaling
 * stroke, which undoes only transforms inside the vector graphics, not those of the page.
 */
export function AreaLayer() {
  const { matrix } = boardTransform(useDrawnView());
  return (
    <svg className="scenario-area-layer" aria-hidden="true">
      <g transform={matrix}>
        <Outlines />
        <DraftLine />
      </g>
    </svg>
  );
}
