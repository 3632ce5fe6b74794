import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { AppState } from "../state/appState";
import type { AppStore } from "../state/useAppState";
import { testStore } from "./testStore";
import { handleWindowKeys, takeSelectedUnitOffMap, unitRemovedToast } from "./windowKeys";

const marker = (id: string) => ({ id, x: 10, y: 20 });

describe("takeSelectedUnitOffMap", () => {
  test("removes only the selected unit's marker, ends arming, closes the popup and clears the selection", () => {
    const patch = takeSelectedUnitOffMap({ selectedNodeId: "b", markers: [marker("a"), marker("b"), marker("c")] });
    expect(patch).toEqual({
      markers: [marker("a"), marker("c")],
      armedNodeId: null,
      popup: { type: "none" },
      selectedNodeId: "",
    });
  });

  test.each([
    ["nothing is selected", "", [marker("a")]],
    ["the selected unit is not on the map", "b", [marker("a")]],
    ["the map is empty", "a", []],
  ])("gives nothing when %s", (_case, selectedNodeId, markers) => {
    expect(takeSelectedUnitOffMap({ selectedNodeId, markers })).toBeUndefined();
  });

  test("keeps entries from a file that are no markers", () => {
    const markers = [null, "a", marker("a")] as unknown as AppState["markers"];
    expect(takeSelectedUnitOffMap({ selectedNodeId: "a", markers })?.markers).toEqual([null, "a"]);
  });
});

describe("handleWindowKeys", () => {
  let store: AppStore;
  let stop: () => void;

  beforeEach(() => {
    vi.useFakeTimers();
    store = testStore();
    stop = store.startReactions([handleWindowKeys]);
  });
  afterEach(() => {
    stop();
    vi.useRealTimers();
  });

  async function arrange(patch: Partial<AppState>) {
    store.set(patch);
    await Promise.resolve(); // the reaction registers the listener anew after the step
  }

  function press(key: string, target: EventTarget = document.body) {
    const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true });
    target.dispatchEvent(event);
    return event;
  }

  test.each(["Escape", "Delete", "Backspace"])("%s takes the selected unit off the map and shows the toast for 2500 ms", async (key) => {
    await arrange({ selectedNodeId: "wache-1", armedNodeId: "fahrzeug-2", markers: [marker("wache-1")], popup: { type: "marker", markerId: "wache-1" } });
    const event = press(key);
    expect(event.defaultPrevented).toBe(true);
    expect(store.get()).toMatchObject({ markers: [], armedNodeId: null, popup: { type: "none" }, selectedNodeId: "", toastText: unitRemovedToast });
    vi.advanceTimersByTime(2499);
    expect(store.get().toastText).toBe(unitRemovedToast);
    vi.advanceTimersByTime(1);
    expect(store.get().toastText).toBe("");
  });

  test("acts on the values current after later changes, with one listener only", async () => {
    await arrange({ selectedNodeId: "a", markers: [marker("a"), marker("b")] });
    await arrange({ selectedNodeId: "b" });
    const before = store.get().markers;
    press("Delete");
    expect(store.get().markers).toEqual([marker("a")]);
    expect(store.get().markers).not.toBe(before);
    await Promise.resolve();
    press("Delete");
    expect(store.get().markers).toEqual([marker("a")]);
  });

  test("without a marker of the selection it only ends the arming and keeps the key's default", async () => {
    await arrange({ selectedNodeId: "a", armedNodeId: "a", markers: [marker("b")] });
    const markers = store.get().markers;
    const event = press("Delete");
    expect(event.defaultPrevented).toBe(false);
    expect(store.get()).toMatchObject({ armedNodeId: null, selectedNodeId: "a", toastText: "" });
    expect(store.get().markers).toBe(markers);
  });

  test("other keys, and the keys inside text fields, change nothing", async () => {
    await arrange({ selectedNodeId: "a", armedNodeId: "a", markers: [marker("a")] });
    const before = store.get();
    const editable = document.createElement("div");
    editable.setAttribute("contenteditable", "true");
    const fields = [document.createElement("input"), document.createElement("textarea"), document.createElement("select"), editable];
    const checkbox = Object.assign(document.createElement("input"), { type: "checkbox" });
    for (const field of [...fields, checkbox]) document.body.append(field);

    expect(press("Enter").defaultPrevented).toBe(false);
    for (const field of [...fields, checkbox]) {
      expect(press("Delete", field).defaultPrevented).toBe(false);
      expect(press("Backspace", field).defaultPrevented).toBe(false);
    }
    expect(store.get()).toBe(before);
    for (const field of [...fields, checkbox]) field.remove();
  });

  test("a button or other focusable element is no text field", async () => {
    await arrange({ selectedNodeId: "a", markers: [marker("a")] });
    const button = document.createElement("button");
    document.body.append(button);
    press("Delete", button);
    expect(store.get().markers).toEqual([]);
    button.remove();
  });
});
