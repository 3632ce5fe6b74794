import type { ReactNode } from "react";
import { sectionOf, openReassign } from "../command/sections";
import { StatusSelect } from "../command/StatusSelect";
import { CommandOpenButton, UnitOrders } from "../command/UnitOrders";
import { DrawerHead } from "../frame/Dialog";
import { selectStructureTree } from "../state/derived";
import { findNode } from "../state/tree";
import { useAppState, useStore } from "../state/useAppState";
import { textOf } from "./drawable";
import { highlightDescendants } from "./highlight";
import { armToMove } from "./markerOperations";
import { removeUnit } from "./removeUnit";
import { noPopup } from "./values";

function Row({ term, children }: { term: string; children: ReactNode }) {
  return (
    <div>
      <dt>{term}</dt>
      <dd>{children}</dd>
    </div>
  );
}

function DrawerListButton({ text, className, onClick }: { text: string; className?: string; onClick?: () => void }) {
  return (
    <button type="button" className={className ? `drawer-list ${className}` : "drawer-list"} onClick={onClick}>
      {text}
      <span>›</span>
    </button>
  );
}

function UnitDrawerBody({ unitId }: { unitId: string }) {
  const store = useStore();
  const tree = useAppState(selectStructureTree);
  const positionText = useAppState((s) => s.positionText);
  const sections = useAppState((s) => s.sections);
  const assignments = useAppState((s) => s.assignments);
  const found = findNode(tree, unitId);
  const node = found?.node;
  const section = sectionOf({ sections, assignments }, unitId);
  return (
    <aside className="unit-drawer" onContextMenu={(event) => event.preventDefault()}>
      <DrawerHead kicker="Einheit auf Lagekarte" title={node?.label ?? ""} onClose={() => store.set({ popup: noPopup })} />
      <section>
        <h3>Informationen</h3>
        <dl>
          <Row term="Typ">{node?.kind ?? ""}</Row>
          <Row term="Übergeordnet">{found?.parent ?? ""}</Row>
          <Row term="Status">{node?.kind === "fahrzeug" ? <StatusSelect vehicleId={node.id} label={node.label} /> : "Verfügbar"}</Row>
          <Row term="Position">{textOf(positionText)}</Row>
          <Row term="Einsatzabschnitt">{section ? textOf(section.name) : "Nicht zugewiesen"}</Row>
        </dl>
        <button type="button" className="reassign-button" onClick={() => store.set(armToMove(unitId))}>
          ⌖ Symbol verschieben
        </button>
        <button type="button" className="reassign-button" onClick={() => store.set(openReassign(unitId))}>
          ↻ Neu zuweisen
        </button>
        <button type="button" className="reassign-button" onClick={() => highlightDescendants(store, unitId)}>
          ⌖ Zugeordnet finden (7 Sek.)
        </button>
        <button type="button" className="remove-marker-button" onClick={() => removeUnit(store, unitId)}>
          × Von Karte entfernen
        </button>
      </section>
      <UnitOrders unitId={unitId} />
      <section>
        <h3>Platzhalter</h3>
        <CommandOpenButton unitId={unitId} />
        <DrawerListButton text="Platzhalter 2 " />
        <DrawerListButton text="Platzhalter 3 " />
      </section>
    </aside>
  );
}

/** The right-hand drawer of one unit, while the popup names it. */
export function UnitDrawer() {
  const popup = useAppState((s) => s.popup);
  return popup.type === "marker" ? <UnitDrawerBody unitId={popup.markerId} /> : null;
}
