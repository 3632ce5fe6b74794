import { describe, expect, test } from "vitest";
import { journalStore, settle, texts } from "./journalStore.testing";
import { showLageEntry } from "./playback";
import { addLageEntry, startRecording, stopRecording } from "./recording";

const place = (id: string, x: number, y: number) => (s: { markers: { id: string; x: number; y: number }[] }) => ({
  markers: [...s.markers.filter((m) => m.id !== id), { id, x, y }],
});

describe("manual entries", () => {
  test.each([
    ["an empty note", "", "Lagekartenstand aufgenommen"],
    ["a note of blanks", "  \n ", "Lagekartenstand aufgenommen"],
    ["a note with blanks at its ends", "  Lage\nerkundet ", "Lage\nerkundet"],
  ])("%s", (_name, note, expected) => {
    const store = journalStore({ journalNote: note });
    store.set((s) => addLageEntry(s));
    expect(texts(store)).toEqual([expected]);
    expect(store.get().journalNote).toBe("");
  });

  test("an entry's snapshot is a deep copy of the live collections", () => {
    const store = journalStore({ scenarioPlacements: [{ id: "p", itemId: "x", x: 1, y: 1, points: [{ x: 1, y: 1 }] }] });
    store.set((s) => addLageEntry(s));
    const live = store.get();
    const snapshot = live.lageEntries[0]!.snapshot;
    expect(snapshot).toEqual({ markers: live.markers, scenarioPlacements: live.scenarioPlacements, commands: live.commands, vehicleStatuses: live.vehicleStatuses });
    expect(snapshot.scenarioPlacements[0]!.points).not.toBe(live.scenarioPlacements[0]!.points);
    expect(snapshot.vehicleStatuses).not.toBe(live.vehicleStatuses);
  });
});

describe("recording", () => {
  test("starting appends only the start entry, empties a typed note, and the comparison after it finds nothing", async () => {
    const store = journalStore({ journalNote: "nicht verwendet", markers: [{ id: "fahrzeug-1", x: 5, y: 5 }] });
    await settle();
    store.set((s) => startRecording(s));
    await settle();
    expect(texts(store)).toEqual(["Aufnahme des Lagefilms gestartet"]);
    expect(store.get().journalNote).toBe("");
    expect(store.get().recording).toBe(true);
  });

  test("changes while not recording never yield entries, also not once the recording starts", async () => {
    const store = journalStore();
    await settle();
    store.set(place("fahrzeug-2", 10, 10));
    await settle();
    store.set((s) => startRecording(s));
    await settle();
    store.set(place("fahrzeug-2", 10, 10.2));
    await settle();
    expect(texts(store)).toEqual(["Aufnahme des Lagefilms gestartet"]);
  });

  test("each change is compared with the one before: two moves of 0.4 yield nothing, a placing moves the unit to the end", async () => {
    const store = journalStore({ markers: [{ id: "fahrzeug-1", x: 0, y: 0 }] });
    store.set((s) => startRecording(s));
    await settle();
    store.set(place("fahrzeug-2", 100.4, 79.5));
    await settle();
    store.set(place("fahrzeug-2", 100.4, 79.9));
    await settle();
    store.set(place("fahrzeug-2", 100.4, 80.3));
    await settle();
    store.set(place("fahrzeug-2", 100.4, 80.9));
    await settle();
    // The same content in a new list is a change to compare, with nothing to record.
    store.set((s) => ({ markers: [...s.markers] }));
    await settle();
    store.set((s) => stopRecording(s));
    await settle();
    store.set(place("fahrzeug-2", 300, 300));
    await settle();
    expect(texts(store)).toEqual([
      "Aufnahme des Lagefilms gestartet",
      "Einheit „Fahrzeug 2“ bei X 100 / Y 80 hinzugefügt",
      "Einheit „Fahrzeug 2“ verschoben: X 100 / Y 80 → X 100 / Y 81",
      "Aufnahme des Lagefilms beendet",
    ]);
    const recorded = store.get().lageEntries[2]!;
    expect(recorded.id).toMatch(/^lage-auto-/);
    expect(recorded.snapshot.markers.map((m) => m.id)).toEqual(["fahrzeug-1", "fahrzeug-2"]);
  });

  test("the entries of one change share one time and one snapshot", async () => {
    const store = journalStore({ vehicleStatuses: { "fahrzeug-2": 3 } });
    store.set((s) => startRecording(s));
    await settle();
    store.set({
      markers: [{ id: "fahrzeug-1", x: 1, y: 1 }],
      commands: [{ id: "b1", assigneeId: "fahrzeug-1", text: "Erkunden", completed: false }],
      vehicleStatuses: { "fahrzeug-2": 4 },
    });
    await settle();
    const recorded = store.get().lageEntries.slice(1);
    expect(recorded.map((e) => e.text)).toEqual([
      "Einheit „Fahrzeug 1“ bei X 1 / Y 1 hinzugefügt",
      "Befehl an „Fahrzeug 1“ erteilt: Erkunden",
      "Status „Fahrzeug 2“: Status 3 → Status 4",
    ]);
    expect(new Set(recorded.map((e) => e.at)).size).toBe(1);
    expect(new Set(recorded.map((e) => e.snapshot)).size).toBe(1);
    // The entries keep a copy: a later change of the live collections cannot reach them.
    expect(recorded[0]!.snapshot).toEqual({ markers: store.get().markers, scenarioPlacements: [], commands: store.get().commands, vehicleStatuses: store.get().vehicleStatuses });
    expect(recorded[0]!.snapshot.markers).not.toBe(store.get().markers);
    expect(recorded[0]!.snapshot.commands[0]).not.toBe(store.get().commands[0]);
  });

  test("showing an older entry while recording records the way back to it", async () => {
    const store = journalStore();
    store.set((s) => startRecording(s));
    await settle();
    store.set(place("fahrzeug-2", 10, 10));
    await settle();
    store.set((s) => showLageEntry(s, s.lageEntries[0]));
    await settle();
    expect(texts(store).at(-1)).toBe("Einheit „Fahrzeug 2“ von der Karte entfernt");
    expect(store.get().markers).toEqual([]);
    expect(store.get().playbackIndex).toBe(0);
  });

  test("a journal replaced while recording gets the differences to the loaded situation appended", async () => {
    const store = journalStore();
    store.set((s) => startRecording(s));
    await settle();
    const loaded = { id: "lage-1", at: "2026-01-01T00:00:00.000Z", text: "Geladen", snapshot: { markers: [], scenarioPlacements: [], commands: [], vehicleStatuses: {} } };
    store.set({ lageEntries: [loaded], markers: [{ id: "fahrzeug-3", x: 4, y: 4 }] });
    await settle();
    expect(texts(store)).toEqual(["Geladen", "Einheit „Fahrzeug 3“ bei X 4 / Y 4 hinzugefügt"]);
  });
});
