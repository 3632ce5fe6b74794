import { isRecord } from "../state/guards";
import { useAppState } from "../state/useAppState";
import { mapToScreen, type BoardView } from "./coordinates";
import { isDrawablePoint, keyMaker } from "./drawable";
import { itemById } from "./elementOperations";
import { useUnpannedView } from "./useUnpannedView";

/** An outline's points as drawn, "x,y" pairs separated by blanks; points without numbers are passed over. */
function pointsText(points: readonly unknown[], view: BoardView): string {
  return points
    .filter(isDrawablePoint)
    .map((point) => {
      const at = mapToScreen(point, view);
      return `${at.x},${at.y}`;
    })
    .join(" ");
}

/** The outlines of the drawn areas and of the area being drawn, over the whole board. */
export function AreaLayer() {
  const placements = useAppState((s) => s.scenarioPlacements);
  const items = useAppState((s) => s.scenarioItems);
  const draft = useAppState((s) => s.areaDraft);
  const view = useUnpannedView();
  const key = keyMaker();
  return (
    <svg className="scenario-area-layer" aria-hidden="true">
      {placements.map((placement) => {
        if (!isRecord(placement) || !Array.isArray(placement.points) || placement.points.length === 0) return null;
        const item = itemById(items, typeof placement.itemId === "string" ? placement.itemId : null);
        return (
          <polygon
            key={key(String(placement.id))}
            className={item?.category === "Maßnahme" ? "measure" : "damage"}
            points={pointsText(placement.points, view)}
          />
        );
      })}
      {draft && <polyline className="drawing" points={pointsText(draft.points, view)} />}
    </svg>
  );
}
