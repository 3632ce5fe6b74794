import { useRef } from "react";
import { openStructureManager } from "../forces/managerOperations";
import { openLibraryManagerFromStart } from "../library/libraryOperations";
import { loadMapImage } from "../map/mapImage";
import { backupAccept, loadBackup } from "../state/backupFile";
import { formatDateTime } from "../state/germanTime";
import { askDiscardKept, cancelDiscard, discardKeptWorkState, restoreKeptWorkState } from "../state/keptWorkState";
import { statusTexts } from "../state/statusTexts";
import type { KeptRecord } from "../state/workStateStorage";
import { useAppState, useStore } from "../state/useAppState";
import { FileChooser } from "./FileChooser";
import { openWorkspace } from "./openWorkspace";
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

/**
 * One kept record: named by its work's last save, with the moment it was put aside beside it;
 * discarding asks first, in place.
 */
function KeptRecordRow({ kept, locked }: { kept: KeptRecord; locked: boolean }) {
  const store = useStore();
  const asked = useAppState((s) => s.discardAsked === kept.keptAt);
  const name = `Arbeitsstand vom ${formatDateTime(kept.savedAt ?? kept.keptAt)}`;
  if (asked) {
    return (
      <div className="start-kept-row asking" role="group" aria-label={`${name} verwerfen`}>
        <span className="start-kept-question">{name} endgültig verwerfen? Er lässt sich danach nicht mehr wiederherstellen.</span>
        <button type="button" className="start-kept-confirm" onClick={() => void discardKeptWorkState(store)}>
          Verwerfen
        </button>
        <button type="button" className="start-kept-cancel" onClick={() => store.set(cancelDiscard)}>
          Abbrechen
        </button>
      </div>
    );
  }
  return (
    <div className="start-kept-row">
      <StartButton icon="↺" text={`${name} wiederherstellen`} disabled={locked} onClick={() => void restoreKeptWorkState(store, kept.keptAt)} />
      <span className="start-kept-moment">aufbewahrt {formatDateTime(kept.keptAt)}</span>
      <button type="button" className="start-kept-discard" aria-label={`${name} verwerfen`} title="Verwerfen" disabled={locked} onClick={() => store.set(askDiscardKept(kept.keptAt))}>
        ✕
      </button>
    </div>
  );
}

export function StartScreen() {
  const store = useStore();
  const mapChooser = useRef<HTMLInputElement>(null);
  const backupChooser = useRef<HTMLInputElement>(null);
  const keptRecords = useAppState((s) => s.keptRecords);
  const otherWindow = useAppState((s) => s.otherWindowHoldsDatabase);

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
          <StartButton icon="›" text="Brevolan" primary onClick={() => openWorkspace(store)} />
          <StartButton icon="▧" text="Karte einfügen" onClick={() => mapChooser.current?.click()} />
          <StartButton icon="⇧" text="Gesicherten Arbeitsstand laden" onClick={() => backupChooser.current?.click()} />
          <StartButton icon="☷" text="Strukturverwaltung" onClick={() => store.set(openStructureManager())} />
          <StartButton icon="⚠" text="Schaddarstellung & Maßnahmen" onClick={() => store.set(openLibraryManagerFromStart())} />
        </div>
        {otherWindow && (
          <p className="start-notice" role="status">
            {statusTexts.otherWindow}
          </p>
        )}
        {keptRecords.length > 0 && (
          <section className="start-kept" aria-label="Aufbewahrte Arbeitsstände">
            <p>
              {keptRecords.length === 1 ? "Ein Arbeitsstand ist" : `${keptRecords.length} Arbeitsstände sind`} aufbewahrt: was ein Start nicht ganz lesen konnte
              oder sonst überschrieben worden wäre. Wiederherstellen tauscht einen gegen den jetzigen, der dann ebenso aufbewahrt bleibt; Verwerfen löscht einen
              endgültig.
            </p>
            <div className="start-kept-list">
              {keptRecords.map((kept) => (
                <KeptRecordRow key={kept.keptAt} kept={kept} locked={otherWindow} />
              ))}
            </div>
          </section>
        )}
        <div className="version">Grundversion · Arbeitsstand 0.1</div>
      </section>
    </main>
  );
}
