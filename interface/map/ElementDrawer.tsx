import { DamageSiteAssignment } from "../command/DamageSiteAssignment";
import { OrderForm } from "../command/OrderForm";
import { DrawerHead } from "../frame/Dialog";
import { ElementDrawerTexts } from "../library/ElementDrawerTexts";
import { isRecord } from "../state/guards";
import { useAppState, useStore } from "../state/useAppState";
import { textOf } from "./drawable";
import { itemById, removePlacement } from "./elementOperations";
import { noPopup } from "./values";

function ElementDrawerBody({ placementId }: { placementId: string }) {
  const store = useStore();
  const placement = useAppState((s) => s.scenarioPlacements.find((entry) => isRecord(entry) && entry.id === placementId));
  const items = useAppState((s) => s.scenarioItems);
  const item = placement && typeof placement.itemId === "string" ? itemById(items, placement.itemId) : undefined;
  // A placement or item gone meanwhile (a journal entry shown, the library changed): nothing to draw.
  if (!item) return null;
  return (
    <aside className="unit-drawer scenario-info-drawer">
      <DrawerHead kicker={`${textOf(item.category)} auf Lagekarte`} title={textOf(item.name)} onClose={() => store.set({ popup: noPopup })} />
      <ElementDrawerTexts item={item} />
      {item.category === "Schaden" && <DamageSiteAssignment placementId={placementId} />}
      {item.category === "Maßnahme" && <OrderForm item={item} placementId={placementId} />}
      <section>
        <button type="button" className="remove-marker-button" onClick={() => store.set((s) => removePlacement(s, placementId))}>
          × Von Karte entfernen
        </button>
      </section>
    </aside>
  );
}

/** The right-hand drawer of one element, while the popup names it and both it and its item exist. */
export function ElementDrawer() {
  const popup = useAppState((s) => s.popup);
  return popup.type === "scenario" ? <ElementDrawerBody placementId={popup.placementId} /> : null;
}
