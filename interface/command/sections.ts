import type { AppState } from "../state/appState";
import { isRecord, recordsOf } from "../state/guards";
import type { TreeNode } from "../state/tree";
import { entryOf } from "./lookups";
import type { Section, SectionAssignments } from "./records";
import { sectionColorCycle } from "./sectionColorCycle";

// Operational sections and the assignment of nodes to them. Sections are
// never removed; nothing checks the ids in `assignments`.

/** "ea-" and the milliseconds, or the next free number after them when that id is taken. */
function freeSectionId(sections: readonly unknown[], now: number): string {
  const taken = new Set(recordsOf<Section>(sections).map((section) => section.id));
  let number = now;
  while (taken.has(`ea-${number}`)) number += 1;
  return `ea-${number}`;
}

export function addSection(state: Pick<AppState, "sections">, now: number = Date.now()): Partial<AppState> {
  const count = state.sections.length;
  const section: Section = { id: freeSectionId(state.sections, now), name: `Einsatzabschnitt ${count + 1}`, color: sectionColorCycle[count % 4] };
  return { sections: [...state.sections, section] };
}

function changeSection(state: Pick<AppState, "sections">, id: string, change: Partial<Section>): Partial<AppState> {
  return { sections: state.sections.map((section) => (isRecord(section) && section.id === id ? { ...section, ...change } : section)) };
}

export const renameSection = (state: Pick<AppState, "sections">, id: string, name: string) => changeSection(state, id, { name });
export const setSectionColor = (state: Pick<AppState, "sections">, id: string, color: string) => changeSection(state, id, { color });

/** Sets the node's section, or removes its entry for the empty text. */
export function setSectionAssignment(state: Pick<AppState, "assignments">, nodeId: string, sectionId: string): Partial<AppState> {
  const assignments: SectionAssignments = isRecord(state.assignments) ? { ...state.assignments } : {};
  if (sectionId) assignments[nodeId] = sectionId;
  else delete assignments[nodeId];
  return { assignments };
}

/** The section the node is assigned to, if its entry names one. */
export function sectionOf(state: Pick<AppState, "sections" | "assignments">, nodeId: string): Section | undefined {
  const sectionId = entryOf(state.assignments, nodeId);
  return sectionId === undefined ? undefined : recordsOf<Section>(state.sections).find((section) => section.id === sectionId);
}

/** The node's entry as a select shows it: the section id, or "" for none. */
export function assignedSectionId(assignments: unknown, nodeId: string): string {
  const entry = entryOf(assignments, nodeId);
  return typeof entry === "string" ? entry : "";
}

/** How many entries name the section, whether their nodes are placed or in the tree at all. */
export function assignedCount(assignments: unknown, sectionId: string): number {
  return isRecord(assignments) ? Object.values(assignments).filter((entry) => entry === sectionId).length : 0;
}

/** The nodes the sections drawer lists: vehicles and personnel, without stations and squads. */
export function assignableUnits(flat: readonly TreeNode[]): TreeNode[] {
  return flat.filter((node) => node.kind === "fahrzeug" || node.kind === "person");
}

/** The unit drawer's "↻ Neu zuweisen": the reassign dialog for the unit, the drawer closed. */
export function openReassign(nodeId: string): Partial<AppState> {
  return { reassignTargetId: nodeId, popup: { type: "none" } };
}
