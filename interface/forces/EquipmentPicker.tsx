import { Dialog } from "../frame/Dialog";
import { useAppState, useStore } from "../state/useAppState";
import {
  canCreateSet,
  createEquipmentSet,
  filterSets,
  insertEquipmentItems,
  insertEquipmentSet,
  lineCount,
  shownLines,
  toggleExpandedSet,
  toggleTickedItem,
} from "./equipmentOperations";
import type { EquipmentSet } from "./records";

function SetCard({ set, expanded, ticked }: { set: EquipmentSet; expanded: boolean; ticked: readonly string[] }) {
  const store = useStore();
  return (
    <div className="equipment-set">
      <div className="equipment-set-head">
        <button type="button" className="equipment-expand" aria-label={`${set.name} ${expanded ? "einklappen" : "ausklappen"}`} onClick={() => store.set((s) => toggleExpandedSet(s, set.id))}>
          {expanded ? "⌄" : "›"}
        </button>
        <div>
          <strong>{set.name}</strong>
          <small>
            {set.category} · {lineCount(set)} Einträge
          </small>
        </div>
        <button type="button" onClick={() => store.set((s) => insertEquipmentSet(s, set))}>
          Komplett
        </button>
      </div>
      {expanded && (
        <ul className="equipment-items">
          {shownLines(set).map((line, index) => (
            <li key={index}>
              <label>
                <input type="checkbox" checked={ticked.includes(line)} onChange={() => store.set((s) => toggleTickedItem(s, line))} />
                {line}
              </label>
              <button type="button" title={`${line} einzeln einfügen`} onClick={() => store.set((s) => insertEquipmentItems(s, [line], false))}>
                ＋
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

/** The equipment library: whole sets, single lines or ticked lines for one vehicle, and own sets. */
export function EquipmentPicker() {
  const store = useStore();
  const sets = useAppState((s) => s.equipmentSets);
  const search = useAppState((s) => s.equipmentSearch);
  const expandedId = useAppState((s) => s.equipmentExpandedSetId);
  const ticked = useAppState((s) => s.equipmentTicked);
  const name = useAppState((s) => s.ownSetName);
  const items = useAppState((s) => s.ownSetItems);
  return (
    <Dialog className="equipment-modal" kicker="Beladungsbibliothek" title="Beladung auswählen" onClose={() => store.set({ equipmentTarget: null })}>
      <div className="equipment-body">
        <div className="equipment-library">
          <h3>Vorhandene Beladungssätze</h3>
          <p>Komplette Sätze und einzelne Zusatzfähigkeiten lassen sich beliebig kombinieren.</p>
          <input
            type="search"
            className="catalog-search"
            placeholder="Beladung oder Fähigkeit suchen …"
            value={search}
            onChange={(event) => store.set({ equipmentSearch: event.target.value })}
          />
          {filterSets(sets, search).map((set, index) => (
            <SetCard key={`${index}:${set.id}`} set={set} expanded={set.id === expandedId} ticked={ticked} />
          ))}
          {ticked.length > 0 && (
            <div className="equipment-selection-bar">
              <span>{ticked.length} ausgewählt</span>
              <button type="button" onClick={() => store.set((s) => insertEquipmentItems(s, s.equipmentTicked))}>
                Auswahl einfügen
              </button>
            </div>
          )}
        </div>
        <div className="equipment-create">
          <h3>Eigene Beladung anlegen</h3>
          <label className="field">
            <span>Name</span>
            <input type="text" placeholder="z. B. Waldbrand-Zusatzbeladung" value={name} onChange={(event) => store.set({ ownSetName: event.target.value })} />
          </label>
          <label className="field">
            <span>Geräte</span>
            <textarea placeholder="Ein Gerät je Zeile" value={items} onChange={(event) => store.set({ ownSetItems: event.target.value })} />
          </label>
          <button type="button" className="primary" disabled={!canCreateSet(name, items)} onClick={() => store.set(createEquipmentSet)}>
            Speichern und einfügen
          </button>
        </div>
      </div>
    </Dialog>
  );
}
