import { useAppState, useStore } from "../state/useAppState";
import { resetView, zoomBy, zoomStep } from "./zoom";

export function MapToolbar() {
  const store = useStore();
  const zoom = useAppState((s) => s.zoom);
  return (
    <div className="map-toolbar">
      <div className="map-label">
        <span>⌖</span>
        <div>
          <small>Kartenansicht</small>
          <strong>Lagekarte</strong>
        </div>
      </div>
      <div className="map-tools">
        <button type="button" aria-label="Verkleinern" onClick={() => store.set((s) => zoomBy(s, -zoomStep))}>
          −
        </button>
        <span>{`${zoom}%`}</span>
        <button type="button" aria-label="Vergrößern" onClick={() => store.set((s) => zoomBy(s, zoomStep))}>
          +
        </button>
        <button type="button" className="reset-map" onClick={() => store.set(resetView())}>
          Zentrieren
        </button>
      </div>
    </div>
  );
}
