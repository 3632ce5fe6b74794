import { recordsOf } from "../state/guards";
import { useAppStateBehindManager } from "../state/useSettledAppState";
import { useAppState, useStore } from "../state/useAppState";
import { commandLine, completedCount } from "./commandTexts";
import { openEditorForDefault, trackerNoUnit } from "./giveOrder";
import { selectNodeIndex } from "./lookups";
import { OrderRow } from "./OrderRow";
import type { Command } from "./records";

/** The card "Befehle & Aufträge": every order, oldest first, with how many are done. */
export function CommandTracker() {
  const store = useStore();
  const commands = useAppState((s) => s.commands);
  const index = useAppStateBehindManager(selectNodeIndex);
  const placements = useAppState((s) => s.scenarioPlacements);
  const items = useAppState((s) => s.scenarioItems);
  return (
    <section className="info-card command-tracker-card">
      <div className="card-title">
        <span>Befehle & Aufträge</span>
        <b>{completedCount(commands)}</b>
      </div>
      {commands.length === 0 ? (
        <p className="empty-text">Noch keine Maßnahme als Befehl zugewiesen.</p>
      ) : (
        <div className="command-list">
          {recordsOf<Command>(commands).map((command, position) => (
            <OrderRow key={position} command={command} rowClass="command-row" line={commandLine(command, index, placements, items)} />
          ))}
        </div>
      )}
      <button type="button" className="command-add-main" onClick={() => openEditorForDefault(store, trackerNoUnit)}>
        ＋ Neuen Befehl zuweisen
      </button>
    </section>
  );
}
