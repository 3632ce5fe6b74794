import { act, render, screen, within } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import type { AppState } from "../state/appState";
import { StoreContext } from "../state/useAppState";
import { testStore } from "./testStore";
import { Workspace } from "./Workspace";

function renderWorkspace(patch: Partial<AppState> = {}) {
  const store = testStore(patch);
  const view = render(
    <StoreContext.Provider value={store}>
      <Workspace />
    </StoreContext.Provider>,
  );
  return { store, container: view.container };
}

const selectionCard = (container: HTMLElement) => container.querySelector<HTMLElement>(".selection-card")!;
const rows = (card: HTMLElement) => [...card.querySelectorAll("dl > div")].map((row) => [row.querySelector("dt")!.textContent, row.querySelector("dd")!.textContent]);

describe("selection card", () => {
  test.each([
    ["the sample station", "wache-1", "Wache 1", "Einheit", "–"],
    ["a crew node of kind mannschaft", "angriffstruppmann-2", "Angriffstruppmann 2", "Trupp", "Angriffstrupp 2"],
    ["a level-3 trupp", "wassertrupp-2", "Wassertrupp 2", "Trupp", "Fahrzeug 2"],
    ["a function", "zugfuehrer-1", "Zugführer 1", "Personal", "Führung"],
    ["nothing", "", "", "Personal", ""],
    ["an id not in the tree", "wache-9", "", "Personal", ""],
  ])("shows %s", (_case, selectedNodeId, heading, kind, parent) => {
    const card = selectionCard(renderWorkspace({ selectedNodeId }).container);
    expect(card.querySelector("h3")!.textContent).toBe(heading);
    expect(rows(card)).toEqual([["Typ", kind], ["Übergeordnet", parent], ["Status", "Verfügbar"]]);
  });

  test("a vehicle shows its radio status, 1 when it has none", () => {
    const { container, store } = renderWorkspace({ selectedNodeId: "fahrzeug-2" });
    const card = selectionCard(container);
    expect(rows(card).slice(0, 2)).toEqual([["Typ", "Fahrzeug"], ["Übergeordnet", "Wache 1"]]);
    const select = within(card).getByRole<HTMLSelectElement>("combobox", { name: "Status Fahrzeug 2" });
    expect(select.selectedOptions[0].textContent).toBe("Status 2 – Einsatzbereit auf Wache");
    expect(select.options).toHaveLength(9);
    act(() => store.set({ vehicleStatuses: {} }));
    expect(select.selectedOptions[0].textContent).toBe("Status 1 – Einsatzbereit über Funk");
  });
});

describe("work area", () => {
  test("holds the three panels and the cards in their order", () => {
    const { container } = renderWorkspace();
    const area = container.querySelector(".workspace")!;
    expect(area.className).toBe("workspace");
    expect([...area.children].map((child) => child.className)).toEqual(["left-panel panel", "map-panel", "right-panel"]);
    expect(screen.getByRole("region", { name: "Kartenbereich" })).toBe(area.children[1]);
    expect([...area.querySelectorAll(".right-panel > .info-card")].map((card) => card.classList[1])).toEqual([
      "incident-card",
      "time-card",
      "selection-card",
      "command-tracker-card",
      "vehicle-card",
    ]);
  });

  test("the toolbar toggles remove the left panel and the vehicle cards", () => {
    const { container } = renderWorkspace();
    act(() => screen.getByRole("button", { name: "☷ Struktur AN" }).click());
    act(() => screen.getByRole("button", { name: "▤ Fahrzeugkarten AN" }).click());
    const area = container.querySelector(".workspace")!;
    expect(area.className).toBe("workspace structure-hidden");
    expect(container.querySelector(".left-panel")).toBeNull();
    expect(container.querySelector(".vehicle-card")).toBeNull();
    expect(screen.getByRole("button", { name: "☷ Struktur AUS" }).className).toBe("");
  });

  test("the toast reads a check mark and its text while the text is set", () => {
    const { store } = renderWorkspace();
    expect(screen.queryByRole("status")).toBeNull();
    act(() => store.set({ toastText: "Einheit wurde von der Lagekarte entfernt." }));
    expect(screen.getByRole("status").textContent).toBe("✓ Einheit wurde von der Lagekarte entfernt.");
    expect(screen.getByRole("status").className).toBe("command-toast");
  });
});
