import type { AppStore } from "../state/useAppState";

export const orderToastMs = 4000;

/**
 * Shows the toast text and empties it after the delay. Timers are never
 * cancelled: each one empties whatever toast is showing when it runs out.
 */
export function showToast(store: AppStore, text: string, delayMs: number): void {
  store.set({ toastText: text });
  setTimeout(() => store.set({ toastText: "" }), delayMs);
}
