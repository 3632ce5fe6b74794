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

/** The nine radio statuses of one vehicle; a stored code outside them shows the first option. */
export function StatusSelect({ vehicleId, label, short }: StatusSelectProps) {
  const store = useStore();
  const code = useAppState((s) => statusCodeOf(s.vehicleStatuses, vehicleId));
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

/** The row "Status" of the selection card and the unit drawer: the select for a vehicle, else "Verfügbar". */
export function NodeStatus({ node }: { node: TreeNode | undefined }) {
  return node?.kind === "fahrzeug" ? <StatusSelect vehicleId={node.id} label={node.label} /> : <>Verfügbar</>;
}
