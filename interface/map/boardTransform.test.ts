import { boardTransform } from "./boardTransform";
import { mapToScreen, type BoardView } from "./coordinates";

const view = (zoom: number, x: number, y: number, width = 1018, height = 876): BoardView => ({ zoom, offset: { x, y }, viewportSize: { width, height } });

/** Where the layer's transform puts a board point, read back from its matrix text. */
function drawnBy(matrix: string, point: { x: number; y: number }) {
  const [a, , , d, e, f] = matrix.slice("matrix(".length, -1).split(",").map(Number);
  return { x: a * point.x + e, y: d * point.y + f };
}

test.each([
  ["100 % without pan", view(100, 0, 0), 1],
  ["50 % with pan", view(50, -300, 125.5), 0.5],
  ["125 % from a file", view(125, 17, -4), 1.25],
  ["180 %", view(180, 0, 0), 1.8],
  ["an unmeasured viewport, whatever the zoom", view(180, 40, 40, 0, 600), 1],
])("the layer's transform draws every board point where mapToScreen does: %s", (_, v, scale) => {
  const transform = boardTransform(v);
  expect(transform.scale).toBe(scale);
  for (const point of [{ x: 0, y: 0 }, { x: 509, y: 438 }, { x: 799.25, y: 12 }, { x: -40, y: 900 }]) {
    const drawn = drawnBy(transform.matrix, point);
    const expected = mapToScreen(point, v);
    expect(drawn.x).toBeCloseTo(expected.x, 9);
    expect(drawn.y).toBeCloseTo(expected.y, 9);
  }
});
