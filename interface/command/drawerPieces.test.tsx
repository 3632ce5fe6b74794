import { act, fireEvent, render, screen, within } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { AppState } from "../state/appState";
import { createStore } from "../state/store";
import { StoreContext, type AppStore } from "../state/useAppState";
import { DamageSiteAssignment } from "./DamageSiteAssignment";
import { OrderForm } from "./OrderForm";
import type { Command } from "./records";
import { ReassignDialog } from "./ReassignDialog";
import { NodeStatus } from "./StatusSelect";
import { testState } from "./testState";
import { Toast } from "../frame/Toast";
import { CommandOpenButton, UnitOrders } from "./UnitOrders";
import { VehicleCards } from "./VehicleCards";

// The pieces the map's unit and element drawers and the selection card show.

function mount(changes: Partial<AppState>, children: ReactNode): AppStore {
  const store = createStore<AppState>(testState(changes));
  render(<StoreContext.Provider value={store}>{children}</StoreContext.Provider>);
  return store;
}

const order = (id: string, assigneeId: string, fields: Partial<Command> = {}): Command => ({ id, assigneeId, text: `Auftrag ${id}`, completed: false, ...fields });
const placements = [
  { id: "p-vku", itemId: "schaden-vku", x: 0, y: 0 },
  { id: "p-rettung", itemId: "massnahme-rettung", x: 0, y: 0 },
];

afterEach(() => {
  vi.useRealTimers();
});

describe("the unit drawer's orders", () => {
  it("lists only the unit's own orders, marks them done and deletes them", () => {
    const commands = [order("a", "fahrzeug-2", { measureId: "massnahme-absperren" }), order("b", "angriffstrupp-2"), order("c", "fahrzeug-2", { measureId: "geloescht", completed: true })];
    const store = mount({ commands }, <UnitOrders unitId="fahrzeug-2" />);
    const rows = document.querySelectorAll(".drawer-command-row");
    expect([...rows].map((row) => row.querySelector("small")!.textContent)).toEqual(["Absperrbereich", "Taktischer Befehl"]);
    expect(rows[1]!.className).toBe("drawer-command-row completed");
    expect(rows[1]!.querySelector("label")!.className).toBe("drawer-command completed");

    fireEvent.click(screen.getByText("Auftrag a"));
    expect(store.get().commands[0]!.completed).toBe(true);
    fireEvent.click(within(rows[1] as HTMLElement).getByTitle("Befehl löschen"));
    expect(store.get().commands.map((c) => c.id)).toEqual(["a", "b"]);
  });

  it("shows its note when the unit has no order", () => {
    mount({ commands: [order("b", "angriffstrupp-2")] }, <UnitOrders unitId="fahrzeug-2" />);
    expect(screen.getByText("Noch keine Befehle hinterlegt.").className).toBe("empty-note");
  });

  it("opens the command editor for the unit, emptied, as the drawer closes", () => {
    const store = mount({ popup: { type: "marker", markerId: "fahrzeug-2" }, editorText: "alt", editorMeasureId: "massnahme-absperren" }, <CommandOpenButton unitId="fahrzeug-2" />);
    fireEvent.click(screen.getByRole("button", { name: "Befehl zuweisen ›" }));
    expect(store.get()).toMatchObject({ editorRecipientId: "fahrzeug-2", editorText: "", editorMeasureId: "", popup: { type: "none" } });
  });
});

