import type { AppState } from "../state/appState";
import { isRecord, recordsOf } from "../state/guards";
import type { Placement } from "../map/records";
import { itemOf, placementOf, selectMarkerIds, textOf } from "./lookups";
import type { IncidentAssignments } from "./records";

// Units on the map assigned to the whole incident ("incident") or to one
// damage site. Entries outlive their unit's marker and their site.

export const wholeIncident = "incident";

/** Sets the unit's target (an existing entry keeps its place), or removes the entry for the empty text. */
export function setIncidentAssignment(state: Pick<AppState, "incidentAssignments">, unitId: string, target: string): Partial<AppState> {
  const incidentAssignments: IncidentAssignments = isRecord(state.incidentAssignments) ? { ...state.incidentAssignments } : {};
  if (target) incidentAssignments[unitId] = target;
  else delete incidentAssignments[unitId];
  return { incidentAssignments };
}

export interface DamageSite {
  placement: Placement;
  name: string;
}

/** The placements whose item is a damage depiction, in the order of the map. */
export function damageSites(state: Pick<AppState, "scenarioPlacements" | "scenarioItems">): DamageSite[] {
  return recordsOf<Placement>(state.scenarioPlacements).flatMap((placement) => {
    const item = itemOf(state.scenarioItems, placement.itemId);
    return item?.category === "Schaden" ? [{ placement, name: textOf(item.name) }] : [];
  });
}

let sitesCache: { placements: unknown; items: unknown; sites: DamageSite[] } | undefined;

/** The damage sites, found again only when the placements or the library are replaced. */
export function selectDamageSites(state: Pick<AppState, "scenarioPlacements" | "scenarioItems">): DamageSite[] {
  if (sitesCache?.placements !== state.scenarioPlacements || sitesCache.items !== state.scenarioItems) {
    sitesCache = { placements: state.scenarioPlacements, items: state.scenarioItems, sites: damageSites(state) };
  }
  return sitesCache.sites;
}

/**
 * The incident card's "Auswahl zuweisen": assigns what the two selects show. A
 * kept choice that is no longer offered shows as the first option, so a unit
 * off the map assigns nothing and a removed site counts as the whole incident.
 */
export function assignFromCard(state: AppState): Partial<AppState> {
  const unitId = state.assignUnitId;
  if (!selectMarkerIds(state).includes(unitId)) return { assignUnitId: "" };
  const offered = damageSites(state).some((site) => site.placement.id === state.assignTarget);
  return { ...setIncidentAssignment(state, unitId, offered ? state.assignTarget : wholeIncident), assignUnitId: "" };
}

/** The target as the card's list names it. */
export function targetText(state: Pick<AppState, "scenarioPlacements" | "scenarioItems">, target: unknown): string {
  if (target === wholeIncident) return "Gesamteinsatz";
  const item = itemOf(state.scenarioItems, placementOf(state.scenarioPlacements, target)?.itemId);
  return item ? textOf(item.name) : "Schadstelle entfernt";
}
