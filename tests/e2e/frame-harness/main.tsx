// The real application with two test dialogs and a test drawer over it, for the end-to-end
// tests of the overlay conventions before any subsystem's own dialog exists. The state
// container is handed to the test as window.harness.store.
import { StrictMode, useSyncExternalStore } from "react";
import { createRoot } from "react-dom/client";
import { App } from "../../../interface/frame/App";
import { createApplication } from "../../../interface/frame/application";
import { Dialog, Drawer, ModalFooter } from "../../../interface/frame/Dialog";
import { createStore } from "../../../interface/state/store";
import "../../../interface/styles.css";

const overlays = createStore({ first: false, second: false, drawer: false });
const application = createApplication();
Object.assign(window, { harness: { store: application.store, overlays } });

function Overlays() {
  const open = useSyncExternalStore(overlays.subscribe, overlays.get);
  return (
    <>
      {open.drawer && (
        <Drawer className="unit-drawer" kicker="Prüfung" title="Testschublade" onClose={() => overlays.set({ drawer: false })}>
          <p>Inhalt</p>
        </Drawer>
      )}
      {open.first && (
        <Dialog
          className="first-modal"
          kicker="Prüfung"
          title="Erster Dialog"
          onClose={() => overlays.set({ first: false })}
          footer={<ModalFooter text="Zusammenfassung" buttonText="Übernehmen" onClose={() => overlays.set({ first: false })} />}
        >
          <div style={{ padding: 18, display: "grid", gap: 8 }}>
            <input aria-label="Notiz" defaultValue="Abschnitt" />
            <textarea aria-label="Text" defaultValue="Auftrag" />
            <select aria-label="Auswahl">
              <option>eins</option>
            </select>
            <button type="button" onClick={() => overlays.set({ second: true })}>
              Zweiten öffnen
            </button>
          </div>
        </Dialog>
      )}
      {open.second && (
        <Dialog className="second-modal" kicker="Prüfung" title="Zweiter Dialog" onClose={() => overlays.set({ second: false })}>
          <p style={{ padding: 18 }}>Oben</p>
        </Dialog>
      )}
    </>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App application={application} />
    <Overlays />
  </StrictMode>,
);
