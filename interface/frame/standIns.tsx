// Stand-ins for the panel contents that the force structure and incident command
// provide. Each carries the name, classes and empty state of the component it holds
// the place of, so that wiring the real one is an import change.
import { radioStatuses } from "../command/radioStatuses";
import { useAppState } from "../state/useAppState";

export function StructureTreePanel() {
  return (
    <div className="tree-scroll" title="Symbole hierher zurückziehen, um sie von der Karte zu entfernen">
      <p className="tree-empty">
        Keine Wache übernommen.
        <br />
        Öffne die Strukturverwaltung.
      </p>
    </div>
  );
}

export function IncidentCard() {
  return <section className="info-card incident-card" />;
}

export function ClockCard() {
  return (
    <section className="info-card time-card">
      <span className="panel-kicker">Aktuelle Zeit</span>
    </section>
  );
}

export function CommandTracker() {
  return (
    <section className="info-card command-tracker-card">
      <div className="card-title">
        <span>Befehle &amp; Aufträge</span>
        <strong>0/0</strong>
      </div>
      <p>Noch keine Maßnahme als Befehl zugewiesen.</p>
    </section>
  );
}

export function VehicleCards() {
  return (
    <section className="info-card vehicle-card">
      <div className="card-title">
        <span>Fahrzeugkarten</span>
        <button type="button">×</button>
      </div>
      <p>Ziehe ein Fahrzeug auf die Karte oder wähle es in der KMZ-Tabelle aus.</p>
    </section>
  );
}

/** Shows the vehicle's status; choosing one comes with incident command. */
export function StatusSelect({ vehicleId, label }: { vehicleId: string; label: string }) {
  const code = useAppState((s) => s.vehicleStatuses[vehicleId] ?? 1);
  return (
    <select aria-label={`Status ${label}`} value={code} disabled>
      {radioStatuses.map((status) => (
        <option key={status.code} value={status.code}>{`Status ${status.code} – ${status.text}`}</option>
      ))}
    </select>
  );
}
