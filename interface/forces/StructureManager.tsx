import { useRef } from "react";
import { Dialog } from "../frame/Dialog";
import { FileChooser } from "../frame/FileChooser";
import { useAppState, useStore } from "../state/useAppState";
import { EquipmentPicker } from "./EquipmentPicker";
import { acceptStructure, closeStructureManager, messageLine } from "./managerOperations";
import { StationEditor } from "./StationEditor";
import { exportStructure, importStructure, structureAccept } from "./structureFile";
import { TacticalSignDialog } from "./TacticalSignDialog";
import { TemplatePicker } from "./TemplatePicker";
import { WatchPoolColumn } from "./WatchPoolColumn";

function StructureDialog() {
  const store = useStore();
  const line = useAppState(messageLine);
  const chooser = useRef<HTMLInputElement>(null);
  const close = () => store.set(closeStructureManager);
  return (
    <Dialog
      className="structure-modal"
      backdropClassName="structure-backdrop"
      headClassName="structure-head"
      kicker="Eigenständiger Programmbereich"
      title="Strukturverwaltung"
      onClose={close}
      closeClassName="structure-close"
      headButtons={
        <>
          <FileChooser ref={chooser} accept={structureAccept} label="Strukturdatei wählen" onFile={(file) => void importStructure(store, file)} />
          <button type="button" onClick={() => chooser.current?.click()}>
            ⇧ Import
          </button>
          <button type="button" onClick={() => exportStructure(store)}>
            ⇩ Export
          </button>
        </>
      }
      footer={
        <div className="structure-footer">
          <span className="structure-message">{line}</span>
          <div>
            <button type="button" onClick={close}>
              Abbrechen
            </button>
            <button type="button" className="primary" onClick={() => store.set(acceptStructure)}>
              In Brevolan übernehmen
            </button>
          </div>
        </div>
      }
    >
      <div className="structure-workarea">
        <WatchPoolColumn />
        <StationEditor />
      </div>
    </Dialog>
  );
}

/** The structure manager while it is open, and the pickers and the sign dialog over it while they have a target. */
export function StructureManager() {
  const open = useAppState((s) => s.structureManagerOpen);
  const equipmentOpen = useAppState((s) => s.equipmentTarget !== null);
  const templateOpen = useAppState((s) => s.templateTarget !== null);
  const signOpen = useAppState((s) => s.signTarget !== null);
  return (
    <>
      {open && <StructureDialog />}
      {equipmentOpen && <EquipmentPicker />}
      {templateOpen && <TemplatePicker />}
      {signOpen && <TacticalSignDialog />}
    </>
  );
}
