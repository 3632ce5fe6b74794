import type { AppState } from "../state/appState";
import { isList, isRecord } from "../state/guards";
import type { Snapshot } from "./records";

/** The four live collections themselves, as they stand in the container. */
export function liveCollections(state: Pick<AppState, keyof Snapshot>): Snapshot {
  return {
    markers: state.markers,
    scenarioPlacements: state.scenarioPlacements,
    commands: state.commands,
    vehicleStatuses: state.vehicleStatuses,
  };
}

/** A deep copy of the four live collections, so that no later change of the live state reaches it. */
export function takeSnapshot(state: Pick<AppState, keyof Snapshot>): Snapshot {
  return structuredClone(liveCollections(state));
}

// Journals read at start or from a backup file are taken without looking inside, so an
// entry may lack its snapshot or hold collections of the wrong kind: those count as empty.
export function snapshotOf(entry: unknown): Snapshot {
  const snapshot = isRecord(entry) && isRecord(entry.snapshot) ? entry.snapshot : {};
  return {
    markers: isList(snapshot.markers) ? (snapshot.markers as Snapshot["markers"]) : [],
    scenarioPlacements: isList(snapshot.scenarioPlacements) ? (snapshot.scenarioPlacements as Snapshot["scenarioPlacements"]) : [],
    commands: isList(snapshot.commands) ? (snapshot.commands as Snapshot["commands"]) : [],
    vehicleStatuses: isRecord(snapshot.vehicleStatuses) ? (snapshot.vehicleStatuses as Snapshot["vehicleStatuses"]) : {},
  };
}

/** The numbers of units, elements and orders an entry's snapshot holds. */
export function snapshotCounts(entry: unknown): { units: number; elements: number; orders: number } {
  const snapshot = snapshotOf(entry);
  return { units: snapshot.markers.length, elements: snapshot.scenarioPlacements.length, orders: snapshot.commands.length };
}
