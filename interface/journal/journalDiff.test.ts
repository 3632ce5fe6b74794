import { describe, expect, test } from "vitest";
import { initialAppState } from "../state/appState";
import { changeTextsFor, journalEntriesFor, journalNames, type JournalNames } from "./journalDiff";
import type { Snapshot } from "./records";

const names: JournalNames = journalNames(initialAppState(new Date(), { mapImage: null, mapConfiguration: undefined, incidents: undefined }));

function situation(parts: Partial<Record<keyof Snapshot, unknown>>): Snapshot {
  return { markers: [], scenarioPlacements: [], commands: [], vehicleStatuses: {}, ...parts } as Snapshot;
}

const order = (id: string, completed: boolean, text = "Brandbekämpfung", assigneeId = "fahrzeug-2") => ({ id, assigneeId, text, completed });

describe("changeTextsFor", () => {
  const cases: [string, Partial<Snapshot> | Record<string, unknown>, Partial<Snapshot> | Record<string, unknown>, string[]][] = [
    ["a unit added, at its rounded position", {}, { markers: [{ id: "fahrzeug-2", x: 2.5, y: -2.5 }] }, ["Einheit „Fahrzeug 2“ bei X 3 / Y -2 hinzugefügt"]],
    ["-0.4 rounds to 0", {}, { markers: [{ id: "fahrzeug-2", x: -0.4, y: 10.49 }] }, ["Einheit „Fahrzeug 2“ bei X 0 / Y 10 hinzugefügt"]],
    ["a move of exactly 0.5 on both axes", { markers: [{ id: "fahrzeug-2", x: 10, y: 10 }] }, { markers: [{ id: "fahrzeug-2", x: 10.5, y: 9.5 }] }, []],
    [
      "a move of 0.51 on one axis",
      { markers: [{ id: "fahrzeug-2", x: 10, y: 10 }] },
      { markers: [{ id: "fahrzeug-2", x: 10, y: 10.51 }] },
      ["Einheit „Fahrzeug 2“ verschoben: X 10 / Y 10 → X 10 / Y 11"],
    ],
    ["a unit removed", { markers: [{ id: "fahrzeug-2", x: 1, y: 1 }] }, {}, ["Einheit „Fahrzeug 2“ von der Karte entfernt"]],
    ["a unit whose node has left the structure is named by its id", { markers: [{ id: "fahrzeug-alt", x: 1, y: 1 }] }, {}, ["Einheit „fahrzeug-alt“ von der Karte entfernt"]],
    [
      "an element added, moved and removed, named by its type or else its item id",
      { scenarioPlacements: [{ id: "p1", itemId: "schaden-vku", x: 0, y: 0 }, { id: "p2", itemId: "geloescht", x: 0, y: 0 }] },
      { scenarioPlacements: [{ id: "p1", itemId: "schaden-vku", x: 0, y: 40, points: [] }, { id: "p3", itemId: "massnahme-absperren", x: 5, y: 6 }] },
      [
        "Lageelement „Verkehrsunfall“ verschoben: X 0 / Y 0 → X 0 / Y 40",
        "Lageelement „Absperrbereich“ bei X 5 / Y 6 hinzugefügt",
        "Lageelement „geloescht“ entfernt",
      ],
    ],
    [
      "an area compares its position, not its outline",
      { scenarioPlacements: [{ id: "a", itemId: "x", x: 0, y: 0, points: [{ x: 0, y: 0 }] }] },
      { scenarioPlacements: [{ id: "a", itemId: "x", x: 0, y: 0, points: [{ x: 90, y: 90 }] }] },
      [],
    ],
    ["an order given", {}, { commands: [order("b1", false)] }, ["Befehl an „Fahrzeug 2“ erteilt: Brandbekämpfung"]],
    ["an order completed", { commands: [order("b1", false)] }, { commands: [order("b1", true)] }, ["Befehl „Brandbekämpfung“ abgeschlossen"]],
    ["an order reopened", { commands: [order("b1", true)] }, { commands: [order("b1", false)] }, ["Befehl „Brandbekämpfung“ wieder geöffnet"]],
    ["an order deleted, with its last text", { commands: [order("b1", true, "Alt")] }, {}, ["Befehl gelöscht: Alt"]],
    ["a changed text or recipient under the same id", { commands: [order("b1", false)] }, { commands: [order("b1", false, "Neu", "fahrzeug-3")] }, []],
    ["a status changed", { vehicleStatuses: { "fahrzeug-2": 3 } }, { vehicleStatuses: { "fahrzeug-2": 4 } }, ["Status „Fahrzeug 2“: Status 3 → Status 4"]],
    ["a vehicle's first status", { vehicleStatuses: {} }, { vehicleStatuses: { "fahrzeug-2": 3 } }, []],
    ["a status that vanished", { vehicleStatuses: { "fahrzeug-2": 3 } }, { vehicleStatuses: {} }, []],
    [
      "units before elements before orders before statuses, each in the order of the current list",
      { markers: [{ id: "fahrzeug-1", x: 0, y: 0 }, { id: "fahrzeug-2", x: 0, y: 0 }], vehicleStatuses: { "fahrzeug-1": 1 } },
      {
        vehicleStatuses: { "fahrzeug-1": 2 },
        commands: [order("b1", false)],
        scenarioPlacements: [{ id: "p", itemId: "q", x: 1, y: 1 }],
        markers: [{ id: "fahrzeug-2", x: 0, y: 0 }, { id: "fahrzeug-3", x: 0, y: 0 }],
      },
      [
        "Einheit „Fahrzeug 3“ bei X 0 / Y 0 hinzugefügt",
        "Einheit „Fahrzeug 1“ von der Karte entfernt",
        "Lageelement „q“ bei X 1 / Y 1 hinzugefügt",
        "Befehl an „Fahrzeug 2“ erteilt: Brandbekämpfung",
        "Status „Fahrzeug 1“: Status 1 → Status 2",
      ],
    ],
    [
      "an id held twice is compared with the later record",
      { markers: [{ id: "fahrzeug-2", x: 0, y: 0 }, { id: "fahrzeug-2", x: 50, y: 0 }] },
      { markers: [{ id: "fahrzeug-2", x: 50, y: 0 }] },
      [],
    ],
    [
      "records that cannot be read are passed over, and a status map that is no map yields nothing",
      { markers: [7, null], commands: ["x"], vehicleStatuses: 5 },
      { markers: [{ id: "fahrzeug-2" }, { x: 1, y: 2 }, { id: 3, x: 1, y: 1 }], commands: [{ text: "ohne id" }], vehicleStatuses: [] },
      [],
    ],
  ];

  test.each(cases)("%s", (_name, before, after, expected) => {
    expect(changeTextsFor(situation(before), situation(after), names)).toEqual(expected);
  });
});

describe("journalEntriesFor", () => {
  test("gives the entries of one comparison one time and the one snapshot", () => {
    const after = situation({ markers: [{ id: "fahrzeug-1", x: 1, y: 1 }, { id: "fahrzeug-2", x: 1, y: 1 }] });
    const now = new Date("2026-03-01T10:00:00.123Z");
    const entries = journalEntriesFor(situation({}), after, names, now);
    expect(entries).toHaveLength(2);
    for (const entry of entries) {
      expect(entry.at).toBe("2026-03-01T10:00:00.123Z");
      expect(entry.snapshot).toBe(after);
      expect(entry.id).toMatch(/^lage-auto-1772359200123-[0-9a-z]{1,7}$/);
    }
    expect(Object.keys(entries[0]!)).toEqual(["id", "at", "text", "snapshot"]);
    expect(journalEntriesFor(after, after, names, now)).toEqual([]);
  });
});
