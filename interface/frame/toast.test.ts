import { afterEach, beforeEach, expect, test, vi } from "vitest";
import type { AppStore } from "../state/useAppState";
import { testStore } from "./testStore";
import { showToast } from "./toast";

let store: AppStore;
beforeEach(() => {
  vi.useFakeTimers();
  store = testStore();
});
afterEach(() => vi.useRealTimers());

test("a newer toast replaces the text at once and the first timer empties it all the same", () => {
  showToast(store, "Einheit wurde von der Lagekarte entfernt.", 2500);
  vi.advanceTimersByTime(1000);
  showToast(store, "Befehl wurde Fahrzeug 2 zugewiesen.", 4000);
  expect(store.get().toastText).toBe("Befehl wurde Fahrzeug 2 zugewiesen.");
  vi.advanceTimersByTime(1499);
  expect(store.get().toastText).toBe("Befehl wurde Fahrzeug 2 zugewiesen.");
  vi.advanceTimersByTime(1);
  expect(store.get().toastText).toBe("");
  showToast(store, "Dritter Hinweis", 4000);
  // The second toast's timer still runs and empties the third one early.
  vi.advanceTimersByTime(2500);
  expect(store.get().toastText).toBe("");
});
