import type { AppState } from "../state/appState";
import { isRecord, recordsOf } from "../state/guards";
import { makeId } from "../state/makeId";
import type { Incident } from "./records";

// Operations of the incident card. Each keeps `incidentName` equal to the name
// of the incident that `activeIncidentId` names.

type IncidentKeys = Pick<AppState, "incidents" | "activeIncidentId" | "incidentName">;

/** The incident `activeIncidentId` names, if the list holds it. */
export function activeIncident(state: Pick<AppState, "incidents" | "activeIncidentId">): Incident | undefined {
  return recordsOf<Incident>(state.incidents).find((incident) => incident.id === state.activeIncidentId);
}

export function newIncident(state: IncidentKeys, now: Date = new Date(), id: string = makeId("einsatz", now.getTime())): Partial<AppState> {
  const name = `Neuer Einsatz ${state.incidents.length + 1}`;
  const incident: Incident = { id, name, alarmAt: now.toISOString(), status: "aktiv", notes: "" };
  return { incidents: [...state.incidents, incident], activeIncidentId: id, incidentName: name };
}

export function switchIncident(state: IncidentKeys, id: string): Partial<AppState> {
  const incident = recordsOf<Incident>(state.incidents).find((entry) => entry.id === id);
  return incident ? { activeIncidentId: id, incidentName: incident.name } : {};
}

/** Replaces the active incident by the result of `change`; the list stays as it is when none is active. */
function changeActive(state: IncidentKeys, change: (incident: Incident) => Incident): Partial<AppState> {
  if (!activeIncident(state)) return {};
  const incidents = state.incidents.map((entry) => (isRecord(entry) && entry.id === state.activeIncidentId ? change(entry) : entry));
  return { incidents };
}

export function renameIncident(state: IncidentKeys, name: string): Partial<AppState> {
  return { ...changeActive(state, (incident) => ({ ...incident, name })), incidentName: name };
}

/** Ends the active incident or opens it again; a status other than "aktiv" counts as ended. */
export function toggleIncidentStatus(state: IncidentKeys): Partial<AppState> {
  return changeActive(state, (incident) => ({ ...incident, status: incident.status === "aktiv" ? "beendet" : "aktiv" }));
}
