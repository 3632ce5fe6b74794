import { browserPorts, type PersistencePorts } from "./persistence";
import { statusTexts } from "./statusTexts";
import type { AppStore } from "./useAppState";

// Two presses at the same instant would exchange the records twice, back to where they were.
const restoring = new WeakSet<AppStore>();

/**
 * Puts the work state kept aside at the given moment back as the current one, and the current
 * one aside in its place, so that either can be had again; then starts anew with the restored record.
 */
export async function restoreKeptWorkState(store: AppStore, keptAt: string, ports: PersistencePorts = browserPorts, reload = () => location.reload()): Promise<void> {
  if (!store.get().keptRecords.includes(keptAt) || restoring.has(store)) return;
  restoring.add(store);
  // The current state goes aside as it stands, its latest change included.
  await window.brevolanFlushPendingSave?.();
  try {
    await ports.restoreKeptWorkState(keptAt);
  } catch {
    restoring.delete(store);
    store.set({ statusText: statusTexts.restoreFailed });
    return;
  }
  reload();
}
