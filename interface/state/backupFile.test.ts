import { describe, expect, test } from "vitest";
import { initialAppState } from "./appState";
import { applyBackup } from "./backupFile";
import { buildWorkState } from "./workState";

const state = initialAppState(new Date("2026-03-01T10:00:00.000Z"), { mapImage: null, mapConfiguration: undefined, incidents: undefined });
const sound = { ...buildWorkState(state) } as Record<string, unknown>;
const unchanged = Symbol("unchanged");

/** What a backup holding `value` under `key` gives the state for it, and the note of its load. */
function loaded(key: string, value: unknown) {
  const outcome = applyBackup({ ...sound, [key]: value });
  if (!outcome.ok) throw new Error(outcome.message);
  return { value: key in outcome.patch ? (outcome.patch as Record<string, unknown>)[key] : unchanged, status: outcome.patch.statusText };
}

const complete = "Sicherungsdatei vollständig geladen";
const oneUnreadable = "Sicherungsdatei geladen · 1 Feld nicht lesbar";

describe("a backup's value for none where the file rules name it", () => {
  test.each([
    ["vehicleStatuses", null, {}],
    ["assignments", null, {}],
    ["incidentAssignments", null, {}],
    ["vehicleDistances", null, {}],
    ["vehicleTimes", null, {}],
    ["positionText", null, "Noch keine Position übernommen"],
    ["mapConfiguration", null, unchanged],
    ["mapConfiguration", false, unchanged],
    ["mapConfiguration", 0, unchanged],
    ["mapConfiguration", "", unchanged],
    ["symbolScales", null, unchanged],
    ["symbolScales", "", unchanged],
  ])("%s as %j takes the rule's other value and loads the file completely", (key, value, expected) => {
    expect(loaded(key, value)).toEqual({ value: expected, status: complete });
  });

  test.each([
    ["vehicleStatuses", [1], {}],
    ["assignments", "keine", {}],
    ["vehicleTimes", 0, {}],
    ["positionText", {}, "Noch keine Position übernommen"],
    ["mapConfiguration", 7, unchanged],
    ["symbolScales", true, unchanged],
  ])("%s as %j, a value of the wrong type, is still counted as unreadable", (key, value, expected) => {
    expect(loaded(key, value)).toEqual({ value: expected, status: oneUnreadable });
  });
});
