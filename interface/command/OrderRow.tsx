import { memo } from "react";
import { useStore } from "../state/useAppState";
import { textOf } from "./lookups";
import { deleteCommand, setCommandCompleted } from "./orders";
import type { Command } from "./records";

interface OrderRowProps {
  command: Command;
  /** The small line under the text. */
  line: string;
  rowClass: string;
  labelClass?: string;
}

const withDone = (name: string, done: boolean) => (done ? `${name} completed` : name);

/** One order with its tick box and "×", as the command tracker and the unit drawer list them. */
export const OrderRow = memo(function OrderRow({ command, line, rowClass, labelClass }: OrderRowProps) {
  const store = useStore();
  const done = command.completed === true;
  return (
    <div className={withDone(rowClass, done)}>
      <label className={labelClass && withDone(labelClass, done)}>
        <input type="checkbox" checked={done} onChange={(event) => store.set((s) => setCommandCompleted(s, command.id, event.target.checked))} />
        <span>
          <b>{textOf(command.text)}</b>
          <small>{line}</small>
        </span>
      </label>
      <button type="button" title="Befehl löschen" onClick={() => store.set((s) => deleteCommand(s, command.id))}>
        ×
      </button>
    </div>
  );
});
