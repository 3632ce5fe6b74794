// Stand-ins for the pieces of incident command inside the map's drawers, until incident
// command's own come in their place. They keep to what the drawers rely on: the section
// of a unit, the status select, the orders list and the places of the two forms.
import type { Command, Section, VehicleStatus } from "../command/records";
import { radioStatuses } from "../command/radioStatuses";
import type { ScenarioItem } from "../library/records";
import type { AppState } from "../state/appState";
import { isRecord } from "../state/guards";
import type { TreeNode } from "../state/tree";
import { useAppState, useStore, type AppStore } from "../state/useAppState";
import { noPopup } from "./values";

export function sectionOf(state: Pick<AppState, "sections" | "assignments">, nodeId: string): Section | undefined {
  const sectionId = isRecord(state.assignments) ? state.assignments[nodeId] : undefined;
  if (sectionId === undefined) return undefined;
  return state.sections.find((section) => isRecord(section) && section.id === sectionId);
}

export function StatusSelect({ node }: { node: TreeNode }) {
  const store = useStore();
  const status = useAppState((s) => (isRecord(s.vehicleStatuses) ? s.vehicleStatuses[node.id] : undefined) ?? 1);
  return (
    <select
      aria-label={`Status ${node.label}`}
      value={status}
      onChange={(event) => {
        const code = Number(event.target.value) as VehicleStatus;
        store.set((s) => ({ vehicleStatuses: { ...s.vehicleStatuses, [node.id]: code } }));
      }}
    >
      {radioStatuses.map((entry) => (
        <option key={entry.code} value={entry.code}>{`Status ${entry.code} – ${entry.text}`}</option>
      ))}
    </select>
  );
}

/** The orders of one unit, or nothing when it has none (the drawer then shows its own note). */
export function OrdersList({ unitId }: { unitId: string }) {
  const store = useStore();
  const commands = useAppState((s) => s.commands);
  const items = useAppState((s) => s.scenarioItems);
  const own = commands.filter((command): command is Command => isRecord(command) && command.assigneeId === unitId);
  if (own.length === 0) return null;
  const setCommands = (change: (list: Command[]) => Command[]) => store.set((s) => ({ commands: change(s.commands) }));
  return own.map((command) => (
    <div key={command.id} className={command.completed ? "drawer-command-row completed" : "drawer-command-row"}>
      <label className="drawer-command">
        <input
          type="checkbox"
          checked={command.completed}
          onChange={(event) => setCommands((list) => list.map((entry) => (entry === command ? { ...entry, completed: event.target.checked } : entry)))}
        />
        <span>
          <strong>{command.text}</strong>
          <small>{(items.find((item) => isRecord(item) && item.id === command.measureId) as ScenarioItem | undefined)?.name ?? "Taktischer Befehl"}</small>
        </span>
      </label>
      <button type="button" title="Befehl löschen" onClick={() => setCommands((list) => list.filter((entry) => entry !== command))}>
        ×
      </button>
    </div>
  ));
}

export function DamageSiteAssignment() {
  return (
    <section>
      <h3>Platzhalter 1 · Schadstelle</h3>
    </section>
  );
}

export function OrderForm() {
  return (
    <section className="command-assignment">
      <h3>Als Befehl zuweisen</h3>
    </section>
  );
}

/** A click on an element marker presets the order form's text; the form's values are incident command's. */
export function presetOrderText(_store: AppStore, _item: ScenarioItem): void {}

/** "Befehl zuweisen": the command editor is incident command's; here only the drawer closes. */
export function openCommandEditor(store: AppStore, _unitId: string): void {
  store.set({ popup: noPopup });
}

/** "↻ Neu zuweisen": the reassign dialog is incident command's; here only the drawer closes. */
export function openReassignDialog(store: AppStore, _unitId: string): void {
  store.set({ popup: noPopup });
}
