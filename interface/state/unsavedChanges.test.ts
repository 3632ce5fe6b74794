import { describe, expect, test } from "vitest";
import { initialAppState } from "./appState";
import { unsavedChanges, unsavedChangesPatch } from "./unsavedChanges";
import { buildWorkState, type WorkState } from "./workState";

type Entries = WorkState["lageEntries"];
const entries = (...ids: string[]) => ids.map((id) => ({ id })) as unknown as Entries;
const base = buildWorkState({ ...initialAppState(new Date(0), { mapImage: null, mapConfiguration: undefined, incidents: undefined }), incidentName: "Brand", lageEntries: entries("l-1", "l-2") }, new Date("2026-12-16T06:00:00Z"));
const later = (changes: Partial<WorkState>) => ({ ...base, ...changes, savedAt: "2026-12-16T06:00:05.000Z" }) as WorkState;
// The database's copy of the base: equal, but not the same objects.
const stored = JSON.parse(JSON.stringify(base));

/** Lists and records nested `levels` deep. */
const nested = (levels: number) => JSON.parse("[".repeat(levels) + "]".repeat(levels));

describe("changes kept when the page goes away", () => {
  test("hold only what differs, and come back on the state they were made on", () => {
    const cases: { what: string; record: WorkState; fields: string[]; expected: Partial<WorkState> }[] = [
      { what: "a changed field", record: later({ showMapDetails: !base.showMapDetails }), fields: ["showMapDetails"], expected: { showMapDetails: !base.showMapDetails } },
      { what: "a grown journal", record: later({ lageEntries: [...base.lageEntries, ...entries("l-3")] }), fields: ["lageEntries"], expected: { lageEntries: entries("l-1", "l-2", "l-3") } },
      { what: "a replaced journal", record: later({ lageEntries: entries("neu") }), fields: ["lageEntries"], expected: { lageEntries: entries("neu") } },
      { what: "nothing changed", record: later({}), fields: [], expected: {} },
    ];
    for (const { what, record, fields, expected } of cases) {
      const changes = JSON.parse(JSON.stringify(unsavedChanges(record, base)));
      expect(Object.keys(changes.fields), what).toEqual(fields);
      expect(unsavedChangesPatch(stored, changes), what).toEqual({ patch: expected, dropped: [] });
    }
    const grown = unsavedChanges(later({ lageEntries: [...base.lageEntries, ...entries("l-3")] }), base);
    expect(grown.fields.lageEntries).toEqual([{ id: "l-3" }]);
  });

  test("are left aside when the database holds another state, or when they are no changes", () => {
    const changes = unsavedChanges(later({ lageEntries: [...base.lageEntries, ...entries("l-3")] }), base);
    const newer = { ...stored, savedAt: "2026-12-16T06:00:05.000Z" };
    for (const [record, note] of [[newer, changes], [stored, "kaputt"], [stored, { ...changes, fields: null }], [stored, null]] as const)
      expect(unsavedChangesPatch(record, note)).toBeUndefined();
  });

  test("a tampered entry sets nothing a backup import would refuse, and names what it dropped", () => {
    const note = (fields: Record<string, unknown>, extra: Record<string, unknown> = {}) => ({ basedOn: stored.savedAt, savedAt: "2026-12-16T06:00:05.000Z", fields, ...extra });
    const cases: [string, Record<string, unknown>, Record<string, unknown>, Partial<WorkState>, string[]][] = [
      ["wrong types", { mapConfiguration: 7, markers: "x", incidentName: 3, showMapDetails: "ja", assignments: null, mapImage: 5 }, {}, {}, ["mapConfiguration", "markers", "incidentName", "showMapDetails", "assignments", "mapImage"]],
      ["a value nested 3,000 levels deep", { commands: nested(3000), incidentName: "Brand Nord" }, {}, { incidentName: "Brand Nord" }, ["commands"]],
      ["a value at the depth a file may hold", { markers: nested(999) }, {}, { markers: nested(999) }, []],
      ["a key the work state does not have", { zoom: 3 }, {}, {}, ["zoom"]],
      ["a journal grown from another length", { lageEntries: entries("l-9") }, { journalFrom: 5 }, {}, ["lageEntries"]],
      ["a map image removed", { mapImage: null }, {}, { mapImage: null }, []],
    ];
    for (const [what, fields, extra, patch, dropped] of cases) {
      expect(unsavedChangesPatch(stored, JSON.parse(JSON.stringify(note(fields, extra)))), what).toEqual({ patch, dropped });
    }
  });
});
