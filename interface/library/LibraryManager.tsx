import { useMemo, useRef } from "react";
import { Dialog, ModalFooter } from "../frame/Dialog";
import { FileChooser } from "../frame/FileChooser";
import { useAppState, useStore } from "../state/useAppState";
import { exportLibrary, importLibrary, libraryAccept } from "./libraryFile";
import { closeLibraryManager } from "./libraryOperations";
import { ScenarioEditor } from "./ScenarioEditor";
import { ScenarioList } from "./ScenarioList";
import { itemsOfCategory } from "./scenarioLookup";

function LibraryManagerDialog() {
  const store = useStore();
  const items = useAppState((s) => s.scenarioItems);
  const damage = useMemo(() => itemsOfCategory(items, "Schaden"), [items]);
  const measures = useMemo(() => itemsOfCategory(items, "Maßnahme"), [items]);
  const importChooser = useRef<HTMLInputElement>(null);
  const close = () => store.set(closeLibraryManager);
  return (
    <Dialog
      className="scenario-manager"
      backdropClassName="scenario-manager-backdrop"
      kicker="Eigenständiger Programmbereich"
      title="Schaddarstellung & Maßnahmen"
      onClose={close}
      headButtons={
        <>
          <button type="button" onClick={() => importChooser.current?.click()}>
            ⇧ Import
          </button>
          <button type="button" onClick={() => exportLibrary(store.get())}>
            ⇩ Export
          </button>
        </>
      }
      footer={<ModalFooter text={`${damage.length} Schäden · ${measures.length} Maßnahmen`} buttonText="Bibliothek übernehmen" onClose={close} />}
    >
      <FileChooser ref={importChooser} accept={libraryAccept} label="Bibliotheksdatei wählen" onFile={(file) => void importLibrary(store, file)} />
      <div className="scenario-manager-body">
        <ScenarioList damage={damage} measures={measures} />
        <ScenarioEditor />
      </div>
    </Dialog>
  );
}

/** The library manager, shown over the workspace while its open flag is set. */
export function LibraryManager() {
  const open = useAppState((s) => s.libraryManagerOpen);
  return open ? <LibraryManagerDialog /> : null;
}
