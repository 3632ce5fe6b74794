import { describe, expect, it } from "vitest";
import { elapsedText } from "./clockTexts";
import { newIncident, renameIncident, switchIncident, toggleIncidentStatus } from "./incidents";
import type { Incident } from "./records";
import { testState } from "./testState";

const at = new Date("2026-05-01T09:15:00.000Z");

describe("incidents", () => {
  it("numbers new incidents after the whole list, ended ones included, and makes each active", () => {
    let state = testState();
    state = { ...state, ...toggleIncidentStatus(state) };
    state = { ...state, ...newIncident(state, at, "einsatz-a") };
    state = { ...state, ...newIncident(state, at, "einsatz-b") };
    expect(state.incidents.map((i) => [i.id, i.name, i.status])).toEqual([
      ["einsatz-1", "Einsatzbezeichnung", "beendet"],
      ["einsatz-a", "Neuer Einsatz 2", "aktiv"],
      ["einsatz-b", "Neuer Einsatz 3", "aktiv"],
    ]);
    expect(state.incidents[2]).toStrictEqual({ id: "einsatz-b", name: "Neuer Einsatz 3", alarmAt: "2026-05-01T09:15:00.000Z", status: "aktiv", notes: "" });
    expect([state.activeIncidentId, state.incidentName]).toEqual(["einsatz-b", "Neuer Einsatz 3"]);
  });

  it("makes its ids with the prefix einsatz", () => {
    expect(newIncident(testState(), at).activeIncidentId).toMatch(/^einsatz-1777626900000-[0-9a-z]{1,7}$/);
  });

  it("switches only to an incident of the list and leaves the others as they were", () => {
    const state = { ...testState(), ...newIncident(testState(), at, "einsatz-a") };
    expect(switchIncident(state, "einsatz-1")).toEqual({ activeIncidentId: "einsatz-1", incidentName: "Einsatzbezeichnung" });
    expect(switchIncident(state, "fehlt")).toEqual({});
  });

  it("renames the active incident and the title together, exactly as typed", () => {
    const patch = renameIncident(testState(), "  ");
    expect(patch.incidentName).toBe("  ");
    expect(patch.incidents![0]!.name).toBe("  ");
  });

  it("changes only the title while the active id names no incident", () => {
    const state = testState({ activeIncidentId: "weg" });
    expect(renameIncident(state, "Brand")).toEqual({ incidentName: "Brand" });
    expect(toggleIncidentStatus(state)).toEqual({});
  });

  it.each([
    ["aktiv", "beendet"],
    ["beendet", "aktiv"],
    ["unbekannt", "aktiv"],
  ])("toggles %s to %s and keeps the other fields", (from, to) => {
    const incident = { id: "einsatz-1", name: "A", alarmAt: "x", status: from, notes: "n" } as unknown as Incident;
    const patch = toggleIncidentStatus(testState({ incidents: [incident] }));
    expect(patch.incidents).toStrictEqual([{ ...incident, status: to }]);
  });

  it("skips list entries that are not incidents", () => {
    const state = testState({ incidents: [null, 7, { id: "einsatz-1", name: "A", alarmAt: "", status: "aktiv", notes: "" }] as unknown as Incident[] });
    expect(toggleIncidentStatus(state).incidents?.slice(0, 2)).toEqual([null, 7]);
    expect(switchIncident(state, "einsatz-1").incidentName).toBe("A");
  });
});

describe("elapsed time", () => {
  const start = Date.parse("2026-05-01T08:00:00.000Z");
  it.each([
    [0, "00:00:00"],
    [-5000, "00:00:00"],
    [999, "00:00:00"],
    [61_500, "00:01:01"],
    [24 * 3600_000, "24:00:00"],
    [30 * 3600_000 + 59_000, "30:00:59"],
    [100 * 3600_000, "100:00:00"],
  ])("after %i ms reads %s", (ms, text) => {
    expect(elapsedText(start, start + ms)).toBe(text);
  });
});
