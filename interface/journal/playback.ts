import type { AppState } from "../state/appState";
import { isRecord } from "../state/guards";
import type { Reaction } from "../state/store";
import { journalTexts } from "./changeTexts";
import { lageEntryOf } from "./recording";
import { sameSituation } from "./sameSituation";
import type { Snapshot } from "./records";
import { liveCollections, snapshotOf } from "./snapshot";

type PlaybackPatch = Partial<AppState>;

export const playbackPeriodMs = 1400;

// The live situation may hold work made after the newest entry, which showing a snapshot
// would discard. Unless an entry holds it already, it is first kept as an entry of its
// own, recording or not. An entry shown and left untouched holds it by its very
// collections, which showing takes over without a copy; otherwise it is compared with the
// newest entry and with the one about to be shown.
function isShownEntry(live: Snapshot, entry: unknown): boolean {
  const snapshot = snapshotOf(entry);
  return (Object.keys(live) as (keyof Snapshot)[]).every((key) => live[key] === snapshot[key]);
}

function keepLiveSituation(state: AppState, shown: unknown, now: Date): PlaybackPatch {
  const live = liveCollections(state);
  if (state.lageEntries.some((entry) => isShownEntry(live, entry))) return {};
  if ([state.lageEntries.at(-1), shown].some((entry) => entry !== undefined && sameSituation(live, snapshotOf(entry)))) return {};
  return { lageEntries: [...state.lageEntries, lageEntryOf(state, journalTexts.keptBeforeShowing, now)] };
}

// Collections are replaced whole and never changed in place, so the snapshot's own lists
// can become the live ones without another copy.
function situationOf(state: AppState, entry: unknown, now: Date): PlaybackPatch {
  return { ...keepLiveSituation(state, entry, now), ...snapshotOf(entry) };
}

/** Puts the entry's situation on the map and marks the first entry with its id. */
export function showLageEntry(state: AppState, entry: unknown, now: Date = new Date()): PlaybackPatch {
  const id = isRecord(entry) ? entry.id : undefined;
  return {
    ...situationOf(state, entry, now),
    playbackIndex: state.lageEntries.findIndex((candidate) => isRecord(candidate) && candidate.id === id),
  };
}

/** One step of a playback: the next entry, or the end of the playback after the last. */
export function playbackStep(state: AppState, now: Date = new Date()): PlaybackPatch {
  const next = state.playbackIndex + 1;
  if (next >= state.lageEntries.length) return { playing: false };
  return { ...situationOf(state, state.lageEntries[next], now), playbackIndex: next };
}

/** A playback ends the recording without a stop entry and starts before the first entry. */
export function startPlayback(): PlaybackPatch {
  return { recording: false, playbackIndex: -1, playing: true };
}

export function stopPlayback(): PlaybackPatch {
  return { playing: false };
}

export function stepBack(state: AppState): PlaybackPatch {
  const entry = state.lageEntries[Math.max(state.playbackIndex - 1, 0)];
  return { playing: false, ...(entry === undefined ? {} : showLageEntry(state, entry)) };
}

export function stepForward(state: AppState): PlaybackPatch {
  const position = Math.min(Math.max(state.playbackIndex + 1, 0), state.lageEntries.length - 1);
  const entry = state.lageEntries[position];
  return { playing: false, ...(entry === undefined ? {} : showLageEntry(state, entry)) };
}

/** The reaction `playbackTick`: a repeating step timer while a playback runs, begun anew when the journal changes. */
export const playbackTick: Reaction<AppState> = {
  name: "playbackTick",
  watch: (s) => [s.playing, s.lageEntries],
  run(state, store) {
    if (!state.playing || state.lageEntries.length === 0) return;
    const timer = setInterval(() => store.set((s) => playbackStep(s)), playbackPeriodMs);
    return () => clearInterval(timer);
  },
};
