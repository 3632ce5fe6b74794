import { selectSelectedNodeInfo } from "../state/derived";
import type { TreeKind } from "../state/tree";
import { useAppStateBehindManager } from "../state/useSettledAppState";
import { StatusSelect } from "../command/StatusSelect";

const kindWords: Partial<Record<TreeKind, string>> = { verband: "Einheit", fahrzeug: "Fahrzeug", trupp: "Trupp" };

/** The right panel's card of the selected node. */
export function SelectionCard() {
  const info = useAppStateBehindManager(selectSelectedNodeInfo);
  const node = info?.node;
  return (
    <section className="info-card selection-card">
      <div className="card-title">
        <span>Auswahl</span>
        <i className="status-dot" />
      </div>
      <h3>{node?.label ?? ""}</h3>
      <dl>
        <div>
          <dt>Typ</dt>
          <dd>{(node && kindWords[node.kind]) ?? "Personal"}</dd>
        </div>
        <div>
          <dt>Übergeordnet</dt>
          <dd>{info?.parent ?? ""}</dd>
        </div>
        <div>
          <dt>Status</dt>
          <dd>{node?.kind === "fahrzeug" ? <StatusSelect vehicleId={node.id} label={node.label} /> : "Verfügbar"}</dd>
        </div>
      </dl>
    </section>
  );
}
