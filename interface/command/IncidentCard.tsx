import { recordsOf } from "../state/guards";
import { useAppState, useStore } from "../state/useAppState";
import { ElapsedTime } from "./ClockCard";
import { alarmTimeText } from "./clockTexts";
import { IncidentAssignmentBox } from "./IncidentAssignmentBox";
import { activeIncident, newIncident, renameIncident, switchIncident, toggleIncidentStatus } from "./incidents";
import { textOf } from "./lookups";
import type { Incident } from "./records";

/** The first card of the right panel: the active incident, its title and status, the times and the assignments. */
export function IncidentCard() {
  const store = useStore();
  const incidents = useAppState((s) => s.incidents);
  const activeIncidentId = useAppState((s) => s.activeIncidentId);
  const incidentName = useAppState((s) => s.incidentName);
  const sessionStart = useAppState((s) => s.sessionStart);
  const ended = activeIncident({ incidents, activeIncidentId })?.status === "beendet";
  return (
    <section className="info-card incident-card">
      <div className="card-topline">
        <i className="live-dot" /> Einsatz läuft
      </div>
      <label htmlFor="active-incident">Aktiver Einsatz</label>
      <div className="incident-selector">
        <select id="active-incident" value={activeIncidentId} onChange={(event) => store.set((s) => switchIncident(s, event.target.value))}>
          {recordsOf<Incident>(incidents).map((incident, position) => (
            <option key={position} value={textOf(incident.id)}>
              {(incident.status === "beendet" ? "✓ " : "● ") + textOf(incident.name)}
            </option>
          ))}
        </select>
        <button type="button" title="Neuen Einsatz anlegen" onClick={() => store.set((s) => newIncident(s))}>
          ＋
        </button>
      </div>
      <label htmlFor="incident">Einsatzbezeichnung</label>
      <input id="incident" type="text" value={incidentName} onChange={(event) => store.set((s) => renameIncident(s, event.target.value))} />
      <div className="incident-actions">
        <button type="button" onClick={() => store.set(toggleIncidentStatus)}>
          {ended ? "Einsatz wieder öffnen" : "Einsatz beenden"}
        </button>
        <button type="button" onClick={() => store.set({ lagefilmOpen: true })}>
          Lagefilm öffnen
        </button>
      </div>
      <div className="incident-grid">
        <div>
          <small>Alarmzeit</small>
          <b>{alarmTimeText(sessionStart)}</b>
        </div>
        <div>
          <small>Einsatzdauer</small>
          <ElapsedTime />
        </div>
      </div>
      <IncidentAssignmentBox />
    </section>
  );
}
