import { createContext, useContext, useSyncExternalStore } from "react";
import type { AppState } from "./appState";
import type { Store } from "./store";

export type AppStore = Store<AppState>;

export const StoreContext = createContext<AppStore | null>(null);

export function useStore(): AppStore {
  const store = useContext(StoreContext);
  if (!store) throw new Error("Kein Zustandsspeicher vorhanden");
  return store;
}

/** Reads one value (or a value derived with a stable result) and draws again when it is replaced. */
export function useAppState<T>(select: (state: AppState) => T): T {
  const store = useStore();
  return useSyncExternalStore(store.subscribe, () => select(store.get()));
}
