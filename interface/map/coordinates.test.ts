import { clampToBoard, clientToMap, mapToScreen, type BoardView } from "./coordinates";

const view = (zoom: number, x: number, y: number, width = 800, height = 600): BoardView => ({ zoom, offset: { x, y }, viewportSize: { width, height } });
const box = { left: 281, top: 124, width: 800, height: 600 };
const client = (x: number, y: number) => ({ clientX: box.left + x, clientY: box.top + y });

describe("board coordinates", () => {
  test("at 100 % without pan a point is its distance from the viewport's corner both ways", () => {
    expect(mapToScreen({ x: 120.5, y: 33 }, view(100, 0, 0))).toEqual({ x: 120.5, y: 33 });
    expect(clientToMap(client(120.5, 33), box, view(100, 0, 0))).toEqual({ x: 120.5, y: 33 });
  });

  test("zoom scales about the board centre and the pan is added unscaled", () => {
    const zoomed = view(150, 40, -20);
    expect(mapToScreen({ x: 500, y: 300 }, zoomed)).toEqual({ x: 590, y: 280 });
    expect(clientToMap(client(590, 280), box, zoomed)).toEqual({ x: 500, y: 300 });
    // After a pan of (100, 0) the board centre stays 100 px right of the viewport centre at any zoom.
    for (const zoom of [50, 100, 180]) expect(mapToScreen({ x: 400, y: 300 }, view(zoom, 100, 0))).toEqual({ x: 500, y: 300 });
  });

  test.each([
    [50, 0, 0],
    [60, -300, 125.5],
    [125, 17, -4],
    [180, 2000, -2000],
  ])("clientToMap undoes mapToScreen at zoom %d and offset (%d, %d)", (zoom, x, y) => {
    const v = view(zoom, x, y);
    for (const point of [{ x: 0, y: 0 }, { x: 799.25, y: 12 }, { x: -40, y: 900 }]) {
      const drawn = mapToScreen(point, v);
      const back = clientToMap(client(drawn.x, drawn.y), box, v)!;
      expect(back.x).toBeCloseTo(point.x, 9);
      expect(back.y).toBeCloseTo(point.y, 9);
    }
  });

  test("an unmeasured viewport draws points unconverted; a missing viewport converts nothing", () => {
    expect(mapToScreen({ x: 10, y: 20 }, view(180, 50, 50, 0, 600))).toEqual({ x: 10, y: 20 });
    expect(clientToMap(client(1, 1), undefined, view(100, 0, 0))).toBeUndefined();
  });

  test("units keep 34 units from the sides and 28 from top and bottom; a tiny board gives the lower bound", () => {
    expect(clampToBoard({ x: 5, y: 595 }, 800, 600)).toEqual({ x: 34, y: 572 });
    expect(clampToBoard({ x: 1e9, y: -1e9 }, 800, 600)).toEqual({ x: 766, y: 28 });
    expect(clampToBoard({ x: 400, y: 300 }, 800, 600)).toEqual({ x: 400, y: 300 });
    expect(clampToBoard({ x: 10, y: 10 }, 60, 50)).toEqual({ x: 34, y: 28 });
  });
});
