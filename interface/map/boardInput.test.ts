import { boardClick, boardContextMenu, boardMove, boardPress, boardRelease, dropOnBoard, type BoardPointer } from "./boardInput";
import { mapTestState } from "./testState";
import { noPopup } from "./values";

const box = { left: 10, top: 20, width: 800, height: 600 };
const pointer = (values: Partial<BoardPointer> = {}): BoardPointer => ({ clientX: 310, clientY: 220, button: 0, onUnit: false, onElement: false, ...values });
const menu = { type: "map", x: 5, y: 5 } as const;

describe("pressing the board", () => {
  test.each([
    ["another button does nothing", {}, { button: 2 }, {}],
    ["a press on a marker does nothing", {}, { onElement: true }, {}],
    ["an armed unit only closes the popup, also with an area armed", { armedNodeId: "a", armedElementId: "schaden-oelspur" }, {}, { popup: noPopup }],
    ["the background begins a pan", {}, {}, { popup: noPopup, panning: true }],
    ["an armed item that is gone from the library lets the board pan", { armedElementId: "weg" }, {}, { popup: noPopup, panning: true }],
  ])("%s", (_case, values, press, expected) => {
    expect(boardPress(mapTestState({ popup: menu, ...values }), pointer(press), box)).toEqual(expected);
  });

  test("with an area armed a press begins the outline", () => {
    expect(boardPress(mapTestState({ armedElementId: "schaden-oelspur" }), pointer(), box)).toEqual({
      areaDraft: { itemId: "schaden-oelspur", points: [{ x: 300, y: 200 }] },
      popup: noPopup,
    });
  });

  test("the pan follows the mouse one to one from where it began, at any zoom; a release ends it", () => {
    const state = mapTestState({ panning: true, zoom: 180 });
    expect(boardMove(state, { clientX: 400, clientY: 100 }, box, { x: 300, y: 150, ox: 10, oy: -10 })).toEqual({ offset: { x: 110, y: -60 } });
    expect(boardMove({ ...state, panning: false }, { clientX: 400, clientY: 100 }, box, { x: 0, y: 0, ox: 0, oy: 0 })).toEqual({});
    expect(boardRelease(state)).toEqual({ panning: false });
  });
});

describe("clicks and right-clicks on the board", () => {
  test("a click places the armed unit and disarms it; the armed element waits for the next click", () => {
    const state = mapTestState({ armedNodeId: "a", armedElementId: "schaden-vku" });
    const placed = boardClick(state, pointer(), box);
    expect(placed).toMatchObject({ markers: [{ id: "a", x: 300, y: 200 }], armedNodeId: null });
    expect(placed.armedElementId).toBeUndefined();
    const next = boardClick({ ...state, ...placed }, pointer(), box);
    expect(next).toMatchObject({ scenarioPlacements: [{ itemId: "schaden-vku", x: 300, y: 200 }], armedElementId: null });
  });

  test("a click on a marker or with an area item armed does nothing on the board", () => {
    expect(boardClick(mapTestState({ armedNodeId: "a" }), pointer({ onUnit: true }), box)).toEqual({});
    expect(boardClick(mapTestState({ armedElementId: "schaden-oelspur" }), pointer(), box)).toEqual({});
  });

  test("a right-click places the armed unit, else opens the menu at the viewport point (also over an element)", () => {
    expect(boardContextMenu(mapTestState({ armedNodeId: "a" }), pointer({ onElement: true }), box)).toMatchObject({ markers: [{ id: "a" }], armedNodeId: null, popup: noPopup });
    expect(boardContextMenu(mapTestState({ zoom: 150 }), pointer({ clientX: 710.5, clientY: 520.4, onElement: true }), box)).toEqual({ popup: { type: "map", x: 700.5, y: 500.4 } });
    expect(boardContextMenu(mapTestState(), pointer({ onUnit: true }), box)).toEqual({});
  });
});

describe("drops on the board", () => {
  const placements = [{ id: "p", itemId: "schaden-vku", x: 0, y: 0 }];
  const state = mapTestState({ scenarioPlacements: placements, armedNodeId: "armed", armedElementId: "schaden-vku" });

  test("an element moves and nothing else happens, whatever else the drag carries", () => {
    expect(dropOnBoard(state, { placementId: "p", itemId: "schaden-vku", nodeId: "a" }, pointer(), box)).toEqual({
      scenarioPlacements: [{ ...placements[0], x: 300, y: 200 }],
    });
  });

  test("an item is placed, else a node; arming is never touched", () => {
    expect(dropOnBoard(state, { placementId: "", itemId: "schaden-oelspur", nodeId: "a" }, pointer(), box).scenarioPlacements).toHaveLength(2);
    expect(dropOnBoard(state, { placementId: "", itemId: "", nodeId: "a" }, pointer(), box)).toEqual({
      markers: [{ id: "a", x: 300, y: 200 }],
      selectedNodeId: "a",
      popup: noPopup,
    });
    expect(dropOnBoard(state, { placementId: "", itemId: "", nodeId: "" }, pointer(), box)).toEqual({});
  });
});
