import { describe, expect, it } from "vitest";
import type { Placement } from "../map/records";
import { assignFromCard, damageSites, setIncidentAssignment, targetText } from "./incidentAssignments";
import { testState } from "./testState";

const placements: Placement[] = [
  { id: "p-vku", itemId: "schaden-vku", x: 0, y: 0 },
  { id: "p-mass", itemId: "massnahme-rettung", x: 0, y: 0 },
  { id: "p-brand", itemId: "schaden-brand-klein", x: 0, y: 0, points: [] },
  { id: "p-weg", itemId: "geloescht", x: 0, y: 0 },
];
const onMap = testState({ scenarioPlacements: placements, markers: [{ id: "fahrzeug-1", x: 1, y: 1 }, { id: "wache-1", x: 2, y: 2 }] });

describe("incident assignments", () => {
  it("replaces an entry in place, removes it for the empty text and appends a new one at the end", () => {
    let state = onMap;
    for (const [unit, target] of [["a", "incident"], ["b", "p-vku"], ["a", "p-brand"]] as const) state = { ...state, ...setIncidentAssignment(state, unit, target) };
    expect(Object.entries(state.incidentAssignments)).toEqual([["a", "p-brand"], ["b", "p-vku"]]);
    state = { ...state, ...setIncidentAssignment(state, "a", "") };
    state = { ...state, ...setIncidentAssignment(state, "a", "incident") };
    expect(Object.keys(state.incidentAssignments)).toEqual(["b", "a"]);
  });

  it("offers the damage placements in map order by their item's name", () => {
    expect(damageSites(onMap).map((site) => [site.placement.id, site.name])).toEqual([
      ["p-vku", "Verkehrsunfall"],
      ["p-brand", "Kleinbrand / Entstehungsbrand"],
    ]);
  });

  it.each([
    ["incident", "Gesamteinsatz"],
    ["p-vku", "Verkehrsunfall"],
    ["p-mass", "Technische Rettung"],
    ["p-weg", "Schadstelle entfernt"],
    ["p-nie", "Schadstelle entfernt"],
  ])("names the target %s as %s", (target, text) => {
    expect(targetText(onMap, target)).toBe(text);
  });

  it("assigns the card's choice and empties the unit choice, keeping the target", () => {
    const patch = assignFromCard({ ...onMap, assignUnitId: "wache-1", assignTarget: "p-brand" });
    expect(patch).toEqual({ incidentAssignments: { "wache-1": "p-brand" }, assignUnitId: "" });
  });

  it("assigns what the selects show when a kept choice is no longer offered", () => {
    expect(assignFromCard({ ...onMap, assignUnitId: "fahrzeug-1", assignTarget: "p-weg" }).incidentAssignments).toEqual({ "fahrzeug-1": "incident" });
    expect(assignFromCard({ ...onMap, assignUnitId: "fahrzeug-3", assignTarget: "p-vku" })).toEqual({ assignUnitId: "" });
  });
});
