import { memo } from "react";
import { Dialog } from "../frame/Dialog";
import { isRecord } from "../state/guards";
import { useAppState, useStore } from "../state/useAppState";
import { timeOfDayText } from "./journalTimes";
import { downloadLagefilmText, saveLagefilmDocument } from "./lagefilmOutputs";
import { showLageEntry, startPlayback, stepBack, stepForward, stopPlayback } from "./playback";
import { addLageEntry, startRecording, stopRecording } from "./recording";
import { snapshotCounts } from "./snapshot";

const notePlaceholder = "Lageänderung, Meldung, Entscheidung oder Maßnahme schriftlich festhalten …";

function LagefilmTools() {
  const store = useStore();
  const note = useAppState((s) => s.journalNote);
  const recording = useAppState((s) => s.recording);
  const playing = useAppState((s) => s.playing);
  const index = useAppState((s) => s.playbackIndex);
  const count = useAppState((s) => s.lageEntries.length);
  const empty = count === 0;
  return (
    <div className="lagefilm-tools">
      <textarea placeholder={notePlaceholder} value={note} onChange={(event) => store.set({ journalNote: event.target.value })} />
      <button type="button" className={recording ? "recording" : "primary"} disabled={recording} onClick={() => store.set((s) => startRecording(s))}>
        ● Aufnahme starten
      </button>
      <button type="button" disabled={!recording} onClick={() => store.set((s) => stopRecording(s))}>
        ■ Aufnahme beenden
      </button>
      <button type="button" onClick={() => store.set((s) => addLageEntry(s))}>
        ＋ Manueller Eintrag
      </button>
      <button type="button" disabled={empty} onClick={() => store.set(startPlayback())}>
        ▶ Lagefilm abspielen
      </button>
      <button type="button" disabled={!playing || index <= 0} onClick={() => store.set(stepBack)}>
        ◀ Schritt
      </button>
      <button type="button" disabled={!playing && index >= count - 1} onClick={() => store.set(stepForward)}>
        Schritt ▶
      </button>
      <button type="button" disabled={!playing} onClick={() => store.set(stopPlayback())}>
        ■ Wiedergabe stoppen
      </button>
      <button type="button" disabled={empty} onClick={() => void saveLagefilmDocument(store)}>
        Dokument speichern
      </button>
      <button type="button" disabled={empty} onClick={() => downloadLagefilmText(store)}>
        TXT exportieren
      </button>
    </div>
  );
}

function EntryRow({ entry, active }: { entry: unknown; active: boolean }) {
  const store = useStore();
  const record = isRecord(entry) ? entry : {};
  const counts = snapshotCounts(entry);
  return (
    <button type="button" className={active ? "active" : undefined} onClick={() => store.set((s) => showLageEntry(s, entry))}>
      <time>{timeOfDayText(record.at)}</time>
      <span>
        <strong>{record.text === undefined || record.text === null ? "" : String(record.text)}</strong>
        <small>{`${counts.units} Einheiten · ${counts.elements} Lageelemente · ${counts.orders} Befehle`}</small>
      </span>
    </button>
  );
}

// The list is drawn in blocks that are drawn again only when one of their entries or
// their marked entry changes, so that a journal of thousands of entries stays quick as
// it grows and as a playback moves on.
const blockSize = 100;

interface BlockProps {
  entries: readonly unknown[];
  start: number;
  /** The marked position inside this block, or -1. */
  active: number;
}

function sameBlock(before: BlockProps, after: BlockProps): boolean {
  if (before.start !== after.start || before.active !== after.active) return false;
  for (let i = after.start; i < after.start + blockSize; i++) if (before.entries[i] !== after.entries[i]) return false;
  return true;
}

const EntryBlock = memo(function EntryBlock({ entries, start, active }: BlockProps) {
  return entries.slice(start, start + blockSize).map((entry, offset) => <EntryRow key={start + offset} entry={entry} active={start + offset === active} />);
}, sameBlock);

function LagefilmList() {
  const entries = useAppState((s) => s.lageEntries);
  const index = useAppState((s) => s.playbackIndex);
  const starts = [];
  for (let start = 0; start < entries.length; start += blockSize) starts.push(start);
  return (
    <div className="lagefilm-list">
      {entries.length === 0 ? (
        <p>Noch kein Lageeintrag vorhanden.</p>
      ) : (
        // Journals only grow or are replaced whole, so positions are stable keys.
        starts.map((start) => <EntryBlock key={start} entries={entries} start={start} active={index >= start && index < start + blockSize ? index : -1} />)
      )}
    </div>
  );
}

/** The Lagefilm dialog: note, recording, manual entries, showing and playback, and the two outputs. */
export function LagefilmDialog() {
  const store = useStore();
  const open = useAppState((s) => s.lagefilmOpen);
  const incidentName = useAppState((s) => s.incidentName);
  if (!open) return null;
  return (
    <Dialog className="lagefilm-modal" kicker="Dokumentation" title={`Lagefilm · ${incidentName}`} onClose={() => store.set({ lagefilmOpen: false })}>
      <LagefilmTools />
      <LagefilmList />
    </Dialog>
  );
}
