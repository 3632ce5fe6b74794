import type { Incident } from "./records";

// The incident a first start works on. Its alarm time is the moment the
// interface is mounted, so the caller supplies it.

export function defaultIncident(alarmAt: string): Incident {
  return { id: "einsatz-1", name: "Einsatzbezeichnung", alarmAt, status: "aktiv", notes: "" };
}

/** First value of `activeIncidentId`. */
export const startActiveIncidentId = "einsatz-1";

/** First value of `incidentName`. */
export const startIncidentName = "Einsatzbezeichnung";
