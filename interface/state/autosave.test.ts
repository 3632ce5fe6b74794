import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { initialAppState, type AppState } from "./appState";
import { createAutosave } from "./autosave";
import type { PersistencePorts } from "./persistence";
import { loadOnStart } from "./startupReactions";
import { createStore } from "./store";
import type { WorkState } from "./workState";
import type { StartRead } from "./workStateStorage";

const seeds = { mapImage: null, mapConfiguration: undefined, incidents: undefined };

const startRead = (record: unknown, read: Partial<StartRead> = {}): StartRead => ({ record: record as StartRead["record"], recordUnreadable: false, pictureUnreadable: false, missingEntries: 0, unreadableFields: 0, kept: [], unsaved: [], ...read });

function setUp(overrides: Partial<PersistencePorts> = {}, stored: unknown = undefined) {
  const saved: WorkState[] = [];
  const written: [string, string][] = [];
  const ports: PersistencePorts = {
    loadWorkState: async () => startRead(stored),
    keepWorkState: async () => "2026-12-16T02:40:00.000Z",
    saveWorkState: async (record) => {
      saved.push(record);
      return { kept: null };
    },
    prepareStoredForm: () => undefined,
    restoreKeptWorkState: async () => undefined,
    discardKeptWorkState: async () => undefined,
    requestDatabaseLock: () => ({ atOnce: Promise.resolve(true), held: Promise.resolve() }),
    writeTextFile: async (path, content) => void written.push([path, typeof content === "string" ? content : content.join("")]),
    now: () => new Date(),
    ...overrides,
  };
  const store = createStore<AppState>(initialAppState(new Date(), seeds));
  const autosave = createAutosave(ports);
  store.startReactions([loadOnStart(ports, autosave), autosave.reaction]);
  return { store, saved, written, autosave };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("autosave", () => {
  test("a first start saves once, 650 ms after the read, and reports the time", async () => {
    const { store, saved } = setUp();
    await vi.advanceTimersByTimeAsync(0);
    expect(store.get().statusText).toBe("Änderungen werden gespeichert …");
    await vi.advanceTimersByTimeAsync(649);
    expect(saved).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(saved).toHaveLength(1);
    expect(store.get().statusText).toMatch(/^Automatisch gespeichert · \d\d:\d\d:\d\d$/);
  });

  test("ten changes 100 ms apart lead to one save of the last state", async () => {
    const { store, saved } = setUp();
    await vi.advanceTimersByTimeAsync(700);
    saved.length = 0;
    for (let i = 0; i < 10; i++) {
      store.set({ markers: [{ id: "fahrzeug-1", x: i, y: 0 }] });
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(saved).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(550);
    expect(saved).toHaveLength(1);
    expect(saved[0]!.markers).toEqual([{ id: "fahrzeug-1", x: 9, y: 0 }]);
  });

  test("transient changes start no save and keep the status text", async () => {
    const { store, saved } = setUp();
    await vi.advanceTimersByTimeAsync(700);
    const text = store.get().statusText;
    store.set({ zoom: 120, selectedNodeId: "fahrzeug-2", started: true });
    await vi.advanceTimersByTimeAsync(1000);
    expect(saved).toHaveLength(1);
    expect(store.get().statusText).toBe(text);
  });

  test("a failed database write writes no file and keeps the state", async () => {
    const { store, written } = setUp({ saveWorkState: () => Promise.reject(new Error("voll")) }, { savePath: "/daten/a.json" });
    await vi.advanceTimersByTimeAsync(700);
    expect(store.get().statusText).toBe("Speichern fehlgeschlagen – Sicherungsdatei exportieren");
    expect(written).toEqual([]);
    expect(store.get().savePath).toBe("/daten/a.json");
  });

  test("a stored savePath makes the first save write the external file; a refused write keeps the path", async () => {
    const { written } = setUp({}, { savePath: "/daten/a.json" });
    await vi.advanceTimersByTimeAsync(700);
    expect(written.map(([p]) => p)).toEqual(["/daten/a.json"]);
    expect(JSON.parse(written[0]![1]).savePath).toBe("/daten/a.json");

    const refusing = setUp({ writeTextFile: () => Promise.reject("os error") }, { savePath: "/weg/a.json" });
    await vi.advanceTimersByTimeAsync(700);
    expect(refusing.store.get().statusText).toBe("Intern gespeichert · externer Speicherort nicht erreichbar");
    expect(refusing.store.get().savePath).toBe("/weg/a.json");
  });

  test("after a failed read nothing is saved and the failure text stands until the first change", async () => {
    const { store, saved } = setUp({ loadWorkState: () => Promise.reject(new Error("kaputt")) });
    await vi.advanceTimersByTimeAsync(2000);
    expect(store.get().loaded).toBe(true);
    expect(saved).toHaveLength(0);
    expect(store.get().statusText).toBe("Speicher konnte nicht gelesen werden");
    store.set({ incidentName: "Neu" });
    await vi.advanceTimersByTimeAsync(0);
    expect(store.get().statusText).toBe("Änderungen werden gespeichert …");
    await vi.advanceTimersByTimeAsync(650);
    expect(saved.map((r) => r.incidentName)).toEqual(["Neu"]);
    // A change back to the start value is a change like any other.
    store.set({ incidentName: "Einsatzbezeichnung" });
    await vi.advanceTimersByTimeAsync(650);
    expect(saved).toHaveLength(2);
  });

  test("a record whose picture alone was unreadable is applied, says so and is not saved over at once", async () => {
    const { store, saved } = setUp({ loadWorkState: async () => startRead({ incidentName: "Großbrand Werk 2" }, { pictureUnreadable: true }) });
    await vi.advanceTimersByTimeAsync(2000);
    expect(store.get().incidentName).toBe("Großbrand Werk 2");
    expect(store.get().statusText).toBe("Arbeitsstand geladen · Kartenbild nicht lesbar");
    expect(saved).toHaveLength(0);
    store.set({ showMapDetails: false });
    await vi.advanceTimersByTimeAsync(650);
    expect(saved).toHaveLength(1);
  });

  test("a save that put an unread record aside says so and offers it", async () => {
    const { store } = setUp({ saveWorkState: async () => ({ kept: { keptAt: "2026-12-16T02:41:30.000Z", savedAt: "2026-12-16T01:00:00.000Z" } }) });
    await vi.advanceTimersByTimeAsync(700);
    expect(store.get().statusText).toBe("Alter Stand aufbewahrt (Startseite)");
    expect(store.get().keptRecords).toEqual([{ keptAt: "2026-12-16T02:41:30.000Z", savedAt: "2026-12-16T01:00:00.000Z" }]);
  });

  test("flush runs a pending save at once, and only once", async () => {
    const { store, saved, autosave } = setUp();
    await vi.advanceTimersByTimeAsync(700);
    store.set({ positionText: "neu" });
    await vi.advanceTimersByTimeAsync(10);
    await autosave.flush();
    expect(saved.at(-1)!.positionText).toBe("neu");
    const count = saved.length;
    await vi.advanceTimersByTimeAsync(1000);
    expect(saved).toHaveLength(count);
  });

  test("a stream of changes with no pause is saved 5 s after its first change, and again 5 s later", async () => {
    const { store, saved } = setUp();
    await vi.advanceTimersByTimeAsync(700);
    saved.length = 0;
    const started = Date.now();
    for (let i = 0; i < 70; i++) {
      store.set({ markers: [{ id: "fahrzeug-1", x: i, y: 0 }] });
      await vi.advanceTimersByTimeAsync(150);
    }
    const savedAt = saved.map((record) => Date.parse(record.savedAt) - started);
    expect(savedAt).toHaveLength(2);
    expect(savedAt[0]).toBeLessThanOrEqual(5000);
    expect(savedAt[1]! - savedAt[0]!).toBeLessThanOrEqual(5150);
    expect(saved[0]!.markers[0]!.x).toBeGreaterThanOrEqual(32);
  });
});

describe("the start read", () => {
  const stored = { format: "brevolan-arbeitsstand", savedAt: "2026-12-16T06:00:00.000Z", incidentName: "Großbrand Werk 2", markers: [] };

  test("work done while the read was under way goes aside before the stored record replaces it, and the status line says so", async () => {
    let finishRead: (read: StartRead) => void = () => undefined;
    const kept: WorkState[] = [];
    const { store, saved } = setUp({
      loadWorkState: () => new Promise((resolve) => (finishRead = resolve)),
      keepWorkState: async (record) => (kept.push(record), "2026-12-16T06:00:01.000Z"),
    });
    store.set({ incidentName: "Während des Ladens", markers: [{ id: "fahrzeug-1", x: 5, y: 5 }] });
    await vi.advanceTimersByTimeAsync(3000);
    const older = { keptAt: "2026-12-15T08:00:00.000Z", savedAt: null };
    finishRead(startRead(stored, { kept: [older] }));
    await vi.advanceTimersByTimeAsync(0);
    expect(kept.map((r) => [r.incidentName, r.markers.length])).toEqual([["Während des Ladens", 1]]);
    expect(store.get().incidentName).toBe("Großbrand Werk 2");
    expect(store.get().keptRecords).toEqual([{ keptAt: "2026-12-16T06:00:01.000Z", savedAt: kept[0]!.savedAt }, older]);
    await vi.advanceTimersByTimeAsync(650);
    expect(saved).toHaveLength(1);
    expect(store.get().statusText).toMatch(/^Automatisch gespeichert · \d\d:\d\d:\d\d · Vor dem Laden geänderter Stand aufbewahrt \(Startseite\)$/);
  });

  test("an untouched workspace is replaced without keeping anything", async () => {
    const keep = vi.fn(async () => "x");
    const { store } = setUp({ keepWorkState: keep }, stored);
    await vi.advanceTimersByTimeAsync(0);
    expect([store.get().incidentName, keep.mock.calls.length]).toEqual(["Großbrand Werk 2", 0]);
  });

  test("a change left before the session's first save is kept against the record read at start", async () => {
    localStorage.clear();
    const { store, autosave } = setUp({}, stored);
    await vi.advanceTimersByTimeAsync(0);
    store.set({ positionText: "Einsatzstelle Nord" });
    await vi.advanceTimersByTimeAsync(0);
    autosave.keepPending();
    const note = JSON.parse(localStorage.getItem("brevolan-ungesicherte-aenderungen")!);
    expect(note.basedOn).toBe(stored.savedAt);
    expect(note.fields.positionText).toBe("Einsatzstelle Nord");
    expect(note.fields).not.toHaveProperty("incidentName");
  });
});

describe("while another window holds the database", () => {
  const stored = { format: "brevolan-arbeitsstand", savedAt: "2026-12-16T06:00:00.000Z", incidentName: "Großbrand Werk 2", markers: [], showMapDetails: true };

  test("shows what is stored and saves nothing; once the lock comes, reads again, keeps its own work aside and saves", async () => {
    let grant: () => void = () => undefined;
    const kept: WorkState[] = [];
    let read = startRead(stored);
    const { store, saved } = setUp({
      requestDatabaseLock: () => ({ atOnce: Promise.resolve(false), held: new Promise((resolve) => (grant = resolve)) }),
      loadWorkState: async () => read,
      keepWorkState: async (record) => (kept.push(record), "2026-12-16T07:00:00.000Z"),
    });
    await vi.advanceTimersByTimeAsync(0);
    expect([store.get().incidentName, store.get().statusText]).toEqual(["Großbrand Werk 2", "Brevolan ist bereits in einem anderen Fenster geöffnet. Hier wird nichts gespeichert."]);
    store.set({ showMapDetails: false, statusText: "Sicherungsdatei vollständig geladen" });
    await vi.advanceTimersByTimeAsync(2000);
    expect(saved).toHaveLength(0);
    expect(store.get().statusText).toBe("Brevolan ist bereits in einem anderen Fenster geöffnet. Hier wird nichts gespeichert.");

    read = startRead({ ...stored, incidentName: "Im anderen Fenster geändert" });
    grant();
    await vi.advanceTimersByTimeAsync(0);
    expect(kept.map((r) => [r.incidentName, r.showMapDetails])).toEqual([["Großbrand Werk 2", false]]);
    expect([store.get().incidentName, store.get().showMapDetails, store.get().otherWindowHoldsDatabase]).toEqual(["Im anderen Fenster geändert", true, false]);
    await vi.advanceTimersByTimeAsync(650);
    expect(saved.map((r) => r.incidentName)).toEqual(["Im anderen Fenster geändert"]);
    expect(store.get().statusText).toMatch(/^Automatisch gespeichert · \d\d:\d\d:\d\d · In diesem Fenster geänderter Stand aufbewahrt \(Startseite\)$/);
  });
});
