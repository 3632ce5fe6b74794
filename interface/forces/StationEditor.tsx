import { memo, startTransition, useEffect, useState } from "react";
import { FieldGroup } from "../frame/FieldGroup";
import { recordsOf } from "../state/guards";
import { useAppState, useStore } from "../state/useAppState";
import { TextField } from "./fields";
import { editorStation } from "./managerOperations";
import { addVehicle, newStation, removeStation, setStationField, type StationField } from "./poolOperations";
import type { Station, Vehicle } from "./records";
import { openSignDialog } from "./signOperations";
import { SignPreview } from "./SignPreview";
import { VehicleEditor } from "./VehicleEditor";

const stationTypes = ["Feuerwehr", "Rettungswache", "Wasserrettungsstation", "Bergrettungswache", "Katastrophenschutz"];

function StationDetails({ station }: { station: Station }) {
  const store = useStore();
  const setField = (field: StationField) => (text: string) => store.set((s) => setStationField(s, station.id, field, text));
  return (
    <section className="watch-details">
      <div className="editor-heading">
        <span className="level-tag">Ebene 1</span>
        <h3>Wache</h3>
        <SignPreview record={station} />
        <button type="button" onClick={() => store.set(openSignDialog({ watchId: station.id }))}>
          ▭ Taktisches Zeichen
        </button>
        <button type="button" className="danger-button" onClick={() => store.set((s) => removeStation(s, station.id))}>
          Wache löschen
        </button>
      </div>
      <FieldGroup className="station-fields">
        <TextField label="Name der Wache" value={station.name} onText={setField("name")} />
        <label className="field">
          <span>Wachentyp</span>
          {/* Always shows its prompt: choosing a type only writes it into the organisation. */}
          <select value="" onChange={(event) => event.target.value && setField("organization")(event.target.value)}>
            <option value="">Auswählen …</option>
            {stationTypes.map((type) => (
              <option key={type} value={type}>
                {type}
              </option>
            ))}
          </select>
        </label>
        <TextField label="Organisation" value={station.organization} placeholder="z. B. Freiwillige Feuerwehr" onText={setField("organization")} />
        <TextField label="Adresse" value={station.address} placeholder="Straße, PLZ Ort" onText={setField("address")} />
      </FieldGroup>
    </section>
  );
}

/** Drawn again only when the station's vehicles are replaced, not for each key typed into the station's own fields. */
const StationVehicles = memo(function StationVehicles({ stationId, vehicles }: { stationId: string; vehicles: Station["vehicles"] }) {
  const store = useStore();
  const all = recordsOf<Vehicle>(vehicles);
  // The first vehicles fill the editor at once; the rest of a long list follows in the
  // background. Shown editors always get the current records, so typing is never undone.
  const [limit, setLimit] = useState(3);
  useEffect(() => {
    if (limit < all.length) startTransition(() => setLimit(Infinity));
  }, [limit, all.length]);
  const shown = all.slice(0, limit);
  return (
    <section className="vehicles-section">
      <div className="editor-heading">
        <span className="level-tag">Ebene 2</span>
        <h3>Fahrzeuge</h3>
        <button type="button" onClick={() => store.set((s) => addVehicle(s, stationId))}>
          ＋ Fahrzeug
        </button>
      </div>
      {all.length === 0 ? (
        <p className="empty-note">Noch kein Fahrzeug angelegt.</p>
      ) : (
        shown.map((vehicle, index) => <VehicleEditor key={`${index}:${vehicle.id}`} stationId={stationId} vehicle={vehicle} position={index + 1} />)
      )}
    </section>
  );
});

/** The editor of the chosen station with its vehicles and crews, or the invitation to create one. */
export function StationEditor() {
  const store = useStore();
  const station = useAppState(editorStation);
  return (
    <div className="structure-editor">
      {station ? (
        <>
          <StationDetails station={station} />
          <StationVehicles key={station.id} stationId={station.id} vehicles={station.vehicles} />
        </>
      ) : (
        <div className="editor-empty">
          <p>Noch keine Wache vorhanden</p>
          <button type="button" className="primary" onClick={() => store.set((s) => newStation(s))}>
            Erste Wache anlegen
          </button>
        </div>
      )}
    </div>
  );
}
