import { describe, expect, test } from "vitest";
import { initialAppState } from "./appState";
import { unsavedChanges, withUnsavedChanges } from "./unsavedChanges";
import { buildWorkState, type WorkState } from "./workState";

type Entries = WorkState["lageEntries"];
const entries = (...ids: string[]) => ids.map((id) => ({ id })) as unknown as Entries;
const base = buildWorkState({ ...initialAppState(new Date(0), { mapImage: null, mapConfiguration: undefined, incidents: undefined }), incidentName: "Brand", lageEntries: entries("l-1", "l-2") }, new Date("2026-12-16T06:00:00Z"));
const later = (changes: Partial<WorkState>) => ({ ...base, ...changes, savedAt: "2026-12-16T06:00:05.000Z" }) as WorkState;
// The database's copy of the base: equal, but not the same objects.
const stored = JSON.parse(JSON.stringify(base));

describe("changes kept when the page goes away", () => {
  test("hold only what differs, and come back on the state they were made on, key order kept", () => {
    const cases: { what: string; record: WorkState; fields: string[]; expected: Partial<WorkState> }[] = [
      { what: "a changed field", record: later({ showMapDetails: !base.showMapDetails }), fields: ["showMapDetails"], expected: { showMapDetails: !base.showMapDetails } },
      { what: "a grown journal", record: later({ lageEntries: [...base.lageEntries, ...entries("l-3")] }), fields: ["lageEntries"], expected: { lageEntries: entries("l-1", "l-2", "l-3") } },
      { what: "a replaced journal", record: later({ lageEntries: entries("neu") }), fields: ["lageEntries"], expected: { lageEntries: entries("neu") } },
      { what: "nothing changed", record: later({}), fields: [], expected: {} },
    ];
    for (const { what, record, fields, expected } of cases) {
      const changes = JSON.parse(JSON.stringify(unsavedChanges(record, base)));
      expect(Object.keys(changes.fields), what).toEqual(fields);
      const merged = withUnsavedChanges(stored, changes) as Record<string, unknown>;
      expect(merged, what).toEqual({ ...stored, ...expected, savedAt: record.savedAt });
      expect(Object.keys(merged), what).toEqual(Object.keys(stored));
    }
    const grown = unsavedChanges(later({ lageEntries: [...base.lageEntries, ...entries("l-3")] }), base);
    expect(grown.fields.lageEntries).toEqual([{ id: "l-3" }]);
  });

  test("are left aside when the database holds another state, or when they are no changes", () => {
    const changes = unsavedChanges(later({ lageEntries: [...base.lageEntries, ...entries("l-3")] }), base);
    const newer = { ...stored, savedAt: "2026-12-16T06:00:05.000Z" };
    const shorter = { ...stored, lageEntries: [{ id: "l-1" }] };
    for (const [record, note] of [[newer, changes], [shorter, changes], [stored, "kaputt"], [stored, { ...changes, fields: null }], [undefined, changes]] as const)
      expect(withUnsavedChanges(record, note)).toBe(record);
  });
});
