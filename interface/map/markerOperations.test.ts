import { createStore } from "../state/store";
import { highlightDescendants, highlightMs, highlightSection, placedDescendants, placedSectionMembers } from "./highlight";
import { armPlacedUnit, armToMove, openUnitDrawer, placeMarker, removeMarker, removedToastText, takeOffMap } from "./markerOperations";
import { removeUnit, removedToastMs } from "./removeUnit";
import { mapTestState } from "./testState";
import { noPopup } from "./values";

const box = { left: 100, top: 50, width: 800, height: 600 };
const at = (x: number, y: number) => ({ clientX: box.left + x, clientY: box.top + y });
const viewport = { width: 800, height: 600 };

describe("placing units", () => {
  test("a placed unit goes last, selected, with the popup closed and the arming untouched", () => {
    const state = mapTestState({
      markers: [{ id: "fahrzeug-1", x: 1, y: 1 }, { id: "fahrzeug-2", x: 2, y: 2 }],
      armedNodeId: "fahrzeug-3",
      armedElementId: "schaden-vku",
      popup: { type: "map", x: 1, y: 1 },
    });
    expect(placeMarker(state, "fahrzeug-1", at(200, 100), box)).toEqual({
      markers: [{ id: "fahrzeug-2", x: 2, y: 2 }, { id: "fahrzeug-1", x: 200, y: 100 }],
      selectedNodeId: "fahrzeug-1",
      popup: noPopup,
    });
  });

  test.each([
    ["at 100 % a click 5 px from the left and bottom edges", 100, { x: 0, y: 0 }, at(5, 595), { x: 34, y: 572 }],
    ["at 50 % a click outside the board box", 50, { x: 0, y: 0 }, at(10, 10), { x: 34, y: 28 }],
    ["at 150 % with a pan, unclamped inside", 150, { x: 40, y: -20 }, at(590, 280), { x: 500, y: 300 }],
    ["far outside the viewport after a long pan", 180, { x: -90000, y: 90000 }, at(400, 300), { x: 766, y: 28 }],
  ])("%s", (_case, zoom, offset, client, expected) => {
    const placed = placeMarker(mapTestState({ zoom, offset, viewportSize: viewport }), "n", client, box).markers!;
    expect(placed[0].x).toBeCloseTo(expected.x, 9);
    expect(placed[0].y).toBeCloseTo(expected.y, 9);
  });

  test("without a viewport nothing is placed; entries that are no markers are kept", () => {
    expect(placeMarker(mapTestState(), "n", at(1, 1), undefined)).toEqual({});
    const odd = [null, 7, { id: "n", x: 1, y: 1 }];
    expect(placeMarker(mapTestState({ markers: odd as never }), "n", at(50, 50), box).markers).toEqual([null, 7, { id: "n", x: 50, y: 50 }]);
  });
});

describe("removing units", () => {
  test("removing disarms any unit, closes the popup, clears only its own selection and confirms", () => {
    const state = mapTestState({ markers: [{ id: "a", x: 1, y: 1 }], armedNodeId: "b", selectedNodeId: "a", popup: { type: "marker", markerId: "a" } });
    expect(removeMarker(state, "a")).toEqual({ markers: [], armedNodeId: null, popup: noPopup, selectedNodeId: "", toastText: removedToastText });
    expect(removeMarker({ ...state, selectedNodeId: "c" }, "x")).toMatchObject({ markers: [{ id: "a", x: 1, y: 1 }], selectedNodeId: "c", armedNodeId: null });
  });

  test("the toast ends after 2500 ms, also a later toast that still shows", () => {
    vi.useFakeTimers();
    const store = createStore(mapTestState({ markers: [{ id: "a", x: 1, y: 1 }] }));
    removeUnit(store, "a");
    expect(store.get().toastText).toBe(removedToastText);
    vi.advanceTimersByTime(removedToastMs - 100);
    store.set({ toastText: "Befehl wurde Fahrzeug 1 zugewiesen." });
    vi.advanceTimersByTime(100);
    expect(store.get().toastText).toBe("");
    vi.useRealTimers();
  });

  test("a drop on the tree takes the unit off quietly: arming and selection stay", () => {
    const state = mapTestState({ markers: [{ id: "a", x: 1, y: 1 }], armedNodeId: "a", selectedNodeId: "a", popup: { type: "marker", markerId: "a" } });
    expect(takeOffMap(state, "a")).toEqual({ markers: [], popup: noPopup });
  });
});

test("marker clicks: left arms to move, right opens the drawer, the drawer's button arms keeping the selection", () => {
  expect(armPlacedUnit("a")).toEqual({ selectedNodeId: "a", armedNodeId: "a", armedElementId: null, popup: noPopup });
  expect(openUnitDrawer("a")).toEqual({ selectedNodeId: "a", armedNodeId: null, popup: { type: "marker", markerId: "a" } });
  expect(armToMove("a")).toEqual({ armedElementId: null, armedNodeId: "a", popup: noPopup });
});

describe("related highlight", () => {
  const markers = [{ id: "fahrzeug-2", x: 1, y: 1 }, { id: "maschinist-2", x: 1, y: 1 }, { id: "wache-1", x: 1, y: 1 }, { id: "fremd", x: 1, y: 1 }];

  test("below a node: only its placed descendants; of a section: only its own placed members", () => {
    const state = mapTestState({ markers, assignments: { "fahrzeug-2": "ea-1", "wache-1": "ea-2", fremd: "ea-1" } });
    expect(placedDescendants(state, "wache-1")).toEqual(["fahrzeug-2", "maschinist-2"]);
    expect(placedDescendants(state, "fahrzeug-3")).toEqual([]);
    expect(placedSectionMembers(state, "ea-1")).toEqual(["fahrzeug-2", "fremd"]);
  });

  test("a second highlight ends the first at once and lasts its own 7000 ms", () => {
    vi.useFakeTimers();
    const store = createStore(mapTestState({ markers, assignments: { fremd: "ea-1" }, popup: { type: "marker", markerId: "wache-1" } }));
    highlightDescendants(store, "wache-1");
    expect(store.get()).toMatchObject({ highlightedIds: ["fahrzeug-2", "maschinist-2"], popup: noPopup });
    vi.advanceTimersByTime(5000);
    store.set({ popup: { type: "marker", markerId: "fremd" } });
    highlightSection(store, "ea-1");
    expect(store.get()).toMatchObject({ highlightedIds: ["fremd"], popup: { type: "marker", markerId: "fremd" } });
    vi.advanceTimersByTime(highlightMs - 1);
    expect(store.get().highlightedIds).toEqual(["fremd"]);
    vi.advanceTimersByTime(1);
    expect(store.get().highlightedIds).toEqual([]);
    vi.useRealTimers();
  });
});
