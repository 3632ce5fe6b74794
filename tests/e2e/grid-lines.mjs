// Where the board's grid lines are drawn in a picture of the screen, against where they are due.
// Used in Chromium and in the real window alike; a picture is { width, height, rgb(x, y) }.

const brightness = (picture, x, y) => picture.rgb(x, y).reduce((sum, value) => sum + value, 0);

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

/**
 * The lines crossing a region, as their centres in picture pixels: for vertical lines each
 * column's darkness is the median, over the region's rows, of how much darker than the plain
 * ground its pixels are (so lines across it do not count), and every run of columns darker
 * than `contrast` is one line, centred on its darkness. Horizontal lines likewise by rows.
 */
export function drawnLines(picture, region, direction, plain, contrast) {
  const vertical = direction === "vertical";
  const [along, across] = vertical ? ["x", "y"] : ["y", "x"];
  const [length, breadth] = vertical ? ["width", "height"] : ["height", "width"];
  const darkness = [];
  for (let a = region[along]; a < region[along] + region[length]; a++) {
    const values = [];
    for (let b = region[across]; b < region[across] + region[breadth]; b++) values.push(plain - (vertical ? brightness(picture, a, b) : brightness(picture, b, a)));
    darkness.push(median(values));
  }
  const lines = [];
  let run;
  darkness.forEach((dark, index) => {
    if (dark > contrast) {
      run ??= { weight: 0, sum: 0 };
      run.weight += dark;
      run.sum += dark * (index + 0.5);
      return;
    }
    if (run) lines.push(region[along] + run.sum / run.weight);
    run = undefined;
  });
  return lines;
}

/** The centres of the lines due inside [from, to): the n-th line's band begins at origin + n × step and is `width` wide. */
export function dueLines(origin, step, width, from, to) {
  const lines = [];
  for (let n = Math.ceil((from - width / 2 - origin) / step); origin + n * step + width / 2 < to; n++) lines.push(origin + n * step + width / 2);
  return lines;
}

/**
 * Every due line inside [from, to) with no drawn line within `tolerance`, and every drawn line
 * inside it with no due line that near. Lines near the ends may be cut there, so only those
 * inside are judged, each against all lines of the other list.
 */
export function misplacedLines(drawn, due, [from, to], tolerance = 1) {
  const inside = (line) => line >= from && line < to;
  const unmatched = (lines, others) => lines.filter((line) => inside(line) && !others.some((other) => Math.abs(other - line) <= tolerance));
  return {
    due: due.filter(inside).length,
    missing: unmatched(due, drawn).map((line) => +line.toFixed(2)),
    stray: unmatched(drawn, due).map((line) => +line.toFixed(2)),
  };
}

/** The screen position of a board coordinate along one axis, as the map converts it. */
export const screenAt = (board, size, zoom) => size / 2 + (board - size / 2) * (zoom / 100);

/**
 * The lines of both directions in a region against those due, for a grid whose first line lies
 * at board coordinate `start` with cells of `cell` board pixels: { vertical, horizontal }, each
 * with the missing and stray lines and how many were due. `view` is the viewport's box in the
 * picture; a line is max(1, 100/zoom) board pixels wide.
 */
export function gridMismatch(picture, { view, zoom, start, cell, regions, plain, contrast }) {
  const width = Math.max(1, 100 / zoom) * (zoom / 100);
  const result = {};
  for (const [direction, along, size] of [["vertical", "x", "width"], ["horizontal", "y", "height"]]) {
    const region = regions[direction];
    const origin = view[along] + screenAt(start[along], view[size], zoom);
    const [from, to] = [region[along], region[along] + region[size]];
    const due = dueLines(origin, cell[along] * (zoom / 100), width, from, to);
    result[direction] = misplacedLines(drawnLines(picture, region, direction, plain, contrast), due, [from + 2, to - 2]);
  }
  return result;
}

/** Whether no line is missing or stray in either direction, and some were due. */
export const gridTrue = (mismatch) => Object.values(mismatch).every((m) => m.due > 0 && m.missing.length === 0 && m.stray.length === 0);

/**
 * The page script that inserts a plain map picture from the start screen, sets the metric grid
 * to 12,5 m on the default 1000 × 750 m and closes the dialog, so that the cells are fractional
 * pixels. `until` must exist.
 */
