import { memo } from "react";
import { isList, isRecord } from "../state/guards";
import { useAppState, useStore } from "../state/useAppState";
import { textOf } from "./fields";
import { newStation, toggleStationActive } from "./poolOperations";
import type { Station } from "./records";

function vehicleCount(station: Station): number {
  return isList(station.vehicles) ? station.vehicles.length : 0;
}

/** One station of the list; drawn again only when its own record or its marks change. */
const PoolEntry = memo(function PoolEntry({ station, selected, active }: { station: Station; selected: boolean; active: boolean }) {
  const store = useStore();
  return (
    <div className={selected ? "watch-pool-entry selected" : "watch-pool-entry"}>
      <label title="In Brevolan übernehmen">
        <input type="checkbox" checked={active} onChange={() => store.set((s) => toggleStationActive(s, station.id))} />
      </label>
      <button type="button" onClick={() => store.set({ structureEditorStationId: station.id })}>
        <strong>{textOf(station.name) || "Unbenannte Wache"}</strong>
        <span>{textOf(station.organization) || "Keine Organisation"}</span>
        <small>{vehicleCount(station)} Fahrzeuge</small>
      </button>
    </div>
  );
});

/** The list of all stations with their ticks for taking them into the situation. */
export function WatchPoolColumn() {
  const store = useStore();
  const pool = useAppState((s) => s.watchPool);
  const active = useAppState((s) => s.activeWatchIds);
  const chosen = useAppState((s) => s.structureEditorStationId);
  const addStation = () => store.set((s) => newStation(s));
  return (
    <aside className="watch-pool">
      <div className="watch-pool-title">
        <div>
          <span>Wachen-Pool</span>
          <strong>{pool.length} Wachen</strong>
        </div>
        <button type="button" className="square-button" title="Neue Wache anlegen" onClick={addStation}>
          ＋
        </button>
      </div>
      <p className="watch-pool-help">Haken setzen, um eine Wache in die Brevolan zu übernehmen.</p>
      <div className="watch-pool-list">
        {pool.map((station, index) =>
          isRecord(station) ? <PoolEntry key={index} station={station} selected={station.id === chosen} active={active.includes(station.id)} /> : null,
        )}
      </div>
      <button type="button" className="dashed-button" onClick={addStation}>
        ＋ Neue Wache anlegen
      </button>
    </aside>
  );
}
