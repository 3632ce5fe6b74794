import type { ScenarioItem } from "../library/records";
import { useAppState, useStore } from "../state/useAppState";
import { giveFromElement } from "./giveOrder";
import { selectDamageSites } from "./incidentAssignments";
import { selectNodeIndex, textOf } from "./lookups";
import { NodeOptions } from "./NodeOptions";

/** The element drawer's section "Als Befehl zuweisen" of a measure on the map. */
export function OrderForm({ item, placementId }: { item: ScenarioItem; placementId: string }) {
  const store = useStore();
  const index = useAppState(selectNodeIndex);
  const assigneeId = useAppState((s) => s.formAssigneeId);
  const targetId = useAppState((s) => s.formTargetId);
  const text = useAppState((s) => s.formText);
  const sites = useAppState(selectDamageSites);
  return (
    <section className="command-assignment">
      <h3>Als Befehl zuweisen</h3>
      <label>
        <span>Einheit / Trupp / Funktion</span>
        <select value={assigneeId} onChange={(event) => store.set({ formAssigneeId: event.target.value })}>
          <option value="">Verantwortlichen wählen …</option>
          <NodeOptions nodes={index.flat} />
        </select>
      </label>
      <label>
        <span>Zugeordnete Schadstelle</span>
        <select value={targetId} onChange={(event) => store.set({ formTargetId: event.target.value })}>
          <option value="">Ohne feste Schadstelle</option>
          {sites.map((site, position) => (
            <option key={position} value={site.placement.id}>
              {site.name}
            </option>
          ))}
        </select>
      </label>
      <label>
        <span>Befehl / Auftrag</span>
        <textarea placeholder={`z. B. ${textOf(item.name)} im festgelegten Gebiet`} value={text} onChange={(event) => store.set({ formText: event.target.value })} />
      </label>
      <button type="button" disabled={!assigneeId || !text.trim()} onClick={() => giveFromElement(store, item.id, placementId)}>
        ＋ Befehl zuweisen
      </button>
    </section>
  );
}
