import { act, render } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { initialAppState, type AppState } from "./appState";
import { createStore } from "./store";
import { StoreContext } from "./useAppState";
import { useSettledAppState } from "./useSettledAppState";

const selectName = (s: AppState) => s.incidentName;

function renderSettled(settleMs: number) {
  const store = createStore<AppState>(initialAppState(new Date(), { mapImage: null, mapConfiguration: undefined, incidents: undefined }));
  const drawn: string[] = [];
  function Name({ settleMs }: { settleMs: number }) {
    const name = useSettledAppState(selectName, settleMs);
    drawn.push(name);
    return <span>{name}</span>;
  }
  const view = render(
    <StoreContext.Provider value={store}>
      <Name settleMs={settleMs} />
    </StoreContext.Provider>,
  );
  const rerender = (ms: number) =>
    view.rerender(
      <StoreContext.Provider value={store}>
        <Name settleMs={ms} />
      </StoreContext.Provider>,
    );
  const type = (name: string) => act(() => store.set({ incidentName: name }));
  return { view, drawn, type, rerender };
}

describe("a value drawn once its changes pause", () => {
  it("is not drawn for each change of a run, but once when the run pauses", async () => {
    vi.useFakeTimers();
    try {
      const { view, drawn, type } = renderSettled(300);
      drawn.length = 0;
      for (const name of ["B", "Br", "Bra"]) {
        await type(name);
        await act(() => vi.advanceTimersByTime(200));
      }
      expect(drawn).toEqual([]);
      await act(() => vi.advanceTimersByTime(100));
      expect(drawn).toEqual(["Bra"]);
      expect(view.container.textContent).toBe("Bra");
      // A run that ends where it began draws nothing.
      await type("Bran");
      await type("Bra");
      await act(() => vi.advanceTimersByTime(1000));
      expect(drawn).toEqual(["Bra"]);
    } finally {
      vi.useRealTimers();
    }
  });

  it("follows every change without a pause, and shows the current value as soon as the pause is dropped", async () => {
    vi.useFakeTimers();
    try {
      const { view, type, rerender } = renderSettled(0);
      await type("Brand");
      expect(view.container.textContent).toBe("Brand");
      await act(() => rerender(300));
      await type("Brand Nord");
      expect(view.container.textContent).toBe("Brand");
      await act(() => rerender(0));
      expect(view.container.textContent).toBe("Brand Nord");
      await act(() => vi.advanceTimersByTime(1000));
      expect(view.container.textContent).toBe("Brand Nord");
    } finally {
      vi.useRealTimers();
    }
  });
});
