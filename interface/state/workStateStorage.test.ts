import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { entryStore, workStateStore } from "./database";
import { buildWorkState, type WorkState } from "./workState";
import { initialStoredState } from "./appState";
import { createWorkStateStorage } from "./workStateStorage";

const seeds = { mapImage: null, mapConfiguration: undefined, incidents: undefined };

function entry(i: number, units = 1) {
  return {
    id: `lage-${i}`,
    at: new Date(1767258000000 + i * 1000).toISOString(),
    text: `Einheit „${i}“ verschoben`,
    snapshot: { markers: Array.from({ length: units }, (_, n) => ({ id: `m-${n}`, y: i, x: 1 })), scenarioPlacements: [], commands: [], vehicleStatuses: { "fahrzeug-1": 3 } },
  };
}

function workState(entries: unknown[], incidentName = "Großbrand Werk 2", savedAt = new Date(0)): WorkState {
  return buildWorkState({ ...initialStoredState(new Date(0), seeds), incidentName, lageEntries: entries as WorkState["lageEntries"] }, savedAt);
}

function raw<T>(store: string, read: (s: IDBObjectStore) => IDBRequest<T>, version?: number): Promise<T> {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open("brevolan-daten", version);
    open.onsuccess = () => {
      const request = read(open.result.transaction(store).objectStore(store));
      request.onsuccess = () => {
        open.result.close();
        resolve(request.result);
      };
      request.onerror = () => reject(request.error);
    };
  });
}
function rawWrite(write: (workStates: IDBObjectStore, entries: IDBObjectStore) => void): Promise<void> {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open("brevolan-daten");
    open.onsuccess = () => {
      const tx = open.result.transaction([workStateStore, entryStore], "readwrite");
      write(tx.objectStore(workStateStore), tx.objectStore(entryStore));
      tx.oncomplete = () => {
        open.result.close();
        resolve();
      };
      tx.onerror = () => reject(tx.error);
    };
  });
}
const keptRecord = (at: string) => raw<unknown>(workStateStore, (s) => s.get(`aufbewahrter-arbeitsstand-${at}`));
const pageCount = () => raw(entryStore, (s) => s.count());
const currentRecord = () => raw<Record<string, unknown>>(workStateStore, (s) => s.get("aktueller-arbeitsstand"));