describe("the order form of a measure element", () => {
  const item = testState().scenarioItems.find((entry) => entry.id === "massnahme-rettung")!;

  it("gives an order tied to the element and the chosen site, confirms it and opens the assignee's drawer", () => {
    vi.useFakeTimers();
    const store = mount(
      { scenarioPlacements: placements, formText: "Technische Rettung", popup: { type: "scenario", placementId: "p-rettung" } },
      <>
        <OrderForm item={item} placementId="p-rettung" />
        <Toast />
      </>,
    );
    expect(screen.getByRole("textbox").getAttribute("placeholder")).toBe("z. B. Technische Rettung im festgelegten Gebiet");
    const give = screen.getByRole("button", { name: "＋ Befehl zuweisen" }) as HTMLButtonElement;
    expect(give.disabled).toBe(true);
    const [assignee, site] = screen.getAllByRole("combobox") as HTMLSelectElement[];
    expect([...site!.options].map((option) => option.text)).toEqual(["Ohne feste Schadstelle", "Verkehrsunfall"]);
    fireEvent.change(assignee!, { target: { value: "angriffstrupp-2" } });
    fireEvent.change(site!, { target: { value: "p-vku" } });
    fireEvent.click(give);

    const [command] = store.get().commands;
    expect(command).toMatchObject({ measureId: "massnahme-rettung", assigneeId: "angriffstrupp-2", targetPlacementId: "p-vku", areaPlacementId: "p-rettung", text: "Technische Rettung" });
    expect(store.get()).toMatchObject({ formAssigneeId: "", formTargetId: "", formText: "", popup: { type: "marker", markerId: "angriffstrupp-2" } });
    expect(screen.getByRole("status").textContent).toBe("✓ Befehl wurde Angriffstrupp 2 zugewiesen.");
    act(() => vi.advanceTimersByTime(4000));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("keeps an assignee that left the tree, shows the first option and gives the order to the held id", () => {
    const store = mount({ formAssigneeId: "weg-1", formText: "Los" }, <OrderForm item={item} placementId="p-rettung" />);
    const [assignee] = screen.getAllByRole("combobox") as HTMLSelectElement[];
    expect(assignee!.selectedIndex).toBe(0);
    fireEvent.click(screen.getByRole("button", { name: "＋ Befehl zuweisen" }));
    expect(store.get().commands[0]!.assigneeId).toBe("weg-1");
  });
});

describe("the damage-site section", () => {
  it("folds, lists the units on the map with their kind and moves a ticked unit to this site", () => {
    const markers = [{ id: "fahrzeug-2", x: 0, y: 0 }, { id: "angriffstrupp-2", x: 0, y: 0 }, { id: "wache-1", x: 0, y: 0 }];
    const store = mount({ markers, scenarioPlacements: placements, incidentAssignments: { "fahrzeug-2": "incident" } }, <DamageSiteAssignment placementId="p-vku" />);
    const fold = screen.getByRole("button", { name: "Einheiten zuweisen ›" });
    expect(document.querySelector(".damage-unit-assignment")).toBeNull();
    fireEvent.click(fold);
    expect(fold.textContent).toBe("Einheiten zuweisen ⌄");
    const rows = [...document.querySelectorAll(".damage-unit-assignment label")];
    expect(rows.map((row) => row.querySelector("small")!.textContent)).toEqual(["Fahrzeug", "Trupp", "Einheit / Funktion"]);

    fireEvent.click(within(rows[0] as HTMLElement).getByRole("checkbox"));
    expect(store.get().incidentAssignments).toEqual({ "fahrzeug-2": "p-vku" });
    expect(document.querySelector(".damage-unit-assignment label")!.className).toBe("assigned");
    fireEvent.click(within(rows[0] as HTMLElement).getByRole("checkbox"));
    expect(store.get().incidentAssignments).toEqual({});
  });

  it("notes that no unit is on the map while unfolded", () => {
    mount({ damageListOpen: true }, <DamageSiteAssignment placementId="p-x" />);
    expect(screen.getByText("Keine Einheiten auf der Karte.").className).toBe("empty-note");
  });
});

describe("the reassign dialog", () => {
  it("assigns the unit's section at once and closes by its button or the backdrop", () => {
    const store = mount({ reassignTargetId: "angriffstrupp-2" }, <ReassignDialog />);
    const dialog = screen.getByRole("dialog", { name: "Neu zuweisen" });
    expect(within(dialog).getByText("Angriffstrupp 2").tagName).toBe("STRONG");
    fireEvent.change(within(dialog).getByRole("combobox"), { target: { value: "ea-1" } });
    expect(store.get().assignments).toEqual({ "angriffstrupp-2": "ea-1" });
    fireEvent.click(within(dialog).getByRole("button", { name: "Zuweisung übernehmen" }));
    expect(screen.queryByRole("dialog")).toBeNull();

    act(() => store.set({ reassignTargetId: "weg-7" }));
    expect(screen.getByText("weg-7")).toBeTruthy();
    fireEvent.mouseDown(document.querySelector(".modal-backdrop")!);
    expect(store.get().reassignTargetId).toBeNull();
  });
});

describe("a vehicle card", () => {
  it("shows a code from a file outside 1 to 9 without colour and text, and a choice stores a valid code", () => {
    const store = mount({ markers: [{ id: "fahrzeug-1", x: 0, y: 0 }], vehicleStatuses: { "fahrzeug-1": 12 as never } }, <VehicleCards />);
    const card = document.querySelector(".vehicle-status-card") as HTMLElement;
    expect(card.style.borderLeftColor).toBe("");
    expect(card.querySelector(".status-badge")!.textContent).toBe("S 12");
    expect(card.querySelector(".vehicle-status-text")!.textContent).toBe("");
    const select = within(card).getByRole("combobox", { name: "Status Fahrzeug 1" }) as HTMLSelectElement;
    expect(select.selectedIndex).toBe(0);
    fireEvent.change(select, { target: { value: "5" } });
    expect(store.get().vehicleStatuses["fahrzeug-1"]).toBe(5);
    expect(card.querySelector(".vehicle-status-text")!.textContent).toBe("Sprechwunsch");
  });
});

describe("the status row", () => {
  it("offers the status select for a vehicle and reads Verfügbar for anything else", () => {
    const store = mount({}, <NodeStatus node={{ id: "fahrzeug-3", label: "Fahrzeug 3", kind: "fahrzeug" }} />);
    const select = screen.getByRole("combobox", { name: "Status Fahrzeug 3" }) as HTMLSelectElement;
    expect(select.selectedOptions[0]!.text).toBe("Status 6 – Nicht einsatzbereit");
    fireEvent.change(select, { target: { value: "3" } });
    expect(store.get().vehicleStatuses["fahrzeug-3"]).toBe(3);
    render(<NodeStatus node={{ id: "trupp", label: "Trupp", kind: "trupp" }} />);
    expect(screen.getByText("Verfügbar")).toBeTruthy();
  });
});
