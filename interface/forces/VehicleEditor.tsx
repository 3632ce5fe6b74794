import { memo } from "react";
import { FieldGroup } from "../frame/FieldGroup";
import { recordsOf } from "../state/guards";
import { useStore } from "../state/useAppState";
import { CrewCard } from "./CrewEditor";
import { openEquipmentPicker } from "./equipmentOperations";
import { TextField, textOf } from "./fields";
import { addLevel3Node, removeVehicle, setVehicleField, type VehicleField } from "./poolOperations";
import type { Level3Node, Vehicle } from "./records";
import { openSignDialog } from "./signOperations";
import { SignPreview } from "./SignPreview";

interface VehicleEditorProps {
  stationId: string;
  vehicle: Vehicle;
  /** Counted from 1, for the heading of a vehicle without a call sign. */
  position: number;
}

function VehicleEditorView({ stationId, vehicle, position }: VehicleEditorProps) {
  const store = useStore();
  const path = { watchId: stationId, vehicleId: vehicle.id };
  const setField = (field: VehicleField) => (text: string) => store.set((s) => setVehicleField(s, stationId, vehicle.id, field, text));
  return (
    <article className="vehicle-editor">
      <div className="vehicle-head">
        <SignPreview record={vehicle} />
        <strong>{textOf(vehicle.callSign) || `Fahrzeug ${position}`}</strong>
        <div className="vehicle-head-actions">
          <button type="button" onClick={() => store.set(openSignDialog(path))}>
            ▭ Taktisches Zeichen
          </button>
          <button type="button" className="remove-button" title="Fahrzeug entfernen" onClick={() => store.set((s) => removeVehicle(s, stationId, vehicle.id))}>
            ×
          </button>
        </div>
      </div>
      <div className="template-row">
        <span>Fahrzeugvorlage</span>
        <button type="button" onClick={() => store.set({ templateTarget: path, templateSearch: "" })}>
          ⌕ Vorlage suchen und auswählen
        </button>
        <p>Füllt Typ, Besatzung, wichtige Beladung sowie die Ebenen 3 und 4 automatisch. Bestehende Angaben dieses Fahrzeugs werden dabei ersetzt.</p>
      </div>
      <FieldGroup className="vehicle-fields">
        <TextField label="Funkrufname" value={vehicle.callSign} onText={setField("callSign")} />
        <TextField label="Fahrzeugtyp" value={vehicle.type} onText={setField("type")} />
        <TextField label="Besatzung" value={vehicle.crew} placeholder="z. B. 1/8" onText={setField("crew")} />
        <div className="equipment-field">
          <TextField label="Beladung" value={vehicle.equipment} placeholder="Beladung oder Verweis auf Beladungsliste" multiline onText={setField("equipment")} />
          <button type="button" onClick={() => store.set(openEquipmentPicker(path))}>
            ＋ Beladung auswählen
          </button>
        </div>
      </FieldGroup>
      <div className="level3-block">
        <div className="level-bar">
          <span>Ebene 3 · Funktionen und Trupps</span>
          <button type="button" onClick={() => store.set((s) => addLevel3Node(s, stationId, vehicle.id))}>
            ＋ Eintrag
          </button>
        </div>
        {recordsOf<Level3Node>(vehicle.structure).map((node, index) => (
          <CrewCard key={`${index}:${node.id}`} stationId={stationId} vehicleId={vehicle.id} node={node} />
        ))}
      </div>
    </article>
  );
}

/** One vehicle's editor; it draws again only when its own record is replaced. */
export const VehicleEditor = memo(VehicleEditorView);
