import { boardTransform, overlayTransform } from "./boardTransform";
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

/** Where the overlay's transform text (a shift, then a scale about the overlay's centre) puts a point. */
function shiftedBy(transform: string, centre: { x: number; y: number }, point: { x: number; y: number }) {
  const match = /^translate\((-?[\d.]+)px, (-?[\d.]+)px\)(?: scale\(([\d.]+)\))?$/.exec(transform);
  if (!match) throw new Error(`unexpected transform ${transform}`);
  const [x, y, k] = [Number(match[1]), Number(match[2]), Number(match[3] ?? 1)];
  return { x: centre.x + x + k * (point.x - centre.x), y: centre.y + y + k * (point.y - centre.y) };
}

test.each([
  ["at rest", view(130, 40, -20), 130, "translate(40px, -20px)"],
  ["turned in from 100 %", view(180, 0, 0), 100, undefined],
  ["turned out after a pan, from a file's 125 %", view(50, -300, 125.5), 125, undefined],
  ["an unmeasured viewport", view(180, 40, 40, 0, 600), 100, "translate(40px, 40px)"],
])("markers and outlines drawn at one zoom stand where mapToScreen puts them at the current one: %s", (_, v, drawnZoom, text) => {
  const transform = overlayTransform(v, drawnZoom);
  if (text) expect(transform).toBe(text);
  const drawnView = { ...v, zoom: drawnZoom, offset: { x: 0, y: 0 } };
  const centre = { x: v.viewportSize.width / 2, y: v.viewportSize.height / 2 };
  for (const point of [{ x: 0, y: 0 }, { x: 509, y: 438 }, { x: 799.25, y: 12 }, { x: -40, y: 900 }]) {
    const drawn = shiftedBy(transform, centre, drawnBy(boardTransform(drawnView).matrix, point));
    const expected = v.viewportSize.width ? mapToScreen(point, v) : { x: point.x + v.offset.x, y: point.y + v.offset.y };
    expect(drawn.x).toBeCloseTo(expected.x, 9);
    expect(drawn.y).toBeCloseTo(expected.y, 9);
  }
});
