import type { TreeNode } from "../state/tree";
import { useAppState, useStore } from "../state/useAppState";
import { radioStatuses } from "./radioStatuses";
import type { VehicleStatus } from "./records";
import { setVehicleStatus, statusCodeOf } from "./vehicleStatus";

interface StatusSelectProps {
  vehicleId: string;
  label: string;
  /** The KMZ table's variant: its own name and options without "Status ". */
  short?: boolean;
}

/** The select of a given code; a code outside 1 to 9 shows the first option. */
export function StatusChoice({ vehicleId, label, short, code }: StatusSelectProps & { code: unknown }) {
  const store = useStore();
  const prefix = short ? "" : "Status ";
  return (
    <select
      aria-label={`${short ? "KMZ Status " : "Status "}${label}`}
      value={String(code)}
      onChange={(event) => store.set((s) => setVehicleStatus(s, vehicleId, Number(event.target.value) as VehicleStatus))}
    >
      {radioStatuses.map((status) => (
        <option key={status.code} value={status.code}>{`${prefix}${status.code} – ${status.text}`}</option>
      ))}
    </select>
  );
}

/** The nine radio statuses of one vehicle, showing its stored code. */
export function StatusSelect(props: StatusSelectProps) {
  const code = useAppState((s) => statusCodeOf(s.vehicleStatuses, props.vehicleId));
  return <StatusChoice {...props} code={code} />;
}

/** The row "Status" of the selection card and the unit drawer: the select for a vehicle, else "Verfügbar". */
export function NodeStatus({ node }: { node: TreeNode | undefined }) {
  return node?.kind === "fahrzeug" ? <StatusSelect vehicleId={node.id} label={node.label} /> : <>Verfügbar</>;
}
