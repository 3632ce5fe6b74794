/** A board position as the change texts print it: each axis rounded, a half upwards. */
export interface RoundedPoint {
  x: number;
  y: number;
}

const at = (point: RoundedPoint) => `X ${point.x} / Y ${point.y}`;

/** The German texts of the recorded changes. */
export const changeTexts = {
  unitMoved: (label: string, from: RoundedPoint, to: RoundedPoint) => `Einheit „${label}“ verschoben: ${at(from)} → ${at(to)}`,
  unitAdded: (label: string, point: RoundedPoint) => `Einheit „${label}“ bei ${at(point)} hinzugefügt`,
  unitRemoved: (label: string) => `Einheit „${label}“ von der Karte entfernt`,
  elementMoved: (name: string, from: RoundedPoint, to: RoundedPoint) => `Lageelement „${name}“ verschoben: ${at(from)} → ${at(to)}`,
  elementAdded: (name: string, point: RoundedPoint) => `Lageelement „${name}“ bei ${at(point)} hinzugefügt`,
  elementRemoved: (name: string) => `Lageelement „${name}“ entfernt`,
  orderCompleted: (text: string) => `Befehl „${text}“ abgeschlossen`,
  orderReopened: (text: string) => `Befehl „${text}“ wieder geöffnet`,
  orderGiven: (label: string, text: string) => `Befehl an „${label}“ erteilt: ${text}`,
  orderDeleted: (text: string) => `Befehl gelöscht: ${text}`,
  statusChanged: (label: string, from: unknown, to: unknown) => `Status „${label}“: Status ${String(from)} → Status ${String(to)}`,
};

export const journalTexts = {
  manualFallback: "Lagekartenstand aufgenommen",
  started: "Aufnahme des Lagefilms gestartet",
  stopped: "Aufnahme des Lagefilms beendet",
  keptBeforeShowing: "Lage vor der Anzeige gesichert",
};
