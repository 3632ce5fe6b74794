import { describe, expect, it } from "vitest";
import { cardVehicles, chosenCountText, setVehicleDistance, toggleKmzVehicle } from "./kmz";
import { selectNodeIndex } from "./lookups";
import { radioStatusOf, setVehicleStatus, statusCodeOf } from "./vehicleStatus";
import { testState } from "./testState";

describe("radio statuses", () => {
  it("reads 1 for a vehicle without an entry and the stored value otherwise", () => {
    const statuses = { "fahrzeug-3": 6, odd: 12 };
    expect([statusCodeOf(statuses, "fahrzeug-1"), statusCodeOf(statuses, "fahrzeug-3"), statusCodeOf(statuses, "odd")]).toEqual([1, 6, 12]);
    expect(statusCodeOf(statuses, "constructor")).toBe(1);
    expect(radioStatusOf(12)).toBeUndefined();
    expect(radioStatusOf(6)).toEqual({ code: 6, text: "Nicht einsatzbereit", color: "#a94747" });
  });

  it("sets one vehicle's code as a number in a new map that keeps the others, a new key last", () => {
    const state = testState();
    const patch = setVehicleStatus(state, "fahrzeug-9", 4);
    expect(Object.entries(patch.vehicleStatuses!)).toEqual([["fahrzeug-1", 1], ["fahrzeug-2", 2], ["fahrzeug-3", 6], ["fahrzeug-9", 4]]);
    expect(state.vehicleStatuses).not.toHaveProperty("fahrzeug-9");
  });
});

describe("KMZ choice and vehicle cards", () => {
  it("keeps the order of choosing and appends a vehicle chosen again", () => {
    let state = testState();
    for (const id of ["fahrzeug-3", "fahrzeug-1", "fahrzeug-3", "fahrzeug-3"]) state = { ...state, ...toggleKmzVehicle(state, id) };
    expect(state.kmzVehicles).toEqual(["fahrzeug-1", "fahrzeug-3"]);
  });

  it.each([
    [0, "0 Fahrzeuge ausgewählt"],
    [1, "1 Fahrzeug ausgewählt"],
    [2, "2 Fahrzeuge ausgewählt"],
  ])("counts %i as %s", (count, text) => {
    expect(chosenCountText(count)).toBe(text);
  });

  it("stores a distance text as the field gives it, the empty text included", () => {
    expect(setVehicleDistance(testState({ vehicleDistances: { "fahrzeug-1": "3.5" } }), "fahrzeug-1", "")).toEqual({ vehicleDistances: { "fahrzeug-1": "" } });
  });

  it("cards the vehicles on the map or chosen, once each, in tree order", () => {
    const flat = selectNodeIndex(testState()).flat;
    const ids = cardVehicles(flat, ["fahrzeug-3", "fahrzeug-weg"], ["fahrzeug-3", "angriffstrupp-2", "wache-1", "fahrzeug-1"]).map((node) => node.id);
    expect(ids).toEqual(["fahrzeug-1", "fahrzeug-3"]);
    expect(cardVehicles(flat, [], [])).toEqual([]);
  });
});
