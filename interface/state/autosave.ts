import type { AppState } from "./appState";
import { formatTime } from "./germanTime";
import { workStateText } from "./workStateText";
import { browserPorts, type PersistencePorts } from "./persistence";
import { withKeptRecord } from "./persistenceValues";
import { joinedTexts, statusTexts } from "./statusTexts";
import type { Reaction, Store } from "./store";
import { storedKeys } from "./storedState";
import { keepUnsavedChanges } from "./unsavedChanges";
import { buildWorkState, type WorkState } from "./workState";
import type { KeptRecord } from "./workStateStorage";

export const autosaveDelayMs = 650;
/** However the changes go on, the first of them is saved within this time. */
export const autosaveLatestMs = 5000;

export interface Autosave {
  /** The reaction `scheduleAutosave`: arms the save after every change of a stored key. */
  reaction: Reaction<AppState>;
  /**
   * Runs a pending save at once; resolves when it has ended. `hidden`: the page is hidden or
   * going away and may get no further turn.
   */
  flush(hidden?: boolean): Promise<void>;
  /** Keeps the change of a pending save at once, for a start after a page that went away. */
  keepPending(): void;
  /** The record the start read found in the database, the base of changes kept before the first save. */
  startFrom(stored: WorkState): void;
}

/** Database first, then the external file when a location is chosen; each outcome its own text. */
async function save(record: WorkState, state: AppState, store: Store<AppState>, ports: PersistencePorts, hidden: boolean): Promise<void> {
  let kept: KeptRecord | null;
  try {
    ({ kept } = await ports.saveWorkState(record, hidden));
  } catch {
    store.set({ statusText: statusTexts.saveFailed });
    return;
  }
  if (kept !== null) store.set(withKeptRecord(store.get(), kept));
  if (state.savePath !== "") {
    try {
      await ports.writeTextFile(state.savePath, await workStateText(record));
    } catch {
      store.set({ statusText: statusTexts.externalUnreachable });
      return;
    }
  }
  // The first save after the start also says what the start did besides loading.
  const outcome = kept !== null ? statusTexts.keptAside : statusTexts.autoSaved + formatTime(ports.now());
  store.set({ statusText: joinedTexts(outcome, store.get().startNotice), startNotice: "" });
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
  let pending: { timer: ReturnType<typeof setTimeout>; state: AppState; run: (hidden?: boolean) => Promise<void> } | undefined;
  let running: Promise<void> = Promise.resolve();
  // The record last handed to the database.
  let base: WorkState | undefined;
  // When the oldest change not yet handed to a save was made (ms), or undefined.
  let unsavedSince: number | undefined;
  const held = holdUntilFirstChange();

  const reaction: Reaction<AppState> = {
    name: "scheduleAutosave",
    watch: (state) => [state.loaded, state.otherWindowHoldsDatabase, ...storedKeys.map((key) => state[key])],
    run(state, store) {
      // A change in a window that may not save says so where "being saved" would stand.
      if (state.otherWindowHoldsDatabase) {
        if (state.loaded) store.set({ statusText: statusTexts.otherWindow });
        return;
      }
      if (!state.loaded || held(state)) return;
      store.set({ statusText: statusTexts.pending });
      ports.prepareStoredForm(state);
      const run = (hidden = false) => {
        pending = undefined;
        unsavedSince = undefined;
        const record = buildWorkState(state, ports.now());
        base = record;
        running = save(record, state, store, ports, hidden);
        return running;
      };
      // A pause of the delay saves, and so does a stream of changes with no such pause, at the latest.
      unsavedSince ??= Date.now();
      const timer = setTimeout(run, Math.max(0, Math.min(autosaveDelayMs, unsavedSince + autosaveLatestMs - Date.now())));
      pending = { timer, state, run };
      return () => {
        clearTimeout(timer);
        if (pending?.timer === timer) pending = undefined;
      };
    },
  };

  return {
    reaction,
    flush(hidden = false) {
      if (!pending) return running;
      clearTimeout(pending.timer);
      return pending.run(hidden);
    },
    keepPending() {
      if (pending && base) keepUnsavedChanges(buildWorkState(pending.state, ports.now()), base);
    },
    startFrom(stored) {
      base ??= stored;
    },
  };
}
