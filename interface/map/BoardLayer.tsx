import type { CSSProperties } from "react";
import { useAppState } from "../state/useAppState";
import { gridCellSize } from "./grid";
import { configurationValue, plainText } from "./mapConfiguration";
import { isPictureData } from "./pictures";

function MetricGrid() {
  const viewportSize = useAppState((s) => s.viewportSize);
  const configuration = useAppState((s) => s.mapConfiguration);
  const cell = gridCellSize(viewportSize, configuration);
  const style = { "--grid-x": `${cell.width}px`, "--grid-y": `${cell.height}px` } as CSSProperties;
  return (
    <div className="metric-grid" style={style}>
      <span>{`${plainText(configurationValue(configuration, "gridM"))} m`}</span>
    </div>
  );
}

function Placeholder() {
  return (
    <div className="map-placeholder">
      <div className="crosshair" />
      <strong>Kartenplatzhalter</strong>
      <p>Zoomen mit Mausrad · Verschieben mit gedrückter Maustaste</p>
    </div>
  );
}

/** The layer that zoom and pan move as a whole: background grid, image and metric grid. */
export function BoardLayer() {
  const zoom = useAppState((s) => s.zoom);
  const offset = useAppState((s) => s.offset);
  // Selected as drawn, so that a stored picture let through by the start's check is drawn then.
  const mapImage = useAppState((s) => (isPictureData(s.mapImage) ? s.mapImage : null));
  // Lines of 1 px scaled below 100 % fall between the screen's pixels and vanish along one
  // direction; drawn thicker by the zoom's inverse they stay at least one screen pixel wide.
  const style = {
    transform: `translate(${offset.x}px, ${offset.y}px) scale(${zoom / 100})`,
    "--grid-line": `${Math.max(1, 100 / zoom)}px`,
  } as CSSProperties;
  return (
    <div className="map-grid" style={style}>
      {mapImage !== null ? (
        <>
          <MetricGrid />
          <img className="imported-map-image" src={mapImage} alt="Importierte Lagekarte" draggable={false} />
        </>
      ) : (
        <Placeholder />
      )}
    </div>
  );
}
