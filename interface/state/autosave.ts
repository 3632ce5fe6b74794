import type { AppState } from "./appState";
import { formatTime } from "./germanTime";
import { workStateText } from "./workStateText";
import { browserPorts, type PersistencePorts } from "./persistence";
import { statusTexts } from "./statusTexts";
import type { Reaction, Store } from "./store";
import { storedKeys } from "./storedState";
import { keepUnsavedChanges } from "./unsavedChanges";
import { buildWorkState, type WorkState } from "./workState";

export const autosaveDelayMs = 650;

export interface Autosave {
  /** The reaction `scheduleAutosave`: arms the save after every change of a stored key. */
  reaction: Reaction<AppState>;
  /** Runs a pending save at once (when the page is hidden or closed); resolves when it has ended. */
  flush(): Promise<void>;
  /** Keeps the change of a pending save at once, for a start after a page that went away. */
  keepPending(): void;
}

/** Database first, then the external file when a location is chosen; each outcome its own text. */
async function save(record: WorkState, state: AppState, store: Store<AppState>, ports: PersistencePorts): Promise<void> {
  let keptAt: string | null;
  try {
    ({ keptAt } = await ports.saveWorkState(record));
  } catch {
    store.set({ statusText: statusTexts.saveFailed });
    return;
  }
  if (keptAt !== null) store.set({ keptRecordAt: keptAt });
  if (state.savePath !== "") {
    try {
      await ports.writeTextFile(state.savePath, await workStateText(record));
    } catch {
      store.set({ statusText: statusTexts.externalUnreachable });
      return;
    }
  }
  store.set({ statusText: keptAt !== null ? statusTexts.keptAside : statusTexts.autoSaved + formatTime(ports.now()) });
}

/**
 * After a start that could not read the stored record whole, the start state is not saved:
 * the record stays as it is (and the failure text readable) until the first change.
 */
function holdUntilFirstChange(): (state: AppState) => boolean {
  let atLoad: unknown[] | undefined;
  let changed = false;
  return (state) => {
    if (changed || !state.storedRecordUnread) return false;
    const values = storedKeys.map((key) => state[key]);
    atLoad ??= values;
    changed = values.some((value, index) => !Object.is(value, atLoad![index]));
    return !changed;
  };
}

export function createAutosave(ports: PersistencePorts = browserPorts): Autosave {
  let pending: { timer: ReturnType<typeof setTimeout>; state: AppState; run: () => Promise<void> } | undefined;
  let running: Promise<void> = Promise.resolve();
  // The record last handed to the database.
  let base: WorkState | undefined;
  const held = holdUntilFirstChange();

  const reaction: Reaction<AppState> = {
    name: "scheduleAutosave",
    watch: (state) => [state.loaded, ...storedKeys.map((key) => state[key])],
    run(state, store) {
      if (!state.loaded || held(state)) return;
      store.set({ statusText: statusTexts.pending });
      ports.prepareStoredForm(state);
      const run = () => {
        pending = undefined;
        const record = buildWorkState(state, ports.now());
        base = record;
        running = save(record, state, store, ports);
        return running;
      };
      const timer = setTimeout(run, autosaveDelayMs);
      pending = { timer, state, run };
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
    keepPending() {
      if (pending && base) keepUnsavedChanges(buildWorkState(pending.state, ports.now()), base);
    },
  };
}
