import { memo, useMemo } from "react";
import { decimalText } from "../frame/decimalNumbers";
import { Dialog, ModalFooter } from "../frame/Dialog";
import { NumberField } from "../frame/NumberField";
import { selectStructureTree } from "../state/derived";
import { useAppState, useStore } from "../state/useAppState";
import { chosenCountText, setVehicleDistance, setVehicleTime, toggleKmzVehicle, vehiclesOf } from "./kmz";
import { entryOf, selectNodeIndex, textOf } from "./lookups";
import { NodeOptions } from "./NodeOptions";
import { radioStatuses } from "./radioStatuses";
import { StatusSelect } from "./StatusSelect";

const KmzRow = memo(function KmzRow({ vehicleId, label, station }: { vehicleId: string; label: string; station: string }) {
  const store = useStore();
  const distance = useAppState((s) => textOf(entryOf(s.vehicleDistances, vehicleId)));
  const time = useAppState((s) => textOf(entryOf(s.vehicleTimes, vehicleId)));
  return (
    <tr>
      <td>{station}</td>
      <td>
        <b>{label}</b>
      </td>
      <td>
        <StatusSelect vehicleId={vehicleId} label={label} short />
      </td>
      <td>
        <span className="distance-input">
          {/* Rows are kept by position: a row that comes to show another vehicle starts from that vehicle's text. */}
          <NumberField
            key={vehicleId}
            aria-label={`Entfernung ${label}`}
            placeholder="0,0"
            value={distance}
            onNumber={(value) => store.set((s) => setVehicleDistance(s, vehicleId, value === undefined ? "" : decimalText(value)))}
          />
          <span>km</span>
        </span>
      </td>
      <td>
        <input type="time" className="time-input" aria-label={`Zeit ${label}`} value={time} onChange={(event) => store.set((s) => setVehicleTime(s, vehicleId, event.target.value))} />
      </td>
    </tr>
  );
});

function KmzBox() {
  const store = useStore();
  const stations = useAppState(selectStructureTree);
  const index = useAppState(selectNodeIndex);
  const chosen = useAppState((s) => s.kmzVehicles);
  const stationId = useAppState((s) => s.kmzStationId);
  const vehicles = useMemo(() => vehiclesOf(index.flat), [index]);
  const station = index.byId.get(stationId)?.node.label ?? "Feuerwehr";
  const close = () => store.set({ kmzOpen: false });
  return (
    <Dialog className="kmz-modal" kicker="Lageübersicht" title="Kräfte · Mittel · Zeit" onClose={close} footer={<ModalFooter text={chosenCountText(chosen.length)} buttonText="Übernehmen" onClose={close} />}>
      <div className="kmz-selection">
        <label>
          <span>Feuerwehr / Einheit</span>
          <select value={stationId} onChange={(event) => store.set({ kmzStationId: event.target.value })}>
            <NodeOptions nodes={stations} />
          </select>
        </label>
        <div className="vehicle-picker">
          <span>Fahrzeuge auswählen</span>
          <div>
            {vehicles.map((vehicle, position) => {
              const ticked = chosen.includes(vehicle.id);
              return (
                <label key={position} className={ticked ? "checked" : undefined}>
                  <input type="checkbox" checked={ticked} onChange={() => store.set((s) => toggleKmzVehicle(s, vehicle.id))} />
                  {vehicle.label}
                </label>
              );
            })}
          </div>
        </div>
      </div>
      <div className="kmz-table-wrap">
        <table>
          <thead>
            <tr>
              <th>Feuerwehr</th>
              <th>Fahrzeug</th>
              <th>Status</th>
              <th>Entfernung</th>
              <th>Zeit</th>
            </tr>
          </thead>
          <tbody>
            {chosen.length === 0 ? (
              <tr>
                <td className="kmz-empty" colSpan={5}>
                  Noch kein Fahrzeug ausgewählt.
                </td>
              </tr>
            ) : (
              chosen.map((id, position) => <KmzRow key={position} vehicleId={id} label={index.byId.get(id)?.node.label ?? ""} station={station} />)
            )}
          </tbody>
        </table>
      </div>
      <div className="status-legend-row">
        {radioStatuses.map((status) => (
          <span key={status.code}>
            <i style={{ background: status.color }}>{status.code}</i>
            {status.text}
          </span>
        ))}
      </div>
    </Dialog>
  );
}

/** The dialog "Kräfte · Mittel · Zeit": the chosen vehicles with status, distance and time. */
export function KmzDialog() {
  const open = useAppState((s) => s.kmzOpen);
  return open ? <KmzBox /> : null;
}
