import { mapToScreen, type BoardView } from "./coordinates";

/** mapToScreen of a view as one transform of a layer whose contents stand in board coordinates. */
export interface BoardTransform {
  /** How much the layer enlarges what it holds: the zoom's factor, 1 while the viewport is unmeasured. */
  scale: number;
  /** The transform as `matrix(…)` text, read alike by style sheets and vector graphics. */
  matrix: string;
}

export function boardTransform(view: BoardView): BoardTransform {
  const { width, height } = view.viewportSize;
  const scale = width && height ? view.zoom / 100 : 1;
  // The board's origin is where the layer's origin is drawn; every other point follows at the scale.
  const origin = mapToScreen({ x: 0, y: 0 }, view);
  return { scale, matrix: `matrix(${scale}, 0, 0, ${scale}, ${origin.x}, ${origin.y})` };
}

/**
 * The overlay's transform: the pan and, while the wheel turns, the scale from the zoom at which
 * markers and outlines are drawn to the current zoom, about the board's centre (the overlay's
 * centre, its transform origin).
 */
export function overlayTransform(view: BoardView, drawnZoom: number): string {
  const shift = `translate(${view.offset.x}px, ${view.offset.y}px)`;
  const { width, height } = view.viewportSize;
  return drawnZoom === view.zoom || !width || !height ? shift : `${shift} scale(${view.zoom / drawnZoom})`;
}

/**
 * A marker centred on its board point and drawn at `scale` whatever the zoom: the layer's
 * scale (the style property `--board-scale`) is undone about the marker's centre.
 */
export function markerTransform(scale: number): string {
  return `translate(-50%, -50%) scale(calc(${scale} / var(--board-scale)))`;
}
