import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { AppState } from "../state/appState";
import type { Store } from "../state/store";
import { journalStore, settle } from "./journalStore.testing";
import { playbackPeriodMs, showLageEntry, startPlayback, stepBack, stepForward, stopPlayback } from "./playback";
import type { LageEntry } from "./records";
import { addLageEntry, startRecording } from "./recording";

const entry = (n: number): LageEntry => ({
  id: `lage-${n}`,
  at: "2026-01-01T08:00:00.000Z",
  text: `Eintrag ${n}`,
  snapshot: {
    markers: Array.from({ length: n }, (_, i) => ({ id: `einheit-${i}`, x: i, y: i })),
    scenarioPlacements: [{ id: `p${n}`, itemId: "schaden-vku", x: n, y: n }],
    commands: [{ id: `b${n}`, assigneeId: "fahrzeug-1", text: `Befehl ${n}`, completed: n % 2 === 0 }],
    vehicleStatuses: { "fahrzeug-1": n },
  } as LageEntry["snapshot"],
});

const journal = [entry(1), entry(2), entry(3)];
// The live situation as the newest entry holds it, so that showing keeps no entry of its own.
const newestLive = journal[2]!.snapshot;
const shown = (store: Store<AppState>) => store.get().markers.length;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

async function tick(store: Store<AppState>, ms = playbackPeriodMs) {
  await vi.advanceTimersByTimeAsync(ms);
  await settle();
  return store.get();
}

describe("showing an entry", () => {
  test("replaces the four collections with the snapshot's own and keeps everything else", () => {
    const store = journalStore({ ...newestLive, lageEntries: journal, selectedNodeId: "fahrzeug-2", sections: [] });
    store.set((s) => showLageEntry(s, s.lageEntries[1]));
    const state = store.get();
    const snapshot = journal[1]!.snapshot;
    expect([state.markers, state.scenarioPlacements, state.commands, state.vehicleStatuses]).toEqual([
      snapshot.markers,
      snapshot.scenarioPlacements,
      snapshot.commands,
      snapshot.vehicleStatuses,
    ]);
    expect(state.markers).toBe(snapshot.markers);
    expect([state.playbackIndex, state.selectedNodeId, state.sections]).toEqual([1, "fahrzeug-2", []]);
  });

  test("an entry without a usable snapshot shows an empty situation", () => {
    const broken = [{ id: "x", at: "kaputt", text: "ohne Bild" }, 42] as unknown as LageEntry[];
    const store = journalStore({ lageEntries: broken, markers: [{ id: "fahrzeug-1", x: 1, y: 1 }] });
    store.set((s) => showLageEntry(s, s.lageEntries[0]));
    expect([store.get().markers, store.get().vehicleStatuses, store.get().playbackIndex]).toEqual([[], {}, 0]);
    store.set((s) => showLageEntry(s, s.lageEntries[1]));
    expect(store.get().playbackIndex).toBe(-1);
  });
});

describe("playback", () => {
  test("shows entry k after k periods and ends one period after the last, leaving it live", async () => {
    const store = journalStore({ ...newestLive, lageEntries: journal, recording: true });
    store.set(startPlayback());
    await settle();
    expect(store.get().recording).toBe(false);
    expect((await tick(store, playbackPeriodMs - 1)).playbackIndex).toBe(-1);
    expect((await tick(store, 1)).playbackIndex).toBe(0);
    expect(shown(store)).toBe(1);
    expect((await tick(store)).playbackIndex).toBe(1);
    expect((await tick(store)).playbackIndex).toBe(2);
    expect(store.get().playing).toBe(true);
    const ended = await tick(store);
    expect([ended.playing, ended.playbackIndex, shown(store)]).toEqual([false, 2, 3]);
    expect(store.get().lageEntries).toHaveLength(3);
    expect(vi.getTimerCount()).toBe(0);
  });

  test("a click during a playback moves it there; pressing play again starts over without a new period", async () => {
    const store = journalStore({ ...newestLive, lageEntries: journal });
    store.set(startPlayback());
    await settle();
    await tick(store, 700);
    store.set((s) => showLageEntry(s, s.lageEntries[1]));
    await settle();
    expect((await tick(store, 700)).playbackIndex).toBe(2);
    store.set(startPlayback());
    await settle();
    expect((await tick(store)).playbackIndex).toBe(0);
  });

  test("a manual entry during a playback is played as well, a full period after it", async () => {
    const store = journalStore({ ...newestLive, lageEntries: journal });
    store.set(startPlayback());
    await settle();
    await tick(store, 1000);
    store.set((s) => addLageEntry(s, "Nachtrag"));
    await settle();
    expect((await tick(store, 1399)).playbackIndex).toBe(-1);
    expect((await tick(store, 1)).playbackIndex).toBe(0);
    await tick(store, 3 * playbackPeriodMs);
    expect([store.get().playbackIndex, store.get().playing]).toEqual([3, true]);
    expect((await tick(store)).playing).toBe(false);
  });

  test("starting the recording stops the playback and appends its start entry", async () => {
    const store = journalStore({ ...newestLive, lageEntries: journal });
    store.set(startPlayback());
    await settle();
    await tick(store);
    store.set((s) => startRecording(s));
    await settle();
    const state = await tick(store, 3 * playbackPeriodMs);
    expect([state.playing, state.recording, state.playbackIndex, state.lageEntries.length]).toEqual([false, true, 0, 4]);
    // The shown situation was the baseline, so the start is followed by no recorded entry.
    expect(state.lageEntries.at(-1)!.text).toBe("Aufnahme des Lagefilms gestartet");
  });
});

