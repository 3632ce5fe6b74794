import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { initialAppState, type AppState } from "../state/appState";
import { createStore } from "../state/store";
import { StoreContext } from "../state/useAppState";
import { setStationField, setVehicleField } from "./poolOperations";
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

  it("behind the open structure manager follows a run of renames once it pauses, and at once when the manager closes", async () => {
    vi.useFakeTimers();
    try {
      const { store } = renderTree();
      const label = () => screen.getAllByText(/^Wache 1/, { selector: ".tree-label" })[0]!.textContent;
      const rename = (name: string) => act(() => store.set((s) => setStationField(s, "wache-1", "name", name)));
      await act(() => store.set({ structureManagerOpen: true }));
      for (const name of ["Wache 1 N", "Wache 1 No", "Wache 1 Nord"]) {
        await rename(name);
        await act(() => vi.advanceTimersByTime(200));
      }
      expect(label()).toBe("Wache 1");
      await act(() => vi.advanceTimersByTime(100));
      expect(label()).toBe("Wache 1 Nord");
      await rename("Wache 1 Süd");
      expect(label()).toBe("Wache 1 Nord");
      await act(() => store.set({ structureManagerOpen: false }));
      expect(label()).toBe("Wache 1 Süd");
      await rename("Wache 1 West");
      expect(label()).toBe("Wache 1 West");
    } finally {
      vi.useRealTimers();
    }
  });
});
