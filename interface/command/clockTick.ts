import type { AppState } from "../state/appState";
import type { Reaction } from "../state/store";

export const clockIntervalMs = 1000;

/** Replaces the current time every second, from the first drawing until the interface stops. */
export const clockTick: Reaction<AppState> = {
  name: "clockTick",
  watch: () => [],
  run(_state, store) {
    const timer = setInterval(() => store.set({ currentTime: Date.now() }), clockIntervalMs);
    return () => clearInterval(timer);
  },
};
