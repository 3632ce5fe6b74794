import { useRef } from "react";
import { openStructureManager } from "../forces/managerOperations";
import { openLibraryManagerFromStart } from "../library/libraryOperations";
import { loadMapImage } from "../map/mapImage";
import { backupAccept, loadBackup } from "../state/backupFile";
import { formatDateTime } from "../state/germanTime";
import { restoreKeptWorkState } from "../state/keptWorkState";
import { useAppState, useStore } from "../state/useAppState";
import { FileChooser } from "./FileChooser";
import { mapImageAccept } from "./accepts";

interface StartButtonProps {
  icon: string;
  text: string;
  primary?: boolean;
  disabled?: boolean;
  onClick: () => void;
}

function StartButton({ icon, text, primary, disabled, onClick }: StartButtonProps) {
  return (
    <button type="button" className={primary ? "start-button" : "start-button secondary"} disabled={disabled} onClick={onClick}>
      <span className="button-icon">{icon}</span>
      {text}
    </button>
  );
}

export function StartScreen() {
  const store = useStore();
  const mapChooser = useRef<HTMLInputElement>(null);
  const backupChooser = useRef<HTMLInputElement>(null);
  const keptRecords = useAppState((s) => s.keptRecords);

  return (
    <main className="start-screen">
      <section className="start-card">
        <div className="start-emblem">
          <span>BV</span>
        </div>
        <div className="eyebrow">Tessavor</div>
        <h1>Brevolan</h1>
        <p className="start-copy">Digitales Lagebild für Ausbildung, Übung und Einsatzvorbereitung.</p>
        <FileChooser ref={mapChooser} accept={mapImageAccept} label="Karte wählen" onFile={(file) => void loadMapImage(store, file)} />
        <FileChooser ref={backupChooser} accept={backupAccept} label="Sicherungsdatei wählen" onFile={(file) => void loadBackup(store, file)} />
        <div className="start-actions">
          <StartButton icon="›" text="Brevolan" primary onClick={() => store.set({ started: true })} />
          <StartButton icon="▧" text="Karte einfügen" onClick={() => mapChooser.current?.click()} />
          <StartButton icon="⇧" text="Gesicherten Arbeitsstand laden" onClick={() => backupChooser.current?.click()} />
          <StartButton icon="☷" text="Strukturverwaltung" onClick={() => store.set(openStructureManager())} />
          <StartButton icon="⚠" text="Schaddarstellung & Maßnahmen" onClick={() => store.set(openLibraryManagerFromStart())} />
        </div>
        {keptRecords.length > 0 && (
          <section className="start-kept" aria-label="Aufbewahrte Arbeitsstände">
            <p>
              {keptRecords.length === 1 ? "Ein Arbeitsstand ist" : `${keptRecords.length} Arbeitsstände sind`} aufbewahrt: was ein Start nicht lesen konnte oder
              beim Laden ersetzt hätte. Wiederherstellen tauscht einen gegen den jetzigen, der dann ebenso aufbewahrt bleibt.
            </p>
            <div className="start-kept-list">
              {keptRecords.map((keptAt) => (
                <StartButton
                  key={keptAt}
                  icon="↺"
                  text={`Arbeitsstand vom ${formatDateTime(keptAt)} wiederherstellen`}
                  onClick={() => void restoreKeptWorkState(store, keptAt)}
                />
              ))}
            </div>
          </section>
        )}
        <div className="version">Grundversion · Arbeitsstand 0.1</div>
      </section>
    </main>
  );
}
