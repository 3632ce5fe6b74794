import { isRecord } from "../state/guards";
import type { NodeIndex } from "../state/nodeIndex";
import { itemOf, placementOf, textOf } from "./lookups";
import type { Command } from "./records";

// What the command tracker and the unit drawer write about an order. The
// references of an order are never repaired; each part falls back on its own.

/** Recipient, then " · Ziel: " and the targeted damage site, then " · " and the measure. */
export function commandLine(command: Command, index: NodeIndex, placements: unknown, items: unknown): string {
  let line = index.byId.get(command.assigneeId)?.node.label ?? "Unbekannte Einheit";
  const site = itemOf(items, placementOf(placements, command.targetPlacementId)?.itemId);
  if (site) line += ` · Ziel: ${textOf(site.name)}`;
  const measure = textOf(itemOf(items, command.measureId)?.name);
  if (measure) line += ` · ${measure}`;
  return line;
}

/** The measure line of the unit drawer's order rows. */
export function measureText(command: Command, items: unknown): string {
  const measure = itemOf(items, command.measureId);
  return measure ? textOf(measure.name) : "Taktischer Befehl";
}

/** Done orders "/" all orders, e.g. "2/5"; an order without `completed` counts as open. */
export function completedCount(commands: readonly unknown[]): string {
  return `${commands.filter((command) => isRecord(command) && command.completed === true).length}/${commands.length}`;
}
