import type { AppStore } from "../state/useAppState";

/**
 * Shows the toast and empties it after `ms`. Timers are never cancelled or restarted:
 * a newer toast replaces the text at once, and every timer empties whatever is shown
 * when it runs out.
 */
export function showToast(store: AppStore, text: string, ms: number): void {
  store.set({ toastText: text });
  setTimeout(() => store.set({ toastText: "" }), ms);
}
