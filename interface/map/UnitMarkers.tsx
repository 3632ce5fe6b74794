import { memo, useMemo } from "react";
import { selectStructureTree } from "../state/derived";
import { isRecord } from "../state/guards";
import type { TreeKind } from "../state/tree";
import { nodeIndex } from "../state/nodeIndex";
import { useAppStateBehindManager } from "../state/useSettledAppState";
import { useAppState, useStore } from "../state/useAppState";
import { sectionOf } from "../command/sections";
import { markerTransform } from "./boardTransform";
import { startNodeDrag } from "./dragData";
import { endNodeDrag } from "./draggedNode";
import { isDrawablePoint, keyMaker, textOf } from "./drawable";
import { armPlacedUnit, openUnitDrawer } from "./markerOperations";
import { isPictureData } from "./pictures";
import { ShownPicture } from "./ShownPicture";

const kindGlyphs: Partial<Record<TreeKind, string>> = { fahrzeug: "▰", trupp: "◆", verband: "▦" };

interface UnitMarkerProps {
  id: string;
  left: number;
  top: number;
  label: string;
  kind: TreeKind;
  sign: string | undefined;
  signImage: string | undefined;
  sectionName: string | undefined;
  highlighted: boolean;
  details: boolean;
  scale: number;
}

const UnitMarker = memo(function UnitMarker(props: UnitMarkerProps) {
  const store = useStore();
  const { id, sign, signImage } = props;
  const hasSign = Boolean(signImage) || Boolean(sign);
  const classes = ["map-marker", props.kind];
  if (props.highlighted) classes.push("related-highlight");
  if (!props.details) classes.push("symbol-only");
  return (
    <div
      className={classes.join(" ")}
      style={{ left: props.left, top: props.top, transform: markerTransform(props.scale) }}
      title={`${props.label} · Linksklick: versetzen · Rechtsklick: Informationen, Befehle und Entfernen`}
      draggable
      onClick={(event) => {
        event.stopPropagation();
        store.set(armPlacedUnit(id));
      }}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
        store.set(openUnitDrawer(id));
      }}
      onDragStart={(event) => {
        event.stopPropagation();
        startNodeDrag(event.dataTransfer, id);
      }}
      onDragEnd={endNodeDrag}
    >
      <span className={hasSign ? "marker-symbol has-tactical-sign" : "marker-symbol"}>
        <ShownPicture picture={signImage} use="sign" className="marker-tactical-image" alt="Taktisches Zeichen" fallback={sign || (kindGlyphs[props.kind] ?? "●")} />
      </span>
      {props.details && (
        <span>
          {props.label}
          {props.sectionName !== undefined && <small className="section-badge">{props.sectionName}</small>}
        </span>
      )}
    </div>
  );
});

/** One marker per unit on the map, in the order of the markers (the latest on top), at its board point. */
export function UnitMarkers() {
  const markers = useAppState((s) => s.markers);
  const tree = useAppStateBehindManager(selectStructureTree);
  const scale = useAppState((s) => s.symbolScales.units) / 100;
  const details = useAppState((s) => s.showMapDetails);
  const highlightedIds = useAppState((s) => s.highlightedIds);
  const sections = useAppState((s) => s.sections);
  const assignments = useAppState((s) => s.assignments);
  const highlighted = useMemo(() => new Set(highlightedIds), [highlightedIds]);
  const index = nodeIndex(tree).byId;
  const key = keyMaker();
  const sectionName = (id: string) => {
    const section = sectionOf({ sections, assignments }, id);
    return section ? textOf(section.name) : undefined;
  };
  return markers.map((marker) => {
    if (!isRecord(marker) || typeof marker.id !== "string" || !isDrawablePoint(marker)) return null;
    const node = index.get(marker.id)?.node;
    const signImage = isPictureData(node?.tacticalSignImage) ? node.tacticalSignImage : undefined;
    const sign = typeof node?.tacticalSign === "string" ? node.tacticalSign : undefined;
    return (
      <UnitMarker
        key={key(marker.id)}
        id={marker.id}
        left={marker.x}
        top={marker.y}
        label={node?.label ?? marker.id}
        kind={node?.kind ?? "person"}
        sign={sign}
        signImage={signImage}
        sectionName={sectionName(marker.id)}
        highlighted={highlighted.has(marker.id)}
        details={details}
        scale={scale}
      />
    );
  });
}
