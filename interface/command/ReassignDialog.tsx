import { Dialog, ModalFooter } from "../frame/Dialog";
import { useAppState, useStore } from "../state/useAppState";
import { labelIn, selectNodeIndex } from "./lookups";
import { SectionSelect } from "./SectionSelect";

function ReassignBox({ nodeId }: { nodeId: string }) {
  const store = useStore();
  const index = useAppState(selectNodeIndex);
  const close = () => store.set({ reassignTargetId: null });
  return (
    <Dialog className="assign-modal" kicker="Einheit" title="Neu zuweisen" onClose={close} footer={<ModalFooter text="" buttonText="Zuweisung übernehmen" onClose={close} />}>
      <div className="assign-content">
        <strong>{labelIn(index, nodeId)}</strong>
        <p>Wähle den neuen Einsatzabschnitt für dieses Symbol.</p>
        <label>
          <span>Einsatzabschnitt</span>
          <SectionSelect nodeId={nodeId} />
        </label>
      </div>
    </Dialog>
  );
}

/** The dialog "Neu zuweisen": the section of one unit, shown while it has a unit. */
export function ReassignDialog() {
  const nodeId = useAppState((s) => s.reassignTargetId);
  return nodeId === null ? null : <ReassignBox nodeId={nodeId} />;
}