describe("the step buttons", () => {
  test.each([
    ["forward from nothing shown", -1, false, stepForward, 0],
    ["forward during a playback at the last position shows the last again", 2, true, stepForward, 2],
    ["forward past the end while showing shows the last", 5, false, stepForward, 2],
    ["back during a playback", 2, true, stepBack, 1],
    ["back from a playback at 0 stays at 0", 0, true, stepBack, 0],
  ] as const)("%s", (_name, index, playing, step, expected) => {
    const store = journalStore({ ...newestLive, lageEntries: journal, playbackIndex: index, playing });
    store.set(step);
    expect([store.get().playing, store.get().playbackIndex, shown(store)]).toEqual([false, expected, expected + 1]);
  });

  test("forward with an empty journal and stopping change nothing else", () => {
    const store = journalStore({ markers: [{ id: "fahrzeug-1", x: 1, y: 1 }], playing: true, playbackIndex: 1 });
    const markers = store.get().markers;
    store.set(stepForward);
    expect([store.get().playing, store.get().markers]).toEqual([false, markers]);
    store.set({ playing: true });
    store.set(stopPlayback());
    expect([store.get().playing, store.get().playbackIndex, store.get().markers]).toEqual([false, 1, markers]);
  });
});

describe("keeping the live situation before a snapshot replaces it", () => {
  const ticked = { ...newestLive, commands: newestLive.commands.map((command) => ({ ...command, completed: !command.completed })) };
  const kept = "Lage vor der Anzeige gesichert";
  const now = new Date("2026-01-01T09:30:00.000Z");

  test.each([false, true])("showing an older entry first appends the live state (recording: %s); showing that entry brings it back", (recording) => {
    const store = journalStore({ ...ticked, lageEntries: journal, recording });
    store.set((s) => showLageEntry(s, s.lageEntries[0], now));
    const keptEntry = store.get().lageEntries[3]!;
    expect([keptEntry.text, keptEntry.at, keptEntry.id.startsWith("lage-")]).toEqual([kept, now.toISOString(), true]);
    expect(keptEntry.snapshot).toEqual(ticked);
    expect(keptEntry.snapshot.commands).not.toBe(ticked.commands);
    expect([store.get().commands, store.get().playbackIndex]).toEqual([journal[0]!.snapshot.commands, 0]);

    store.set((s) => showLageEntry(s, keptEntry));
    expect(store.get().commands).toEqual(ticked.commands);
    expect(store.get().lageEntries.filter((entry) => entry.text === kept)).toHaveLength(1);
  });

  test("moving between entries keeps nothing more, since the shown entry holds the live state", () => {
    const store = journalStore({ ...ticked, lageEntries: journal });
    store.set((s) => showLageEntry(s, s.lageEntries[0]));
    store.set(stepForward);
    store.set((s) => showLageEntry(s, s.lageEntries[2]));
    expect(store.get().lageEntries).toHaveLength(4);
    store.set({ markers: [] });
    store.set((s) => showLageEntry(s, s.lageEntries[1]));
    expect(store.get().lageEntries.at(-1)!.snapshot.markers).toEqual([]);
    expect(store.get().lageEntries).toHaveLength(5);
  });

  test("a playback keeps the live state at its first step, plays it last and ends on it", async () => {
    const store = journalStore({ ...ticked, lageEntries: journal });
    store.set(startPlayback());
    await settle();
    expect((await tick(store)).lageEntries.map((entry) => entry.text)).toEqual(["Eintrag 1", "Eintrag 2", "Eintrag 3", kept]);
    expect(store.get().playbackIndex).toBe(0);
    await tick(store, 4 * playbackPeriodMs);
    expect([store.get().playing, store.get().playbackIndex, store.get().lageEntries.length]).toEqual([false, 3, 4]);
    expect(store.get().commands).toEqual(ticked.commands);
  });
});