beforeEach(async () => {
  await new Promise((resolve) => {
    const request = indexedDB.deleteDatabase("brevolan-daten");
    request.onsuccess = request.onerror = resolve;
  });
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe("journal storage", () => {
  test("a journal saved and read by the next start is the same, key order included", async () => {
    const entries = Array.from({ length: 120 }, (_, i) => entry(i));
    await createWorkStateStorage().save(workState(entries));
    const read = await createWorkStateStorage().load();
    const record = read.record as unknown as WorkState;
    expect(record.lageEntries).toEqual(entries);
    expect(record.lageEntries.map((e) => Object.keys(e.snapshot.markers[0]!))).toEqual(entries.map(() => ["id", "y", "x"]));
    expect(record.incidentName).toBe("Großbrand Werk 2");
    expect(Object.keys(await currentRecord())).not.toContain("lageEntries");
  });

  test("a save writes only the entries that are new and removes the pages the journal no longer uses", async () => {
    const storage = createWorkStateStorage();
    const entries = [entry(0), entry(1), entry(2)];
    await storage.save(workState(entries));
    const put = vi.spyOn(IDBObjectStore.prototype, "put");
    await storage.save(workState([...entries, entry(3)]));
    expect(put.mock.calls.filter(([value]) => Array.isArray(value))).toEqual([[[entry(3)], expect.any(String)]]);
    expect(await pageCount()).toBe(2);
    await storage.save(workState([entries[2]!]));
    expect(await pageCount()).toBe(1);
    const read = await createWorkStateStorage().load();
    expect((read.record as unknown as WorkState).lageEntries).toEqual([entries[2]]);
    // A long journal goes into several pages, and comes back in its order.
    const long = Array.from({ length: 300 }, (_, i) => entry(i, 100));
    await storage.save(workState(long));
    expect(await pageCount()).toBe(2);
    expect(((await createWorkStateStorage().load()).record as unknown as WorkState).lageEntries).toEqual(long);
  });

  test("a database of the first version, one record with the whole journal, loads and is then kept in the new form", async () => {
    const old = { ...workState([entry(0), entry(1)]) };
    await new Promise<void>((resolve) => {
      const open = indexedDB.open("brevolan-daten", 1);
      open.onupgradeneeded = () => open.result.createObjectStore("arbeitsstaende");
      open.onsuccess = () => {
        const tx = open.result.transaction("arbeitsstaende", "readwrite");
        tx.objectStore("arbeitsstaende").put(old, "aktueller-arbeitsstand");
        tx.oncomplete = () => {
          open.result.close();
          resolve();
        };
      };
    });
    const storage = createWorkStateStorage();
    const read = await storage.load();
    expect(read.record).toEqual(old);
    await storage.save(read.record as unknown as WorkState);
    expect(await pageCount()).toBe(1);
    expect((await currentRecord()).lageEntryKeys).toHaveLength(2);
    expect(((await createWorkStateStorage().load()).record as unknown as WorkState).lageEntries).toEqual(old.lageEntries);
  });

  test("an upgrade waits for a connection of the first version that closes a moment later", async () => {
    const old = await new Promise<IDBDatabase>((resolve) => {
      const open = indexedDB.open("brevolan-daten", 1);
      open.onupgradeneeded = () => open.result.createObjectStore("arbeitsstaende");
      open.onsuccess = () => resolve(open.result);
    });
    // A connection that ignores the request to close, as a page of an older version would.
    setTimeout(() => old.close(), 200);
    const read = await createWorkStateStorage().load();
    expect(read.record).toBeUndefined();
  });

  test("a save that breaks off midway leaves the previous state whole", async () => {
    const storage = createWorkStateStorage();
    await storage.save(workState([entry(0)], "vorher"));
    const put = IDBObjectStore.prototype.put;
    let puts = 0;
    vi.spyOn(IDBObjectStore.prototype, "put").mockImplementation(function (this: IDBObjectStore, ...args) {
      if (this.name === entryStore && ++puts === 3) throw new DOMException("voll", "QuotaExceededError");
      return put.apply(this, args);
    });
    const many = Array.from({ length: 450 }, (_, i) => entry(i + 1, 100));
    await expect(storage.save(workState(many, "nachher"))).rejects.toThrow();
    vi.restoreAllMocks();
    const read = (await createWorkStateStorage().load()).record as unknown as WorkState;
    expect([read.incidentName, read.lageEntries.length]).toEqual(["vorher", 1]);
    // The next save of the same state writes everything that did not arrive.
    await storage.save(workState(many, "nachher"));
    expect(((await createWorkStateStorage().load()).record as unknown as WorkState).lageEntries).toEqual(many);
  });

  test("after a failed start read the first save puts the unread record aside, journal and all; restoring exchanges them", async () => {
    const before = workState([entry(0), entry(1)], "Großbrand Werk 2");
    await createWorkStateStorage().save(before);

    const failing = createWorkStateStorage(() => new Date("2026-12-16T02:41:30.000Z"));
    const get = vi.spyOn(IDBObjectStore.prototype, "get").mockImplementationOnce(() => {
      throw new DOMException("kaputt", "UnknownError");
    });
    await expect(failing.load()).rejects.toThrow();
    get.mockRestore();
    // Two saves under way at once put the unread record aside once, not the first one's state.
    const outcomes = await Promise.all([failing.save(workState([entry(5)], "Neue Lage")), failing.save(workState([entry(5), entry(6)], "Neue Lage"))]);
    expect(outcomes.map((o) => o.kept?.keptAt ?? null)).toEqual(["2026-12-16T02:41:30.000Z", null]);

    const next = await createWorkStateStorage().load();
    expect((next.record as unknown as WorkState).incidentName).toBe("Neue Lage");
    expect(next.kept).toEqual([{ keptAt: "2026-12-16T02:41:30.000Z", savedAt: before.savedAt }]);

    await createWorkStateStorage(() => new Date("2026-12-16T03:00:00.000Z")).restoreKept("2026-12-16T02:41:30.000Z");
    const restored = await createWorkStateStorage().load();
    expect(restored.record).toEqual(before);
    expect(restored.kept.map((kept) => kept.keptAt)).toEqual(["2026-12-16T03:00:00.000Z"]);
    await createWorkStateStorage().restoreKept("2026-12-16T03:00:00.000Z");
    expect(((await createWorkStateStorage().load()).record as unknown as WorkState).lageEntries).toEqual([entry(5), entry(6)]);
  });

  const failOneRead = () =>
    vi.spyOn(IDBObjectStore.prototype, "get").mockImplementationOnce(() => {
      throw new DOMException("kaputt", "UnknownError");
    });

  test("a record read only in part, or stored as no record at all, is kept aside whole by the first save", async () => {
    const long = Array.from({ length: 300 }, (_, i) => entry(i, 100));
    await createWorkStateStorage().save(workState(long, "Teilweise lesbar"));
    const [first] = (await currentRecord()).lageEntryKeys as string[];
    await rawWrite((_, entries) => entries.delete(first!.slice(0, first!.lastIndexOf(":"))));

    const partial = createWorkStateStorage(() => new Date("2026-12-16T04:00:00.000Z"));
    const read = await partial.load();
    const readable = (read.record as unknown as WorkState).lageEntries;
    expect([(read.record as unknown as WorkState).incidentName, read.missingEntries, readable.length]).toEqual(["Teilweise lesbar", 300 - readable.length, readable.length]);
    expect(readable).toEqual(long.slice(300 - readable.length));
    // A save that empties the journal must leave the pages the record put aside uses.
    expect((await partial.save(workState([], "Neu"))).kept?.keptAt).toBe("2026-12-16T04:00:00.000Z");
    await createWorkStateStorage().restoreKept("2026-12-16T04:00:00.000Z");
    const back = await createWorkStateStorage().load();
    expect([(back.record as unknown as WorkState).lageEntries, back.missingEntries]).toEqual([readable, read.missingEntries]);

    for (const value of [null, 7, "Lage"]) {
      await rawWrite((workStates) => workStates.put(value, "aktueller-arbeitsstand"));
      const unreadable = createWorkStateStorage(() => new Date("2026-12-16T05:00:00.000Z"));
      expect(await unreadable.load()).toMatchObject({ record: undefined, recordUnreadable: true, kept: [{ keptAt: expect.any(String), savedAt: expect.any(String) }] });
      expect((await unreadable.save(workState([], "Neu"))).kept).toEqual({ keptAt: "2026-12-16T05:00:00.000Z", savedAt: null });
      expect(await keptRecord("2026-12-16T05:00:00.000Z")).toBe(value);
      await rawWrite((workStates) => workStates.delete("aufbewahrter-arbeitsstand-2026-12-16T05:00:00.000Z"));
    }
  });

  test("every kept record can be restored, and two presses at once exchange once", async () => {
    const storage = createWorkStateStorage();
    await storage.save(workState([], "Jetzt"));
    const moments = ["2026-12-16T01:00:00.000Z", "2026-12-16T02:00:00.000Z"];
    for (const [index, at] of moments.entries()) await createWorkStateStorage(() => new Date(at)).keepAside(workState([entry(index)], `Aufbewahrt ${index}`));
    expect((await createWorkStateStorage().load()).kept).toEqual([...moments].reverse().map((keptAt) => ({ keptAt, savedAt: new Date(0).toISOString() })));

    const restoring = createWorkStateStorage(() => new Date("2026-12-16T03:00:00.000Z"));
    await Promise.all([restoring.restoreKept(moments[0]!), restoring.restoreKept(moments[0]!)]);
    const read = await createWorkStateStorage().load();
    expect((read.record as unknown as WorkState).incidentName).toBe("Aufbewahrt 0");
    expect((read.record as unknown as WorkState).lageEntries).toEqual([entry(0)]);
    expect(read.kept.map((kept) => kept.keptAt)).toEqual(["2026-12-16T03:00:00.000Z", moments[1]]);
    await createWorkStateStorage().restoreKept(moments[1]!);
    expect(((await createWorkStateStorage().load()).record as unknown as WorkState).incidentName).toBe("Aufbewahrt 1");
  });

  test("changes the last page kept outlast a failed read, go aside with the unread record and come back with it", async () => {
    await createWorkStateStorage().save(workState([], "Vorher"));
    const note = JSON.stringify({ basedOn: new Date(0).toISOString(), savedAt: "2026-12-16T06:00:05.000Z", fields: { incidentName: "Nachher" } });
    localStorage.setItem("brevolan-ungesicherte-aenderungen", note);

    const failing = createWorkStateStorage(() => new Date("2026-12-16T06:10:00.000Z"));
    failOneRead();
    await expect(failing.load()).rejects.toThrow();
    expect(localStorage.getItem("brevolan-ungesicherte-aenderungen")).toBe(note);
    await failing.save(workState([], "Neue Lage"));
    expect(localStorage.getItem("brevolan-ungesicherte-aenderungen")).toBeNull();

    await createWorkStateStorage().restoreKept("2026-12-16T06:10:00.000Z");
    const read = await createWorkStateStorage().load();
    expect(read.unsaved).toEqual([JSON.parse(note)]);
    expect(read.record).not.toHaveProperty("ungesicherteAenderungen");
    expect((read.record as unknown as WorkState).incidentName).toBe("Vorher");
  });
});

describe("two pages on one database", () => {
  const at = (minute: number) => new Date(Date.UTC(2026, 11, 16, 9, minute));
  const journal = (name: string, count: number) => Array.from({ length: count }, (_, i) => ({ ...entry(i), id: `${name}-${i}`, text: `${name} ${i}` }));
  const loaded = async (storage = createWorkStateStorage()) => (await storage.load()).record as unknown as WorkState;

  test("a page saving over a record another page wrote keeps that record aside whole, and writes its own journal anew where its pages are gone", async () => {
    const j0 = journal("J0", 40);
    await createWorkStateStorage().save(workState(j0, "J0", at(0)));
    const a = createWorkStateStorage(() => at(1));
    const b = createWorkStateStorage(() => at(2));
    await a.load();
    const bCopy = (await b.load()).record as unknown as WorkState;
    // A loads another journal: its save removes J0's pages.
    const j1 = journal("J1", 5);
    await a.save(workState(j1, "J1", at(3)));
    // B saves its copy of J0, the entries as it read them, with one change.
    const outcome = await b.save(workState(bCopy.lageEntries, "J0 geändert", at(4)));
    expect(outcome.kept).toEqual({ keptAt: at(2).toISOString(), savedAt: at(3).toISOString() });

    const read = await createWorkStateStorage().load();
    expect([(read.record as unknown as WorkState).incidentName, (read.record as unknown as WorkState).lageEntries, read.missingEntries]).toEqual(["J0 geändert", j0, 0]);
    // A's next save finds B's record and keeps it too; A's record comes back whole.
    expect((await a.save(workState(j1, "J1", at(5)))).kept?.savedAt).toBe(at(4).toISOString());
    expect((await loaded()).lageEntries).toEqual(j1);
    for (const kept of (await createWorkStateStorage().load()).kept) {
      await createWorkStateStorage().restoreKept(kept.keptAt);
      const back = await createWorkStateStorage().load();
      expect(back.missingEntries).toBe(0);
      expect((back.record as unknown as WorkState).lageEntries).toEqual(kept.savedAt === at(3).toISOString() ? j1 : j0);
      await createWorkStateStorage().restoreKept(back.kept[0]!.keptAt);
    }
  });

  test("a record that is the one this page wrote is written over as before, nothing kept", async () => {
    const storage = createWorkStateStorage();
    await storage.load();
    for (const minute of [1, 2, 3]) expect((await storage.save(workState([entry(minute)], "Eigene Lage", at(minute)))).kept).toBeNull();
    expect((await storage.load()).kept).toEqual([]);
  });
});

describe("a record with fields of the wrong type", () => {
  test.each([
    ["watchPool", { watchPool: "kaputt" }],
    ["lageEntries", { lageEntryKeys: "kaputt" }],
    ["mapConfiguration", { mapConfiguration: 7 }],
  ])("%s: the rest loads, the field is counted, and the first save keeps the record aside as it was", async (_name, damage) => {
    await createWorkStateStorage().save(workState([entry(0), entry(1)], "Großbrand Werk 2", new Date("2026-12-16T08:00:00.000Z")));
    await rawWrite((workStates) => {
      const get = workStates.get("aktueller-arbeitsstand");
      get.onsuccess = () => workStates.put({ ...get.result, ...damage }, "aktueller-arbeitsstand");
    });
    const damaged = await currentRecord();
    const storage = createWorkStateStorage(() => new Date("2026-12-16T09:00:00.000Z"));
    const read = await storage.load();
    expect([read.unreadableFields, (read.record as unknown as WorkState).incidentName]).toEqual([1, "Großbrand Werk 2"]);
    expect((await storage.save(workState([], "Neu"))).kept?.keptAt).toBe("2026-12-16T09:00:00.000Z");
    await createWorkStateStorage().restoreKept("2026-12-16T09:00:00.000Z");
    expect(await currentRecord()).toEqual(damaged);
  });

  test("a null map image and journal places that are no text are no unreadable fields; the places count as missing entries", async () => {
    await createWorkStateStorage().save(workState([entry(0)]));
    await rawWrite((workStates) => {
      const get = workStates.get("aktueller-arbeitsstand");
      get.onsuccess = () => workStates.put({ ...get.result, mapImage: null, lageEntryKeys: [...get.result.lageEntryKeys, 5] }, "aktueller-arbeitsstand");
    });
    expect(await createWorkStateStorage().load()).toMatchObject({ unreadableFields: 0, missingEntries: 1 });
  });
});

describe("discarding a kept record", () => {
  test("removes it with the pages no other record uses; the current record and the other kept one stay whole", async () => {
    const shared = entry(0);
    const first = createWorkStateStorage(() => new Date("2026-12-16T10:03:00.000Z"));
    await first.save(workState([shared, entry(1)], "Erster", new Date("2026-12-16T09:00:00.000Z")));
    const [second, third] = [1, 2].map((minute) => createWorkStateStorage(() => new Date(Date.UTC(2026, 11, 16, 10, minute))));
    await second!.load();
    await third!.load();
    // Each page saves over a record another wrote, which goes aside with its pages.
    await second!.save(workState([shared, entry(11)], "Zweiter", new Date("2026-12-16T09:01:00.000Z")));
    await third!.save(workState([shared, entry(12)], "Dritter", new Date("2026-12-16T09:02:00.000Z")));
    await first.save(workState([shared, entry(1)], "Erster", new Date("2026-12-16T09:03:00.000Z")));
    const before = await createWorkStateStorage().load();
    expect(before.kept.map((kept) => kept.savedAt)).toEqual(["2026-12-16T09:02:00.000Z", "2026-12-16T09:01:00.000Z"]);
    const pages = await pageCount();

    const discarding = createWorkStateStorage();
    await discarding.load();
    await discarding.discardKept(before.kept[0]!.keptAt);
    expect(await pageCount()).toBe(pages - 1);
    const after = await createWorkStateStorage().load();
    expect(after.kept).toEqual([before.kept[1]]);
    expect([(after.record as unknown as WorkState).lageEntries, after.missingEntries]).toEqual([[shared, entry(1)], 0]);
    await createWorkStateStorage().restoreKept(before.kept[1]!.keptAt);
    const other = await createWorkStateStorage().load();
    expect([(other.record as unknown as WorkState).lageEntries, other.missingEntries]).toEqual([[shared, entry(11)], 0]);
  });
});
