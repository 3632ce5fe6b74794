import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { Profiler, type ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AppState } from "../state/appState";
import { createStore } from "../state/store";
import { StoreContext, type AppStore } from "../state/useAppState";
import { ClockCard } from "./ClockCard";
import { clockTick } from "./clockTick";
import { CommandEditor } from "./CommandEditor";
import { CommandTracker } from "./CommandTracker";
import { IncidentCard } from "./IncidentCard";
import { testState } from "./testState";
import { Toast } from "../frame/Toast";
import { VehicleCards } from "./VehicleCards";

const start = new Date("2026-05-01T08:00:00.000Z");

function mount(store: AppStore, children: ReactNode) {
  return render(<StoreContext.Provider value={store}>{children}</StoreContext.Provider>);
}

beforeEach(() => {
  vi.useFakeTimers({ now: start });
});
afterEach(() => {
  vi.useRealTimers();
});

describe("the clock", () => {
  it("ticks every second until it is stopped, redrawing only what shows the time", () => {
    const store = createStore<AppState>(testState({ markers: [{ id: "fahrzeug-2", x: 1, y: 1 }], commands: [{ id: "b", assigneeId: "fahrzeug-2", text: "Los", completed: false }] }, start));
    const renders: Record<string, number> = {};
    const count = (id: string) => {
      renders[id] = (renders[id] ?? 0) + 1;
    };
    mount(
      store,
      <>
        <Profiler id="clock" onRender={count}>
          <ClockCard />
        </Profiler>
        <Profiler id="tracker" onRender={count}>
          <CommandTracker />
        </Profiler>
        <Profiler id="vehicles" onRender={count}>
          <VehicleCards />
        </Profiler>
        <IncidentCard />
      </>,
    );
    const stop = store.startReactions([clockTick]);
    const before = { ...renders };
    for (let tick = 0; tick < 3; tick++) act(() => vi.advanceTimersByTime(1000));
    expect(store.get().currentTime).toBe(start.getTime() + 3000);
    expect(renders).toEqual({ ...before, clock: before.clock! + 3 });
    expect(screen.getByText("00:00:03")).toBeTruthy();

    stop();
    act(() => vi.advanceTimersByTime(5000));
    expect(store.get().currentTime).toBe(start.getTime() + 3000);
  });
});

describe("giving an order from the tracker", () => {
  it("lists it, confirms it for 4000 ms and opens the recipient's drawer", () => {
    const store = createStore<AppState>(testState({}, start));
    mount(
      store,
      <>
        <CommandTracker />
        <CommandEditor />
        <Toast />
      </>,
    );
    fireEvent.click(screen.getByRole("button", { name: "＋ Neuen Befehl zuweisen" }));
    const editor = screen.getByRole("dialog", { name: "Wache 1" });
    fireEvent.change(within(editor).getByLabelText("Empfänger des Befehls"), { target: { value: "fahrzeug-2" } });
    expect(screen.getByRole("dialog", { name: "Fahrzeug 2" })).toBeTruthy();
    const submit = within(editor).getByRole("button", { name: "＋ Befehl jetzt zuweisen" });
    expect((submit as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(within(editor).getByRole("button", { name: "Wasserversorgung aufbauen" }));
    expect(within(editor).getByRole("button", { name: "Wasserversorgung aufbauen" }).className).toBe("selected");
    fireEvent.click(submit);

    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("status").textContent).toBe("✓ Befehl wurde Fahrzeug 2 zugewiesen.");
    expect(store.get().popup).toEqual({ type: "marker", markerId: "fahrzeug-2" });
    expect(screen.getByText("0/1")).toBeTruthy();
    expect(screen.getByText("Fahrzeug 2", { selector: "small" })).toBeTruthy();
    act(() => vi.advanceTimersByTime(3999));
    expect(screen.queryByRole("status")).toBeTruthy();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("tells that there is no unit when the tree is empty and nothing is on the map", () => {
    const alert = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    const store = createStore<AppState>(testState({ activeWatchIds: [] }, start));
    mount(
      store,
      <>
        <CommandTracker />
        <CommandEditor />
      </>,
    );
    fireEvent.click(screen.getByRole("button", { name: "＋ Neuen Befehl zuweisen" }));
    expect(alert).toHaveBeenCalledWith("Keine Einheit für einen Befehl vorhanden.");
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
