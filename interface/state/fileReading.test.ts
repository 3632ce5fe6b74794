import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { initialAppState, type AppState } from "./appState";
import { whileFileIsRead } from "./fileReading";
import { createStore } from "./store";
import { statusTexts } from "./statusTexts";

const seeds = { mapImage: null, mapConfiguration: undefined, incidents: undefined };

describe("a file being read", () => {
  let root: HTMLElement;
  beforeEach(() => {
    root = document.body.appendChild(Object.assign(document.createElement("div"), { id: "root" }));
  });
  afterEach(() => root.remove());

  test("holds the work and says so until the last of two files is read; a file that set no text gives the line its text back", async () => {
    const store = createStore<AppState>({ ...initialAppState(new Date(), seeds), statusText: "Automatisch gespeichert · 10:00:00" });
    const keys: string[] = [];
    const onKey = (event: KeyboardEvent) => keys.push(event.key);
    window.addEventListener("keydown", onKey);
    let finishFirst = () => {};
    const first = whileFileIsRead(store, () => new Promise<void>((resolve) => (finishFirst = resolve)));
    const second = whileFileIsRead(store, async () => {});
    await second;
    expect(store.get().statusText).toBe(statusTexts.fileReading);
    expect(root.hasAttribute("inert")).toBe(true);
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Delete" }));
    finishFirst();
    await first;
    expect(root.hasAttribute("inert")).toBe(false);
    expect(store.get().statusText).toBe("Automatisch gespeichert · 10:00:00");
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "x" }));
    expect(keys).toEqual(["x"]);
    window.removeEventListener("keydown", onKey);

    await whileFileIsRead(store, async () => store.set({ statusText: statusTexts.backupLoaded }));
    expect(store.get().statusText).toBe(statusTexts.backupLoaded);
    await expect(whileFileIsRead(store, () => Promise.reject(new Error("kaputt")))).rejects.toThrow("kaputt");
    expect(root.hasAttribute("inert")).toBe(false);
  });
});
