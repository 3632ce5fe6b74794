import { describe, expect, it, vi } from "vitest";
import { createStore } from "../state/store";
import { highlightSection } from "../map/highlight";
import { selectNodeIndex } from "./lookups";
import type { Section } from "./records";
import { addSection, assignableUnits, assignedCount, assignedSectionId, openReassign, renameSection, sectionOf, setSectionAssignment, setSectionColor } from "./sections";
import { testState } from "./testState";

describe("sections", () => {
  it("names new sections after the count and cycles four colours", () => {
    let state = testState();
    for (const now of [1001, 1002, 1003, 1004]) state = { ...state, ...addSection(state, now) };
    expect(state.sections.slice(1)).toStrictEqual([
      { id: "ea-1001", name: "Einsatzabschnitt 2", color: "#4b81a8" },
      { id: "ea-1002", name: "Einsatzabschnitt 3", color: "#9b5c79" },
      { id: "ea-1003", name: "Einsatzabschnitt 4", color: "#758a55" },
      { id: "ea-1004", name: "Einsatzabschnitt 5", color: "#d89b31" },
    ]);
  });

  it("gives sections added in the same millisecond the next free number, also past ids taken before", () => {
    let state = testState({ sections: [{ id: "ea-2001", name: "A", color: "#000000" }] });
    for (let i = 0; i < 3; i++) state = { ...state, ...addSection(state, 2000) };
    expect(state.sections.map((section) => section.id)).toEqual(["ea-2001", "ea-2000", "ea-2002", "ea-2003"]);
    vi.spyOn(Date, "now").mockReturnValue(5000);
    const store = createStore(testState());
    store.set((s) => addSection(s));
    store.set((s) => addSection(s));
    vi.restoreAllMocks();
    expect(store.get().sections.slice(-2).map((section) => section.id)).toEqual(["ea-5000", "ea-5001"]);
  });

  it("renames without trimming and recolours only the named section", () => {
    const state = testState({ sections: [{ id: "ea-1", name: "A", color: "#000000" }, { id: "ea-2", name: "B", color: "#111111" }] });
    expect(renameSection(state, "ea-2", " Nord ").sections![1]).toEqual({ id: "ea-2", name: " Nord ", color: "#111111" });
    const recoloured = setSectionColor(state, "ea-1", "#abcdef").sections!;
    expect(recoloured[0]!.color).toBe("#abcdef");
    expect(recoloured[1]).toBe(state.sections[1]);
  });

  it("assigns, replaces and removes one entry per node", () => {
    let state = testState();
    state = { ...state, ...setSectionAssignment(state, "fahrzeug-1", "ea-1") };
    state = { ...state, ...setSectionAssignment(state, "maschinist-2", "ea-1") };
    expect(assignedCount(state.assignments, "ea-1")).toBe(2);
    state = { ...state, ...setSectionAssignment(state, "fahrzeug-1", "") };
    expect(state.assignments).toEqual({ "maschinist-2": "ea-1" });
    expect(sectionOf(state, "fahrzeug-1")).toBeUndefined();
    expect(sectionOf(state, "maschinist-2")?.name).toBe("Einsatzabschnitt 1");
  });

  it("finds no section for an entry that names none, nor for inherited names", () => {
    const state = testState({ assignments: { "fahrzeug-1": "ea-weg" } });
    expect(sectionOf(state, "fahrzeug-1")).toBeUndefined();
    expect(assignedSectionId(state.assignments, "fahrzeug-1")).toBe("ea-weg");
    expect(sectionOf(state, "constructor")).toBeUndefined();
    expect(assignedSectionId(state.assignments, "toString")).toBe("");
    expect(sectionOf(testState({ sections: [null, { id: "ea-1", name: "X", color: "#000000" }] as Section[], assignments: { a: "ea-1" } }), "a")?.name).toBe("X");
  });

  it("lists vehicles and personnel but no stations or squads", () => {
    const units = assignableUnits(selectNodeIndex(testState()).flat);
    expect(units.map((node) => node.id).slice(0, 4)).toEqual(["fahrzeug-1", "fuehrung-1", "zugfuehrer-1", "fuehrungsassistent-1"]);
    expect(units.some((node) => node.id === "wache-1" || node.id === "angriffstrupp-2" || node.id === "angriffstruppmann-2")).toBe(false);
    expect(units).toHaveLength(13);
  });

  it("opens the reassign dialog as the drawer closes", () => {
    expect(openReassign("angriffstrupp-2")).toEqual({ reassignTargetId: "angriffstrupp-2", popup: { type: "none" } });
  });
});

describe("finding a section's units", () => {
  it("highlights the placed units of the section for 7000 ms; a new search ends the running one", () => {
    vi.useFakeTimers();
    const markers = ["fahrzeug-1", "fahrzeug-2", "wache-1"].map((id) => ({ id, x: 0, y: 0 }));
    const store = createStore(testState({ markers, assignments: { "fahrzeug-1": "ea-1", "wache-1": "ea-1", "fahrzeug-3": "ea-1", "fahrzeug-2": "ea-2" } }));
    highlightSection(store, "ea-1");
    expect(store.get().highlightedIds).toEqual(["fahrzeug-1", "wache-1"]);
    vi.advanceTimersByTime(5000);
    highlightSection(store, "ea-9");
    expect(store.get().highlightedIds).toEqual([]);
    highlightSection(store, "ea-2");
    vi.advanceTimersByTime(6999);
    expect(store.get().highlightedIds).toEqual(["fahrzeug-2"]);
    vi.advanceTimersByTime(1);
    expect(store.get().highlightedIds).toEqual([]);
    vi.useRealTimers();
  });
});
