import type { AppStore } from "./useAppState";
import { formatTime } from "./germanTime";
import { workStateFileName } from "./fileNames";
import { choosePath } from "./hostBridge";
import { workStateText } from "./workStateText";
import { browserPorts, type PersistencePorts } from "./persistence";
import { withKeptRecord } from "./persistenceValues";
import { statusTexts } from "./statusTexts";
import { buildWorkState } from "./workState";

/** Asks the host for the external work-state file's place and writes the state there at once. */
export async function chooseSaveLocation(store: AppStore, ports: PersistencePorts = browserPorts): Promise<void> {
  const state = store.get();
  try {
    const path = await choosePath(workStateFileName(state.incidentName), "json");
    if (path === null) return;
    store.set({ savePath: path });
    const record = buildWorkState({ ...state, savePath: path }, ports.now());
    await ports.writeTextFile(path, await workStateText(record));
    store.set({ statusText: statusTexts.locationChosen + path });
  } catch {
    store.set({ statusText: statusTexts.locationFailed });
  }
}

/** "Alles speichern": the database now, then the external file when one is chosen. */
export async function saveAllNow(store: AppStore, ports: PersistencePorts = browserPorts): Promise<void> {
  if (store.get().otherWindowHoldsDatabase) {
    store.set({ statusText: statusTexts.otherWindow });
    return;
  }
  store.set({ statusText: statusTexts.manualSaving });
  const state = store.get();
  const record = buildWorkState(state, ports.now());
  try {
    const { kept } = await ports.saveWorkState(record);
    if (kept !== null) store.set(withKeptRecord(store.get(), kept));
    if (state.savePath !== "") await ports.writeTextFile(state.savePath, await workStateText(record));
    store.set({ statusText: kept !== null ? statusTexts.keptAside : statusTexts.manualSaved + formatTime(ports.now()) });
  } catch {
    store.set({ statusText: statusTexts.manualFailed });
  }
}
