import { describe, expect, it } from "vitest";
import { defaultIncident, startActiveIncidentId, startIncidentName } from "./defaultIncident";
import { startSections } from "./defaultSection";
import { startVehicleStatuses } from "./firstStartStatuses";
import { radioStatuses } from "./radioStatuses";
import { sectionColorCycle } from "./sectionColorCycle";
import { typicalOrders } from "./typicalOrders";

describe("radio statuses", () => {
  it("runs through the codes 1 to 9 in order", () => {
    expect(radioStatuses.map((status) => status.code)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9]);
  });

  it.each([
    [1, "Einsatzbereit über Funk", "#4f8b43"],
    [2, "Einsatzbereit auf Wache", "#4f8b43"],
    [6, "Nicht einsatzbereit", "#a94747"],
    [9, "Fremdanmeldung", "#68726b"],
  ])("status %i reads %s in %s", (code, text, color) => {
    expect(radioStatuses[code - 1]).toStrictEqual({ code, text, color });
  });
});

describe("typical orders", () => {
  it("holds ten different texts in order", () => {
    expect(typicalOrders).toHaveLength(10);
    expect(new Set(typicalOrders).size).toBe(10);
    expect([typicalOrders[0], typicalOrders[4], typicalOrders[9]]).toEqual([
      "Erkunden und Rückmeldung geben",
      "Einsatzstelle absichern",
      "Auftrag ausführen und Vollzug melden",
    ]);
  });
});

describe("start values of incident command", () => {
  it("builds the default incident with the given alarm time, keys in record order", () => {
    const incident = defaultIncident("2024-05-01T08:30:00.000Z");
    expect(incident).toStrictEqual({
      id: "einsatz-1",
      name: "Einsatzbezeichnung",
      alarmAt: "2024-05-01T08:30:00.000Z",
      status: "aktiv",
      notes: "",
    });
    expect(Object.keys(incident)).toEqual(["id", "name", "alarmAt", "status", "notes"]);
    expect([startActiveIncidentId, startIncidentName]).toEqual([incident.id, incident.name]);
  });

  it("starts with the default section and the four-colour cycle for new ones", () => {
    expect(startSections).toStrictEqual([{ id: "ea-1", name: "Einsatzabschnitt 1", color: "#b9cf50" }]);
    expect(sectionColorCycle).toEqual(["#d89b31", "#4b81a8", "#9b5c79", "#758a55"]);
  });

  it("gives the sample station's vehicles their first-start statuses", () => {
    expect(startVehicleStatuses).toStrictEqual({ "fahrzeug-1": 1, "fahrzeug-2": 2, "fahrzeug-3": 6 });
  });
});
