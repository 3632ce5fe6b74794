import { memo, useMemo } from "react";
import type { TreeNode } from "../state/tree";
import { useAppStateBehindManager } from "../state/useSettledAppState";
import { useAppState } from "../state/useAppState";
import { cardVehicles } from "./kmz";
import { entryOf, selectMarkerIds, selectNodeIndex, textOf } from "./lookups";
import { StatusChoice } from "./StatusSelect";
import { radioStatusOf, statusCodeOf } from "./vehicleStatus";

// The list reads the statuses and distances once for all cards; a card draws
// again only when its own values change.
const VehicleCard = memo(function VehicleCard({ node, code, distance }: { node: TreeNode; code: unknown; distance: string }) {
  const status = radioStatusOf(code);
  return (
    <article className="vehicle-status-card" style={status && { borderLeftColor: status.color }}>
      <div className="vehicle-card-head">
        <strong>{node.label}</strong>
        <span className="status-badge" style={status && { background: status.color, color: "#fff" }}>{`S ${String(code)}`}</span>
      </div>
      <div className="vehicle-status-text">{status?.text}</div>
      <label>
        Statusmeldung
        <StatusChoice vehicleId={node.id} label={node.label} code={code} />
      </label>
      <div className="vehicle-card-meta">
        <span>Entfernung</span>
        <b>{distance ? `${distance} km` : "–"}</b>
      </div>
    </article>
  );
});

function VehicleCardList() {
  const index = useAppStateBehindManager(selectNodeIndex);
  const kmzVehicles = useAppState((s) => s.kmzVehicles);
  const markerIds = useAppState(selectMarkerIds);
  const statuses = useAppState((s) => s.vehicleStatuses);
  const distances = useAppState((s) => s.vehicleDistances);
  const vehicles = useMemo(() => cardVehicles(index.flat, kmzVehicles, markerIds), [index, kmzVehicles, markerIds]);
  if (vehicles.length === 0) return <p className="empty-text">Ziehe ein Fahrzeug auf die Karte oder wähle es in der KMZ-Tabelle aus.</p>;
  return (
    <div className="vehicle-card-list">
      {vehicles.map((node, position) => (
        <VehicleCard key={position} node={node} code={statusCodeOf(statuses, node.id)} distance={textOf(entryOf(distances, node.id))} />
      ))}
    </div>
  );
}

/** The card of the vehicles on the map or chosen in the KMZ table, while the toolbar's toggle is on. */
export function VehicleCards() {
  const shown = useAppState((s) => s.vehicleCardsShown);
  if (!shown) return null;
  return (
    <section className="info-card vehicle-card">
      <div className="card-title">
        <span>Fahrzeugkarten</span>
        <button type="button">×</button>
      </div>
      <VehicleCardList />
    </section>
  );
}
