import type { TreeKind } from "../state/tree";
import { useAppState, useStore } from "../state/useAppState";
import { setIncidentAssignment } from "./incidentAssignments";
import { entryOf, labelIn, selectMarkerIds, selectNodeIndex } from "./lookups";

const kindWords: Partial<Record<TreeKind, string>> = { fahrzeug: "Fahrzeug", trupp: "Trupp" };

/** The element drawer's section of a damage site: which units on the map work there. */
export function DamageSiteAssignment({ placementId }: { placementId: string }) {
  const store = useStore();
  const open = useAppState((s) => s.damageListOpen);
  const markerIds = useAppState(selectMarkerIds);
  const index = useAppState(selectNodeIndex);
  const assignments = useAppState((s) => s.incidentAssignments);
  return (
    <section>
      <h3>Platzhalter 1 · Schadstelle</h3>
      <button type="button" className="drawer-list" onClick={() => store.set((s) => ({ damageListOpen: !s.damageListOpen }))}>
        Einheiten zuweisen <span>{open ? "⌄" : "›"}</span>
      </button>
      {open && (
        <div className="damage-unit-assignment">
          {markerIds.length === 0 ? (
            <p className="empty-note">Keine Einheiten auf der Karte.</p>
          ) : (
            markerIds.map((unitId, position) => {
              const assigned = entryOf(assignments, unitId) === placementId;
              const kind = index.byId.get(unitId)?.node.kind ?? "person";
              return (
                <label key={position} className={assigned ? "assigned" : undefined}>
                  <input type="checkbox" checked={assigned} onChange={(event) => store.set((s) => setIncidentAssignment(s, unitId, event.target.checked ? placementId : ""))} />
                  <span>
                    <b>{labelIn(index, unitId)}</b>
                    <small>{kindWords[kind] ?? "Einheit / Funktion"}</small>
                  </span>
                </label>
              );
            })
          )}
        </div>
      )}
    </section>
  );
}
