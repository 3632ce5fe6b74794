/**
 * The one state container. Every value is replaced whole; a patch may be computed from
 * the value current at the moment it is applied. Listeners hear each change at once
 * (the view draws from them); reactions run once per step, after the step's changes.
 */
export type Patch<S> = Partial<S> | ((state: S) => Partial<S>);

export interface Reaction<S> {
  name: string;
  /** The values whose replacement makes the reaction run again; none means it runs once. */
  watch: (state: S) => readonly unknown[];
  /** May return a clean-up that runs before the next run and when the reactions stop. */
  run: (state: S, store: Store<S>) => void | (() => void);
}

export interface Store<S> {
  get(): S;
  set(patch: Patch<S>): void;
  subscribe(listener: () => void): () => void;
  /** Starts the reactions in their fixed order; the returned function stops them. */
  startReactions(reactions: readonly Reaction<S>[]): () => void;
}

interface RunningReaction<S> {
  reaction: Reaction<S>;
  seen: readonly unknown[] | undefined;
  cleanup: (() => void) | undefined;
}

function changed(before: readonly unknown[] | undefined, now: readonly unknown[]): boolean {
  if (!before) return true;
  if (before.length !== now.length) return true;
  return now.some((value, index) => !Object.is(value, before[index]));
}

export function createStore<S extends object>(initial: S): Store<S> {
  let state = initial;
  const listeners = new Set<() => void>();
  let running: RunningReaction<S>[] = [];
  let flushQueued = false;

  function runReactions() {
    flushQueued = false;
    for (const entry of running) {
      const watched = entry.reaction.watch(state);
      const first = entry.seen === undefined;
      if (!first && (watched.length === 0 || !changed(entry.seen, watched))) continue;
      entry.seen = watched;
      entry.cleanup?.();
      entry.cleanup = entry.reaction.run(state, store) ?? undefined;
    }
  }

  function queueReactions() {
    if (flushQueued || running.length === 0) return;
    flushQueued = true;
    queueMicrotask(runReactions);
  }

  const store: Store<S> = {
    get: () => state,
    set(patch) {
      const delta = typeof patch === "function" ? patch(state) : patch;
      let next: S | undefined;
      for (const key of Object.keys(delta) as (keyof S)[]) {
        if (Object.is(state[key], delta[key])) continue;
        next ??= { ...state };
        next[key] = delta[key] as S[keyof S];
      }
      if (!next) return;
      state = next;
      for (const listener of [...listeners]) listener();
      queueReactions();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    startReactions(reactions) {
      running = reactions.map((reaction) => ({ reaction, seen: undefined, cleanup: undefined }));
      runReactions();
      return () => {
        for (const entry of running) entry.cleanup?.();
        running = [];
      };
    },
  };
  return store;
}
