import type { AppState } from "../state/appState";
import { isRecord } from "../state/guards";
import type { Reaction } from "../state/store";
import { snapshotOf } from "./snapshot";

type PlaybackPatch = Partial<AppState>;

export const playbackPeriodMs = 1400;

// Collections are replaced whole and never changed in place, so the snapshot's own lists
// can become the live ones without another copy.
const situationOf = (entry: unknown): PlaybackPatch => snapshotOf(entry);

/** Puts the entry's situation on the map and marks the first entry with its id. */
export function showLageEntry(state: AppState, entry: unknown): PlaybackPatch {
  const id = isRecord(entry) ? entry.id : undefined;
  return {
    ...situationOf(entry),
    playbackIndex: state.lageEntries.findIndex((candidate) => isRecord(candidate) && candidate.id === id),
  };
}

/** One step of a playback: the next entry, or the end of the playback after the last. */
export function playbackStep(state: AppState): PlaybackPatch {
  const next = state.playbackIndex + 1;
  if (next >= state.lageEntries.length) return { playing: false };
  return { ...situationOf(state.lageEntries[next]), playbackIndex: next };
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
    const timer = setInterval(() => store.set(playbackStep), playbackPeriodMs);
    return () => clearInterval(timer);
  },
};
