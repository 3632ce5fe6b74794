import { safeFileName } from "./hostBridge";

function incidentPart(incidentName: string): string {
  return safeFileName(incidentName || "Einsatz");
}

/** The backup file and the external work-state file share this name. */
export function workStateFileName(incidentName: string): string {
  return `Lageprojekt-${incidentPart(incidentName)}.brevlo.json`;
}

export function lagebildFileName(incidentName: string): string {
  return `Lagebild-${incidentPart(incidentName)}.lagebild.json`;
}
