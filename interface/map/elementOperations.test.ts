import { extendArea, finishArea, moveElement, placeElement, removePlacement, startArea, togglePaletteItem } from "./elementOperations";
import { mapTestState } from "./testState";
import { noPopup } from "./values";

const box = { left: 0, top: 0, width: 800, height: 600 };
const at = (clientX: number, clientY: number) => ({ clientX, clientY });

describe("point elements", () => {
  test("a point lies exactly under the pointer, unclamped, also outside the board box at 50 %", () => {
    const state = mapTestState({ zoom: 50, armedElementId: "schaden-vku" });
    const [placed] = placeElement(state, "schaden-vku", at(10, 20), box).scenarioPlacements!;
    expect(placed).toEqual({ id: expect.stringMatching(/^lageelement-\d+-/), itemId: "schaden-vku", x: -380, y: -260 });
    expect(placeElement(state, "x", at(1, 1), undefined)).toEqual({});
  });

  test("a palette click arms or disarms its item only", () => {
    expect(togglePaletteItem(mapTestState({ armedNodeId: "a" }), "i")).toEqual({ armedElementId: "i" });
    expect(togglePaletteItem(mapTestState({ armedElementId: "i" }), "i")).toEqual({ armedElementId: null });
  });

  test("a move puts the anchor at the drop point, shifts an outline with it and keeps the order", () => {
    const area = { id: "f", itemId: "schaden-oelspur", x: 20, y: 20, points: [{ x: 10, y: 10 }, { x: 30, y: 10 }, { x: 20, y: 40 }] };
    const point = { id: "p", itemId: "schaden-vku", x: 1, y: 1 };
    const state = mapTestState({ scenarioPlacements: [area, point] });
    expect(moveElement(state, "f", at(120, 220), box).scenarioPlacements).toEqual([
      { ...area, x: 120, y: 220, points: [{ x: 110, y: 210 }, { x: 130, y: 210 }, { x: 120, y: 240 }] },
      point,
    ]);
    expect(moveElement(state, "p", at(5, 6), box).scenarioPlacements![1]).toEqual({ ...point, x: 5, y: 6 });
    expect(moveElement(state, "nirgends", at(5, 6), box)).toEqual({});
  });

  test("removing an element takes only that placement and closes the drawer", () => {
    const state = mapTestState({ scenarioPlacements: [{ id: "a", itemId: "i", x: 0, y: 0 }, { id: "b", itemId: "i", x: 0, y: 0 }], popup: { type: "scenario", placementId: "a" } });
    expect(removePlacement(state, "a")).toEqual({ scenarioPlacements: [{ id: "b", itemId: "i", x: 0, y: 0 }], popup: noPopup });
  });
});

describe("drawing an area", () => {
  const armed = mapTestState({ armedElementId: "schaden-oelspur", popup: { type: "map", x: 0, y: 0 } });

  function draw(points: [number, number][], zoom = 100) {
    let state = { ...armed, zoom };
    state = { ...state, ...startArea(state, at(...points[0]), box) };
    for (const point of points.slice(1)) state = { ...state, ...extendArea(state, at(...point), box) };
    return state;
  }

  test("the second point is always taken, later ones only more than 5 board units from the last", () => {
    expect(draw([[100, 100], [100, 100], [103, 104], [106, 108]]).areaDraft!.points).toEqual([{ x: 100, y: 100 }, { x: 100, y: 100 }, { x: 106, y: 108 }]);
    // At 50 % the same 5 units are 2.5 screen pixels.
    expect(draw([[100, 100], [100, 100], [103, 100]], 50).areaDraft!.points).toHaveLength(3);
  });

  test("three points or more become an area at their mean and disarm; fewer are dropped and stay armed", () => {
    const drawn = draw([[100, 100], [200, 100], [200, 300]]);
    expect(drawn.popup).toEqual(noPopup);
    const finished = finishArea(drawn);
    expect(finished.scenarioPlacements).toEqual([
      { id: expect.stringMatching(/^lageflaeche-/), itemId: "schaden-oelspur", x: 500 / 3, y: 500 / 3, points: [{ x: 100, y: 100 }, { x: 200, y: 100 }, { x: 200, y: 300 }] },
    ]);
    expect(finished).toMatchObject({ areaDraft: null, armedElementId: null });
    expect(finishArea(draw([[100, 100], [150, 150]]))).toEqual({ areaDraft: null });
  });

  test("outline points are board coordinates, whatever zoom and pan the drawing was made at", () => {
    const state = { ...armed, zoom: 150, offset: { x: 40, y: -20 }, viewportSize: { width: 800, height: 600 } };
    expect(startArea(state, at(590, 280), box).areaDraft!.points).toEqual([{ x: 500, y: 300 }]);
  });
});
