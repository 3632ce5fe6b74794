import type { AppState } from "../state/appState";
import { makeId } from "../state/makeId";
import { journalTexts } from "./changeTexts";
import type { LageEntry } from "./records";
import { takeSnapshot } from "./snapshot";

type JournalPatch = Partial<AppState>;

/** An entry of the text holding a copy of the live situation at that moment. */
export function lageEntryOf(state: AppState, text: string, now: Date): LageEntry {
  return { id: makeId("lage", now.getTime()), at: now.toISOString(), text, snapshot: takeSnapshot(state) };
}

/** A manual, start or stop entry: the given text or else the note, trimmed; the note is emptied either way. */
export function addLageEntry(state: AppState, text?: string, now: Date = new Date()): JournalPatch {
  const entry = lageEntryOf(state, (text ?? state.journalNote).trim() || journalTexts.manualFallback, now);
  return { lageEntries: [...state.lageEntries, entry], journalNote: "" };
}

// The recording's baseline needs no setting here: while the recording is off, the
// recording reaction keeps it equal to the live state after every change.
export function startRecording(state: AppState, now: Date = new Date()): JournalPatch {
  return { playing: false, recording: true, ...addLageEntry(state, journalTexts.started, now) };
}

export function stopRecording(state: AppState, now: Date = new Date()): JournalPatch {
  return { recording: false, ...addLageEntry(state, journalTexts.stopped, now) };
}
