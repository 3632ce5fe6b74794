import { describe, expect, it } from "vitest";
import type { Station } from "../forces/records";
import type { Placement } from "../map/records";
import { commandLine, completedCount, measureText } from "./commandTexts";
import { selectNodeIndex } from "./lookups";
import {
  chooseEditorMeasure,
  chooseTypicalOrder,
  commandFromEditor,
  commandFromElement,
  defaultRecipient,
  deleteCommand,
  openCommandEditor,
  presetOrderText,
  setCommandCompleted,
} from "./orders";
import type { Command } from "./records";
import { testState } from "./testState";

const markers = (...ids: string[]) => ids.map((id) => ({ id, x: 100, y: 100 }));
const order = (fields: Partial<Command>): Command => ({ id: "befehl-1", assigneeId: "fahrzeug-2", text: "Los", completed: false, ...fields });

describe("default recipient", () => {
  it.each([
    ["the selected unit when it is on the map", { selectedNodeId: "fahrzeug-2", markers: markers("fahrzeug-1", "fahrzeug-2") }, "fahrzeug-2"],
    ["else the unit placed first", { selectedNodeId: "fahrzeug-3", markers: markers("fahrzeug-1", "fahrzeug-2") }, "fahrzeug-1"],
    ["that unit even when its node has left the tree", { selectedNodeId: "", markers: markers("weg-1") }, "weg-1"],
    ["else the first active station", { markers: [] }, "wache-1"],
    ["else none", { markers: [], activeWatchIds: [] }, null],
    ["skipping markers without a text id", { selectedNodeId: "", markers: [null, { x: 1 }, ...markers("fahrzeug-3")] as never }, "fahrzeug-3"],
  ])("is %s", (_case, changes, expected) => {
    expect(defaultRecipient(testState(changes))).toBe(expected);
  });
});

describe("command editor", () => {
  const open = testState({ ...openCommandEditor("fahrzeug-2") });

  it("stores a trimmed free order with exactly its keys, closes and opens the recipient's drawer", () => {
    const patch = commandFromEditor({ ...open, editorText: "  Erkunden  " }, "fahrzeug-2", "befehl-x")!;
    expect(patch.commands).toStrictEqual([{ id: "befehl-x", assigneeId: "fahrzeug-2", text: "Erkunden", completed: false }]);
    expect(Object.keys(patch.commands![0]!)).toEqual(["id", "assigneeId", "text", "completed"]);
    expect(patch).toMatchObject({ editorRecipientId: null, editorText: "", editorMeasureId: "", popup: { type: "marker", markerId: "fahrzeug-2" } });
  });

  it("gives nothing for a blank text or without a recipient", () => {
    expect(commandFromEditor({ ...open, editorText: " \n " }, "fahrzeug-2")).toBeNull();
    expect(commandFromEditor({ ...open, editorText: "Los" }, null)).toBeNull();
  });

  it("takes the measure's name as text; no measure keeps the text; a typical order clears the measure", () => {
    let state = { ...open, editorText: "eigener Text" };
    state = { ...state, ...chooseEditorMeasure(state, "massnahme-absperren") };
    expect([state.editorMeasureId, state.editorText]).toEqual(["massnahme-absperren", "Absperrbereich"]);
    const withMeasure = commandFromEditor(state, "fahrzeug-2", "b")!.commands![0]!;
    expect(Object.keys(withMeasure)).toEqual(["id", "measureId", "assigneeId", "text", "completed"]);

    const freed = { ...state, ...chooseEditorMeasure(state, "") };
    expect([freed.editorMeasureId, freed.editorText]).toEqual(["", "Absperrbereich"]);
    expect(commandFromEditor(freed, "fahrzeug-2", "b")!.commands![0]).not.toHaveProperty("measureId");

    expect(chooseTypicalOrder("Geräte bereitstellen")).toEqual({ editorMeasureId: "", editorText: "Geräte bereitstellen" });
  });

  it("appends to the orders as they stand", () => {
    const state = { ...open, commands: [order({})], editorText: "Zweiter" };
    expect(commandFromEditor(state, "fahrzeug-2", "befehl-2")!.commands!.map((c) => c.id)).toEqual(["befehl-1", "befehl-2"]);
  });
});

