import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { initialAppState, type AppState } from "../state/appState";
import { createStore } from "../state/store";
import { StoreContext } from "../state/useAppState";
import { setVehicleField } from "./poolOperations";
import type { Station } from "./records";
import { startWatchPool } from "./sampleStation";
import { StructureTreePanel } from "./StructureTreePanel";

function renderTree() {
  const second: Station = { ...startWatchPool[0]!, id: "wache-2", name: "Wache 2", vehicles: [{ ...startWatchPool[0]!.vehicles[0]!, id: "fz-b", callSign: "B 1", structure: [] }] };
  const store = createStore<AppState>({
    ...initialAppState(new Date(), { mapImage: null, mapConfiguration: undefined, incidents: undefined }),
    watchPool: [startWatchPool[0]!, second],
    activeWatchIds: ["wache-1", "wache-2"],
  });
  render(
    <StoreContext.Provider value={store}>
      <StructureTreePanel />
    </StoreContext.Provider>,
  );
  const row = (label: string) => screen.getByText(label, { selector: ".tree-label" }).closest(".tree-row")!;
  return { store, row };
}

describe("structure tree panel", () => {
  it("moves selection and arming between rows of different stations and redraws a renamed unit", async () => {
    const { store, row } = renderTree();
    await act(async () => undefined);
    fireEvent.click(row("B 1"));
    expect(row("B 1").className).toBe("tree-row selected armed");
    expect(row("Wache 1").className).toBe("tree-row");
    fireEvent.click(row("Zugführer 1"));
    expect(row("B 1").className).toBe("tree-row");
    expect(row("Zugführer 1").className).toBe("tree-row selected armed");
    await act(async () => store.set((s) => setVehicleField(s, "wache-2", "fz-b", "callSign", "B 2")));
    expect(row("B 2").className).toBe("tree-row");
    expect(store.get()).toMatchObject({ selectedNodeId: "zugfuehrer-1", armedNodeId: "zugfuehrer-1", armedElementId: null });
  });
});
