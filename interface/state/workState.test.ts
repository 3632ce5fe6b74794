import { describe, expect, test } from "vitest";
import { initialAppState } from "./appState";
import { toJsonText } from "./jsonText";
import { storedKeys } from "./storedState";
import { applyStartupRecord, buildWorkState } from "./workState";

const seeds = { mapImage: null, mapConfiguration: undefined, incidents: undefined };
const state = initialAppState(new Date("2026-01-05T08:05:07.000Z"), seeds);

describe("work state record", () => {
  test("holds the format, version, time and the 24 keys in order", () => {
    const record = buildWorkState(state, new Date("2026-01-05T08:05:07.123Z"));
    expect(Object.keys(record)).toEqual(["format", "version", "savedAt", ...storedKeys]);
    expect(record.savedAt).toBe("2026-01-05T08:05:07.123Z");
    const text = toJsonText(record);
    const lines = text.split("\n");
    expect(lines[0]).toBe("{");
    expect(lines[1]).toBe('  "format": "brevolan-arbeitsstand",');
    expect(text.endsWith("\n}")).toBe(true);
    expect(text).toContain('"version": 2,');
  });

  test.each([
    ["symbol scales are read as numbers and limited", { symbolScales: { units: "120", damage: 0, measures: 900 } }, { symbolScales: { units: 120, damage: 100, measures: 500 } }],
    ["a fraction survives", { symbolScales: { units: 123.5, damage: " 60 ", measures: true } }, { symbolScales: { units: 123.5, damage: 60, measures: 50 } }],
    ["null symbol scales are skipped", { symbolScales: null }, {}],
    ["a text for a flag is skipped", { showMapDetails: "false" }, {}],
    ["a number for a title is skipped", { incidentName: 5 }, {}],
    ["a null map image is skipped", { mapImage: null }, {}],
    ["an empty library empties the chosen item", { scenarioItems: [] }, { scenarioItems: [], libraryChosenItemId: "" }],
    ["an empty map of statuses is taken", { vehicleStatuses: {} }, { vehicleStatuses: {} }],
    ["a zero for a map is skipped", { assignments: 0 }, {}],
    ["a text or a list for a record is skipped", { mapConfiguration: "kaputt", symbolScales: [], vehicleTimes: "x" }, {}],
    ["format and version are not read", { format: "brevolan-lagebild", version: 1, savePath: "/x" }, { savePath: "/x" }],
  ])("start-up apply: %s", (_name, record, patch) => {
    expect(applyStartupRecord(record)).toEqual(patch);
  });

  test("start-up apply of something that is no record changes nothing", () => {
    for (const junk of [null, 1, "x", [], true]) expect(applyStartupRecord(junk)).toEqual({});
  });
});
