import { browserPorts, type PersistencePorts } from "./persistence";
import { statusTexts } from "./statusTexts";
import type { AppStore } from "./useAppState";

const isKept = (store: AppStore, keptAt: string) => store.get().keptRecords.some((kept) => kept.keptAt === keptAt);

// Two presses at the same instant would exchange the records twice, back to where they were.
const restoring = new WeakSet<AppStore>();

/**
 * Puts the work state kept aside at the given moment back as the current one, and the current
 * one aside in its place, so that either can be had again; then starts anew with the restored record.
 * A window that may not write the database changes nothing.
 */
export async function restoreKeptWorkState(store: AppStore, keptAt: string, ports: PersistencePorts = browserPorts, reload = () => location.reload()): Promise<void> {
  if (!isKept(store, keptAt) || store.get().otherWindowHoldsDatabase || restoring.has(store)) return;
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

/** The first step of discarding a kept record: the start screen asks whether it is meant. */
export function askDiscardKept(keptAt: string) {
  return { discardAsked: keptAt };
}

export const cancelDiscard = { discardAsked: null };

/** Removes the kept record the user confirmed, with its journal, and takes it off the list. */
export async function discardKeptWorkState(store: AppStore, ports: PersistencePorts = browserPorts): Promise<void> {
  const keptAt = store.get().discardAsked;
  store.set(cancelDiscard);
  if (keptAt === null || !isKept(store, keptAt) || store.get().otherWindowHoldsDatabase) return;
  try {
    await ports.discardKeptWorkState(keptAt);
  } catch {
    store.set({ statusText: statusTexts.discardFailed });
    return;
  }
  store.set({ keptRecords: store.get().keptRecords.filter((kept) => kept.keptAt !== keptAt) });
}
