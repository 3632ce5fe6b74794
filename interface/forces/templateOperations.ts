import type { AppState } from "../state/appState";
import { crewStructure } from "./crewStructure";
import { changeVehicle } from "./poolOperations";
import { vehicleTemplates, type VehicleTemplate } from "./vehicleTemplates";

export const templateCategories = ["Alle", "Feuerwehr", "Rettungsdienst", "Wasserrettung", "Bergrettung"] as const;

export function categoryOf(template: VehicleTemplate): string {
  return template.category ?? "Feuerwehr";
}

/** Templates of the category ("Alle" for every one) whose type, norm or equipment holds the search text. */
export function filterTemplates(search: string, category: string): VehicleTemplate[] {
  const needle = search.toLowerCase();
  return vehicleTemplates.filter(
    (template) =>
      (category === "Alle" || categoryOf(template) === category) &&
      `${template.type} ${template.norm} ${template.equipment}`.toLowerCase().includes(needle),
  );
}

/** The card's small line: crew strength and the first two equipment lines. */
export function templateSummary(template: VehicleTemplate): string {
  return `Besatzung ${template.crew} · ${template.equipment.split("\n").slice(0, 2).join(" · ")}`;
}

/** Overwrites the vehicle's type, crew, equipment and crew nodes from the template; id, call sign and sign stay. */
export function applyTemplate(state: Pick<AppState, "watchPool">, stationId: string, vehicleId: string, key: string): Partial<AppState> {
  const template = vehicleTemplates.find((entry) => entry.key === key);
  if (!template) return {};
  const crew = crewStructure(template.structure);
  // The one template whose section is led by a group leader.
  if (key === "tsf-w" && crew[0]) crew[0] = { ...crew[0], name: "Gruppenführer" };
  return {
    ...changeVehicle(state, stationId, vehicleId, (vehicle) => ({
      ...vehicle,
      type: template.type,
      crew: template.crew,
      equipment: `${template.norm}\n${template.equipment}`,
      structure: crew,
    })),
    structureMessage: `Vorlage ${template.type} (${template.norm}) angewendet. Alle Angaben bleiben bearbeitbar.`,
  };
}

/** The picker's "Übernehmen": applies the template to the picker's vehicle and closes the picker. */
export function chooseTemplate(state: Pick<AppState, "watchPool" | "templateTarget">, key: string): Partial<AppState> {
  const target = state.templateTarget;
  if (!target?.vehicleId) return {};
  return { ...applyTemplate(state, target.watchId, target.vehicleId, key), templateTarget: null };
}
