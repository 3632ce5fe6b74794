import type { AppState } from "./appState";
import { formatTime } from "./germanTime";
import { toJsonText } from "./jsonText";
import { browserPorts, type PersistencePorts } from "./persistence";
import { statusTexts } from "./statusTexts";
import type { Reaction, Store } from "./store";
import { storedKeys } from "./storedState";
import { buildWorkState } from "./workState";

export const autosaveDelayMs = 650;

export interface Autosave {
  /** The reaction `scheduleAutosave`: arms the save after every change of a stored key. */
  reaction: Reaction<AppState>;
  /** Runs a pending save at once (when the page is hidden or closed); resolves when it has ended. */
  flush(): Promise<void>;
}

/** Database first, then the external file when a location is chosen; each outcome its own text. */
async function save(state: AppState, store: Store<AppState>, ports: PersistencePorts): Promise<void> {
  const record = buildWorkState(state, ports.now());
  try {
    await ports.saveWorkState(record);
  } catch {
    store.set({ statusText: statusTexts.saveFailed });
    return;
  }
  if (state.savePath !== "") {
    try {
      await ports.writeTextFile(state.savePath, toJsonText(record));
    } catch {
      store.set({ statusText: statusTexts.externalUnreachable });
      return;
    }
  }
  store.set({ statusText: statusTexts.autoSaved + formatTime(ports.now()) });
}

export function createAutosave(ports: PersistencePorts = browserPorts): Autosave {
  let pending: { timer: ReturnType<typeof setTimeout>; run: () => Promise<void> } | undefined;
  let running: Promise<void> = Promise.resolve();

  const reaction: Reaction<AppState> = {
    name: "scheduleAutosave",
    watch: (state) => [state.loaded, ...storedKeys.map((key) => state[key])],
    run(state, store) {
      if (!state.loaded) return;
      store.set({ statusText: statusTexts.pending });
      ports.prepareMapImage(state.mapImage);
      const run = () => {
        pending = undefined;
        running = save(state, store, ports);
        return running;
      };
      const timer = setTimeout(run, autosaveDelayMs);
      pending = { timer, run };
      return () => {
        clearTimeout(timer);
        if (pending?.timer === timer) pending = undefined;
      };
    },
  };

  return {
    reaction,
    flush() {
      if (!pending) return running;
      clearTimeout(pending.timer);
      return pending.run();
    },
  };
}
