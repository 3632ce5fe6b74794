import { browserPorts, type PersistencePorts } from "./persistence";
import { statusTexts } from "./statusTexts";
import type { AppStore } from "./useAppState";

/**
 * Puts the work state kept aside back as the current one, and the current one aside in its
 * place, so that either can be had again; then starts anew with the restored record.
 */
export async function restoreKeptWorkState(store: AppStore, ports: PersistencePorts = browserPorts, reload = () => location.reload()): Promise<void> {
  if (store.get().keptRecordAt === null) return;
  // The current state goes aside as it stands, its latest change included.
  await window.brevolanFlushPendingSave?.();
  try {
    await ports.restoreKeptWorkState(ports.now());
  } catch {
    store.set({ statusText: statusTexts.restoreFailed });
    return;
  }
  reload();
}
