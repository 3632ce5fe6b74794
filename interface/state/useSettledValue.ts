import { useEffect, useReducer, useRef } from "react";

/**
 * `value` itself while `settleMs` is 0. Otherwise the value as it last was: a new one is taken
 * only once it has stood for `settleMs`, so a view drawn from it is drawn once when a run of
 * changes pauses rather than for each change of the run.
 */
export function useSettledValue<T>(value: T, settleMs: number): T {
  const shown = useRef(value);
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  // Kept current while not settling, so that settling starts from what is on screen.
  if (settleMs <= 0) shown.current = value;
  useEffect(() => {
    if (settleMs <= 0 || Object.is(shown.current, value)) return;
    const timer = setTimeout(() => {
      shown.current = value;
      redraw();
    }, settleMs);
    return () => clearTimeout(timer);
  }, [value, settleMs]);
  return shown.current;
}
