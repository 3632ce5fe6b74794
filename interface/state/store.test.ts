import { describe, expect, test } from "vitest";
import { createStore, type Reaction } from "./store";

interface S {
  a: number;
  list: number[];
  log: string[];
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("state container", () => {
  test("function patches build on each other; equal scalars are no change", () => {
    const store = createStore<S>({ a: 0, list: [], log: [] });
    let heard = 0;
    store.subscribe(() => heard++);
    store.set((s) => ({ a: s.a + 1 }));
    store.set((s) => ({ a: s.a + 1 }));
    store.set({ a: 2 });
    expect(store.get().a).toBe(2);
    expect(heard).toBe(2);
  });

  test("reactions run once at start, then once per step when a watched value was replaced, in order", async () => {
    const store = createStore<S>({ a: 0, list: [], log: [] });
    const runs: string[] = [];
    const reactions: Reaction<S>[] = [
      { name: "once", watch: () => [], run: () => void runs.push("once") },
      { name: "list", watch: (s) => [s.list], run: (s) => void runs.push(`list:${s.list.length}`) },
      { name: "a", watch: (s) => [s.a], run: (s) => void runs.push(`a:${s.a}`) },
    ];
    store.startReactions(reactions);
    expect(runs).toEqual(["once", "list:0", "a:0"]);
    store.set({ list: [1] });
    store.set({ list: [1, 2] });
    store.set({ a: 5 });
    await flush();
    expect(runs.slice(3)).toEqual(["list:2", "a:5"]);
    const same = store.get().list;
    store.set({ list: [...same] });
    await flush();
    expect(runs.slice(5)).toEqual(["list:2"]);
  });

  test("a reaction's clean-up runs before its next run and when the reactions stop", async () => {
    const store = createStore<S>({ a: 0, list: [], log: [] });
    const log: string[] = [];
    const stop = store.startReactions([
      { name: "t", watch: (s) => [s.a], run: (s) => { log.push(`run ${s.a}`); return () => log.push(`end ${s.a}`); } },
    ]);
    store.set({ a: 1 });
    await flush();
    stop();
    expect(log).toEqual(["run 0", "end 0", "run 1", "end 1"]);
  });
});
