import { memo } from "react";
import type { ScenarioItem } from "../library/records";
import { isRecord } from "../state/guards";
import { useAppState, useStore } from "../state/useAppState";
import { presetOrderText } from "../command/orders";
import { markerTransform } from "./boardTransform";
import { placementType } from "./dragData";
import { isDrawablePoint, keyMaker, textOf } from "./drawable";
import { itemById } from "./elementOperations";
import { elementScale } from "./symbolScales";
import { ShownPicture } from "./ShownPicture";

interface ElementMarkerProps {
  placementId: string;
  item: ScenarioItem;
  left: number;
  top: number;
  painted: boolean;
  scale: number;
  details: boolean;
}

const ElementMarker = memo(function ElementMarker({ placementId, item, left, top, painted, scale, details }: ElementMarkerProps) {
  const store = useStore();
  const classes = ["scenario-marker", item.category === "Maßnahme" ? "measure" : "damage", item.geometry === "Fläche" ? "area" : "point"];
  if (painted) classes.push("painted");
  const name = textOf(item.name);
  return (
    <div
      className={classes.join(" ")}
      style={{ left, top, transform: markerTransform(scale) }}
      title={`${name} · anklicken für Voraussetzungen`}
      draggable
      onClick={(event) => {
        event.stopPropagation();
        store.set({ ...presetOrderText(item), popup: { type: "scenario", placementId } });
      }}
      onDragStart={(event) => event.dataTransfer.setData(placementType, placementId)}
    >
      <span>
        <ShownPicture picture={item.symbolImage} use="sign" alt="" fallback={textOf(item.symbol)} />
      </span>
      {details && <strong>{name}</strong>}
    </div>
  );
});

/** One marker per element whose item is in the library, in the order of the elements, at its board point. */
export function ElementMarkers() {
  const placements = useAppState((s) => s.scenarioPlacements);
  const items = useAppState((s) => s.scenarioItems);
  const scales = useAppState((s) => s.symbolScales);
  const details = useAppState((s) => s.showMapDetails);
  const key = keyMaker();
  return placements.map((placement) => {
    if (!isRecord(placement) || typeof placement.id !== "string" || typeof placement.itemId !== "string" || !isDrawablePoint(placement)) return null;
    const item = itemById(items, placement.itemId);
    if (!item) return null;
    return (
      <ElementMarker
        key={key(placement.id)}
        placementId={placement.id}
        item={item}
        left={placement.x}
        top={placement.y}
        painted={Array.isArray(placement.points) && placement.points.length > 0}
        scale={elementScale(scales, item.category, item.geometry)}
        details={details}
      />
    );
  });
}
