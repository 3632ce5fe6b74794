import { recordsOf } from "../state/guards";
import { useAppState, useStore } from "../state/useAppState";
import { measureText } from "./commandTexts";
import { openCommandEditorFromDrawer } from "./orders";
import { OrderRow } from "./OrderRow";
import type { Command } from "./records";

/** The unit drawer's section "Befehle": the orders given to exactly this unit. */
export function UnitOrders({ unitId }: { unitId: string }) {
  const commands = useAppState((s) => s.commands);
  const items = useAppState((s) => s.scenarioItems);
  const own = recordsOf<Command>(commands).filter((command) => command.assigneeId === unitId);
  return (
    <section>
      <h3>Befehle</h3>
      {own.length === 0 ? (
        <p className="empty-note">Noch keine Befehle hinterlegt.</p>
      ) : (
        own.map((command, position) => (
          <OrderRow key={position} command={command} rowClass="drawer-command-row" labelClass="drawer-command" line={measureText(command, items)} />
        ))
      )}
    </section>
  );
}

/** The unit drawer's "Befehl zuweisen ›": the command editor for this unit, the drawer closed. */
export function CommandOpenButton({ unitId }: { unitId: string }) {
  const store = useStore();
  return (
    <button type="button" className="drawer-list command-open-button" onClick={() => store.set(openCommandEditorFromDrawer(unitId))}>
      Befehl zuweisen <span>›</span>
    </button>
  );
}
