import { useMemo } from "react";
import { isRecord } from "../state/guards";
import { useAppStateBehindManager } from "../state/useSettledAppState";
import { useAppState, useStore } from "../state/useAppState";
import { assignFromCard, selectDamageSites, setIncidentAssignment, targetText, wholeIncident } from "./incidentAssignments";
import { labelIn, selectMarkerIds, selectNodeIndex } from "./lookups";

function AssignmentList() {
  const store = useStore();
  const markerIds = useAppState(selectMarkerIds);
  const index = useAppStateBehindManager(selectNodeIndex);
  const assignments = useAppState((s) => s.incidentAssignments);
  const placements = useAppState((s) => s.scenarioPlacements);
  const items = useAppState((s) => s.scenarioItems);
  const onMap = useMemo(() => new Set(markerIds), [markerIds]);
  const entries = isRecord(assignments) ? Object.entries(assignments).filter(([unitId]) => onMap.has(unitId)) : [];
  return (
    <div className="incident-assignment-list">
      {entries.map(([unitId, target]) => {
        const label = labelIn(index, unitId);
        return (
          <div key={unitId}>
            <span>
              <b>{label}</b>
              <small>{targetText({ scenarioPlacements: placements, scenarioItems: items }, target)}</small>
            </span>
            <button type="button" aria-label={`Zuordnung ${label} entfernen`} onClick={() => store.set((s) => setIncidentAssignment(s, unitId, ""))}>
              ×
            </button>
          </div>
        );
      })}
    </div>
  );
}

/** The incident card's last block: assigning units on the map to the incident or a damage site. */
export function IncidentAssignmentBox() {
  const store = useStore();
  const markerIds = useAppState(selectMarkerIds);
  const index = useAppStateBehindManager(selectNodeIndex);
  const unitId = useAppState((s) => s.assignUnitId);
  const target = useAppState((s) => s.assignTarget);
  const sites = useAppState(selectDamageSites);
  return (
    <div className="incident-assignment-box">
      <h4>Einsatzinformationen · Zuordnungen</h4>
      {markerIds.length === 0 ? (
        <p className="empty-note">Noch keine Einheit auf der Karte.</p>
      ) : (
        <>
          <label className="assignment-control">
            <span>Einheit auswählen</span>
            <select aria-label="Einheit für Einsatzzuordnung" value={unitId} onChange={(event) => store.set({ assignUnitId: event.target.value })}>
              <option value="">Bitte auswählen …</option>
              {markerIds.map((id, position) => (
                <option key={position} value={id}>
                  {labelIn(index, id)}
                </option>
              ))}
            </select>
          </label>
          <label className="assignment-control">
            <span>Ziel auswählen</span>
            <select aria-label="Ziel der Einsatzzuordnung" value={target} onChange={(event) => store.set({ assignTarget: event.target.value })}>
              <option value={wholeIncident}>Gesamteinsatz</option>
              {sites.map((site, position) => (
                <option key={position} value={site.placement.id}>
                  {site.name}
                </option>
              ))}
            </select>
          </label>
          <button type="button" className="assign-info-button" disabled={!unitId} onClick={() => store.set(assignFromCard)}>
            Auswahl zuweisen
          </button>
          <AssignmentList />
        </>
      )}
    </div>
  );
}
