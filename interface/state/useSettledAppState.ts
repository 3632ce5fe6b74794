import { useEffect, useReducer, useRef } from "react";
import type { AppState } from "./appState";
import { useAppState, useStore } from "./useAppState";

/**
 * `useAppState` while `settleMs` is 0. Otherwise a replaced value is drawn only once it has
 * stood for `settleMs`: a run of changes of the state draws the view once, when the run pauses,
 * and the changes of the run cost the view nothing, not even a render. When `settleMs` turns 0 the
 * current value is drawn at once. `select` gives the same object for unchanged inputs.
 */
export function useSettledAppState<T>(select: (state: AppState) => T, settleMs: number): T {
  const store = useStore();
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const shown = useRef<{ value: T }>(undefined);
  if (settleMs <= 0 || !shown.current) shown.current = { value: select(store.get()) };
  const selectNow = useRef(select);
  selectNow.current = select;
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const take = () => {
      timer = undefined;
      const value = selectNow.current(store.get());
      if (Object.is(value, shown.current?.value)) return;
      shown.current = { value };
      redraw();
    };
    // While settling, a change only restarts the wait: the value is selected once, when the
    // changes pause, so that a run of changes does not derive it for each change either.
    const follow = () => {
      clearTimeout(timer);
      if (settleMs <= 0) take();
      else timer = setTimeout(take, settleMs);
    };
    const unsubscribe = store.subscribe(follow);
    // A change between the render and this subscription.
    follow();
    return () => {
      unsubscribe();
      clearTimeout(timer);
    };
  }, [store, settleMs]);
  return shown.current.value;
}

/**
 * While the structure manager is open, each key typed into a name there replaces the watch
 * pool, and every view behind it that draws from the pool would be drawn again for each key.
 * Those views follow once typing pauses; nothing behind the manager can be used meanwhile.
 */
const behindManagerSettleMs = 300;

/** `useAppState` for a view that lies behind the structure manager while it is open. */
export function useAppStateBehindManager<T>(select: (state: AppState) => T): T {
  const managerOpen = useAppState((s) => s.structureManagerOpen);
  return useSettledAppState(select, managerOpen ? behindManagerSettleMs : 0);
}
