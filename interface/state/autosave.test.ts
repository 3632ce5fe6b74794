import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { initialAppState, type AppState } from "./appState";
import { createAutosave } from "./autosave";
import type { PersistencePorts } from "./persistence";
import { loadOnStart } from "./startupReactions";
import { createStore } from "./store";
import type { WorkState } from "./workState";

const seeds = { mapImage: null, mapConfiguration: undefined, incidents: undefined };

function setUp(overrides: Partial<PersistencePorts> = {}, stored: unknown = undefined) {
  const saved: WorkState[] = [];
  const written: [string, string][] = [];
  const ports: PersistencePorts = {
    loadWorkState: async () => ({ record: stored, pictureUnreadable: false, keptAt: null }),
    saveWorkState: async (record) => {
      saved.push(record);
      return { keptAt: null };
    },
    prepareStoredForm: () => undefined,
    restoreKeptWorkState: async () => undefined,
    writeTextFile: async (path, content) => void written.push([path, typeof content === "string" ? content : content.join("")]),
    now: () => new Date(),
    ...overrides,
  };
  const store = createStore<AppState>(initialAppState(new Date(), seeds));
  const autosave = createAutosave(ports);
  store.startReactions([loadOnStart(ports), autosave.reaction]);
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
    const { store, saved } = setUp({ loadWorkState: async () => ({ record: { incidentName: "Großbrand Werk 2" }, pictureUnreadable: true, keptAt: null }) });
    await vi.advanceTimersByTimeAsync(2000);
    expect(store.get().incidentName).toBe("Großbrand Werk 2");
    expect(store.get().statusText).toBe("Arbeitsstand geladen · Kartenbild nicht lesbar");
    expect(saved).toHaveLength(0);
    store.set({ showMapDetails: false });
    await vi.advanceTimersByTimeAsync(650);
    expect(saved).toHaveLength(1);
  });

  test("a save that put an unread record aside says so and offers it", async () => {
    const { store } = setUp({ saveWorkState: async () => ({ keptAt: "2026-12-16T02:41:30.000Z" }) });
    await vi.advanceTimersByTimeAsync(700);
    expect(store.get().statusText).toBe("Alter Stand aufbewahrt (Startseite)");
    expect(store.get().keptRecordAt).toBe("2026-12-16T02:41:30.000Z");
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
});