export const plainMapWithFineGrid = `
  const canvas = Object.assign(document.createElement("canvas"), { width: 1000, height: 750 });
  const paint = canvas.getContext("2d");
  paint.fillStyle = "#cfe3f7";
  paint.fillRect(0, 0, 1000, 750);
  const png = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
  const files = new DataTransfer();
  files.items.add(new File([png], "plan.png", { type: "image/png" }));
  const chooser = document.querySelector('input[aria-label="Karte wählen"]');
  chooser.files = files.files;
  chooser.dispatchEvent(new Event("change", { bubbles: true }));
  await until(() => document.querySelector(".map-settings-modal"));
  const spacing = [...document.querySelectorAll(".map-settings-modal label")].find((l) => l.textContent.startsWith("Rasterweite")).querySelector("input");
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(spacing, "12,5");
  spacing.dispatchEvent(new Event("input", { bubbles: true }));
  await until(() => /^12[.,]5 m$/.test(document.querySelector(".metric-grid > span")?.textContent ?? ""));
  [...document.querySelectorAll(".map-settings-modal button")].find((b) => b.textContent === "×").click();
  await until(() => !document.querySelector(".map-settings-modal"));`;

/** The plain map colour's brightness (sum of red, green and blue). */
export const plainMap = 0xcf + 0xe3 + 0xf7;
/** The viewport's own colour, behind the board layer's background grid. */
export const plainViewport = 0xdf + 0xe5 + 0xdf;

/**
 * The page script (an expression) that gives what the measurement needs in client
 * coordinates: the viewport, and the map picture as drawn (fitted whole into the board box).
 */
export const boardGeometry = `(() => {
  const r = (e) => { const b = e.getBoundingClientRect(); return { x: b.x, y: b.y, width: b.width, height: b.height }; };
  const view = r(document.querySelector(".map-viewport"));
  const image = document.querySelector(".imported-map-image");
  if (!image) return { view };
  const board = r(image);
  const scale = Math.min(board.width / image.naturalWidth, board.height / image.naturalHeight);
  const [w, h] = [image.naturalWidth * scale, image.naturalHeight * scale];
  return { view, picture: { x: board.x + (board.width - w) / 2, y: board.y + (board.height - h) / 2, width: w, height: h } };
})()`;

/** A region given by fractions of a box, shrunk to whole pixels inside it. */
export function regionOf(box, [left, top, right, bottom]) {
  const x = Math.ceil(box.x + box.width * left);
  const y = Math.ceil(box.y + box.height * top);
  return { x, y, width: Math.floor(box.x + box.width * right) - x, height: Math.floor(box.y + box.height * bottom) - y };
}

/** The overlap of two boxes. */
export function overlap(a, b) {
  const x = Math.max(a.x, b.x);
  const y = Math.max(a.y, b.y);
  return { x, y, width: Math.min(a.x + a.width, b.x + b.width) - x, height: Math.min(a.y + a.height, b.y + b.height) - y };
}

/**
 * The two measurements of a screen: the metric grid over the map picture (its first line on
 * the board box's top-left corner, cells of viewport × 12,5 m / extent) and the board's
 * background grid where no picture lies (lines every 20 board pixels from the layer's corner,
 * half a viewport beyond the board box), each within regions clear of labels and placeholder.
 */
export function boardGrids(picture, { view, picture: map }, zoom) {
  const local = { x: view.x, y: view.y, width: view.width, height: view.height };
  const metric = map && {
    view: local,
    zoom,
    start: { x: 0, y: 0 },
    cell: { x: Math.max(8, (view.width * 12.5) / 1000), y: Math.max(8, (view.height * 12.5) / 750) },
    regions: (() => {
      const shown = overlap(map, local);
      return { vertical: regionOf(shown, [0.05, 0.3, 0.95, 0.7]), horizontal: regionOf(shown, [0.3, 0.05, 0.7, 0.9]) };
    })(),
    plain: plainMap,
    contrast: 40,
  };
  const background = !map && {
    view: local,
    zoom,
    start: { x: -view.width / 2, y: -view.height / 2 },
    cell: { x: 20, y: 20 },
    // Above the placeholder in the middle, and left of it above the coordinates label.
    regions: { vertical: regionOf(local, [0.03, 0.05, 0.97, 0.28]), horizontal: regionOf(local, [0.03, 0.05, 0.3, 0.85]) },
    plain: plainViewport,
    contrast: 10,
  };
  return gridMismatch(picture, metric || background);
}
