import type { AppState } from "../state/appState";
import type { Reaction } from "../state/store";

const viewportSelector = ".map-viewport";

/** While the workspace is shown, keeps the viewport size in step with the viewport element. */
export const measureViewport: Reaction<AppState> = {
  name: "measureViewport",
  watch: (state) => [state.started],
  run(state, store) {
    if (!state.started) return;
    let observer: ResizeObserver | undefined;
    const measure = (element: Element) => {
      const { width, height } = store.get().viewportSize;
      if (width !== element.clientWidth || height !== element.clientHeight) {
        store.set({ viewportSize: { width: element.clientWidth, height: element.clientHeight } });
      }
    };
    const observe = () => {
      const element = document.querySelector(viewportSelector);
      if (!element) return false;
      measure(element);
      observer = new ResizeObserver(() => measure(element));
      observer.observe(element);
      return true;
    };
    // The workspace is drawn before the reactions run; should it not be there yet, look once more.
    const retry = observe() ? undefined : setTimeout(observe, 0);
    return () => {
      clearTimeout(retry);
      observer?.disconnect();
    };
  },
};