describe("order form", () => {
  const form = testState({ formAssigneeId: "angriffstrupp-2", formText: " Retten ", formTargetId: "" });

  it("ties the order to its element, with the damage site only when one is chosen, and empties the form", () => {
    const plain = commandFromElement(form, "massnahme-rettung", "platz-m", "b1")!;
    expect(Object.keys(plain.commands![0]!)).toEqual(["id", "measureId", "assigneeId", "areaPlacementId", "text", "completed"]);
    const aimed = commandFromElement({ ...form, formTargetId: "platz-s" }, "massnahme-rettung", "platz-m", "b2")!;
    expect(aimed.commands![0]).toStrictEqual({
      id: "b2",
      measureId: "massnahme-rettung",
      assigneeId: "angriffstrupp-2",
      targetPlacementId: "platz-s",
      areaPlacementId: "platz-m",
      text: "Retten",
      completed: false,
    });
    expect(aimed).toMatchObject({ formAssigneeId: "", formTargetId: "", formText: "", popup: { type: "marker", markerId: "angriffstrupp-2" } });
  });

  it("gives nothing without an assignee or with a blank text", () => {
    expect(commandFromElement({ ...form, formAssigneeId: "" }, "m", "p")).toBeNull();
    expect(commandFromElement({ ...form, formText: "   " }, "m", "p")).toBeNull();
  });

  it("presets the text with a measure's name and empties it for anything else", () => {
    const items = testState().scenarioItems;
    expect(presetOrderText(items.find((i) => i.id === "massnahme-rettung")!)).toEqual({ formText: "Technische Rettung" });
    expect(presetOrderText(items.find((i) => i.id === "schaden-vku")!)).toEqual({ formText: "" });
  });
});

describe("completing and deleting", () => {
  const state = testState({ commands: [order({ id: "a" }), "kaputt" as never, order({ id: "b" })] });

  it("changes only the named order and passes other entries through", () => {
    const patch = setCommandCompleted(state, "b", true);
    expect(patch.commands).toEqual([order({ id: "a" }), "kaputt", order({ id: "b", completed: true })]);
    expect(patch.commands![0]).toBe(state.commands[0]);
    expect(deleteCommand(state, "a").commands).toEqual(["kaputt", order({ id: "b" })]);
  });
});

describe("order texts", () => {
  const placements: Placement[] = [
    { id: "p-vku", itemId: "schaden-vku", x: 0, y: 0 },
    { id: "p-weg", itemId: "geloescht", x: 0, y: 0 },
  ];
  const state = testState({ scenarioPlacements: placements });
  const index = selectNodeIndex(state);
  const line = (fields: Partial<Command>, items: unknown = state.scenarioItems) => commandLine(order(fields), index, placements, items);

  it.each([
    ["recipient only", {}, "Fahrzeug 2"],
    ["with its measure", { measureId: "massnahme-absperren" }, "Fahrzeug 2 · Absperrbereich"],
    ["with site and measure", { targetPlacementId: "p-vku", measureId: "massnahme-rettung" }, "Fahrzeug 2 · Ziel: Verkehrsunfall · Technische Rettung"],
    ["without a removed site or a deleted measure", { targetPlacementId: "p-weg", measureId: "fehlt" }, "Fahrzeug 2"],
    ["for a recipient outside the tree", { assigneeId: "weg-9" }, "Unbekannte Einheit"],
  ])("reads %s", (_case, fields, expected) => {
    expect(line(fields)).toBe(expected);
  });

  it("keeps the site's label for an empty site name but drops an empty measure name", () => {
    const items = state.scenarioItems.map((item) => (item.id === "schaden-vku" || item.id === "massnahme-rettung" ? { ...item, name: "" } : item));
    expect(line({ targetPlacementId: "p-vku", measureId: "massnahme-rettung" }, items)).toBe("Fahrzeug 2 · Ziel: ");
  });

  it("names the measure in the drawer, or a tactical order", () => {
    expect(measureText(order({ measureId: "massnahme-absperren" }), state.scenarioItems)).toBe("Absperrbereich");
    expect(measureText(order({ measureId: "fehlt" }), state.scenarioItems)).toBe("Taktischer Befehl");
    expect(measureText(order({}), [{ name: "ohne id" }])).toBe("Taktischer Befehl");
  });

  it("counts done orders; a missing completed counts as open", () => {
    expect(completedCount([])).toBe("0/0");
    expect(completedCount([order({ completed: true }), order({}), { id: "x" }, null])).toBe("1/4");
  });
});

describe("node index", () => {
  it("finds the first node of an id as the tree lookups do", () => {
    const twice: Station = { id: "wache-2", name: "Wache 2", organization: "", address: "", vehicles: [{ id: "fahrzeug-2", callSign: "Doppelt", type: "", crew: "", equipment: "", structure: [] }] };
    const state = testState({ watchPool: [...testState().watchPool, twice], activeWatchIds: ["wache-1", "wache-2"] });
    expect(selectNodeIndex(state).byId.get("fahrzeug-2")?.node.label).toBe("Fahrzeug 2");
    expect(selectNodeIndex(state).flat.at(-1)?.label).toBe("Doppelt");
  });
});
