import { memo, type CSSProperties } from "react";
import { useAppState } from "../state/useAppState";
import { gridCellSize, gridLineWidth, gridLinesPath } from "./grid";
import { configurationValue, plainText } from "./mapConfiguration";
import { isPictureData } from "./pictures";
import { MapPicture } from "./MapPicture";

// Drawn anew only when the lines change, not at every step of the zoom.
const MetricGrid = memo(function MetricGrid({ lineWidth }: { lineWidth: number }) {
  const viewportSize = useAppState((s) => s.viewportSize);
  const configuration = useAppState((s) => s.mapConfiguration);
  const cell = gridCellSize(viewportSize, configuration);
  return (
    <div className="metric-grid">
      <svg className="metric-lines" aria-hidden="true">
        {/* The lines' box begins inside the frame, 3 px from the board box's corner. */}
        <path d={gridLinesPath(viewportSize, cell, lineWidth)} strokeWidth={lineWidth} transform="translate(-3 -3)" />
      </svg>
      <span>{`${plainText(configurationValue(configuration, "gridM"))} m`}</span>
    </div>
  );
});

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
  // A new line width repaints the whole layer, where a new transform only scales what is
  // drawn: while the wheel turns, the lines keep the width of the zoom it began at.
  const lineWidth = gridLineWidth(useAppState((s) => s.wheelPreviewZoom ?? s.zoom));
  const style = {
    transform: `translate(${offset.x}px, ${offset.y}px) scale(${zoom / 100})`,
    "--grid-line": `${lineWidth}px`,
  } as CSSProperties;
  return (
    <div className="map-grid" style={style}>
      {mapImage !== null ? (
        <>
          <MetricGrid lineWidth={lineWidth} />
          <MapPicture picture={mapImage} />
        </>
      ) : (
        <Placeholder />
      )}
    </div>
  );
}
