// How much work the renderer may spend on a drawing, in the units its metered build counts
// (one for every function entry, return and loop turn). The count follows the file and the
// raster asked for, never the machine, so a file is drawn or refused alike on every machine
// and at any load. Measured on ordinary files, whose reading costs 30–60 units a byte and
// whose drawing 20–60 units a byte for every million pixels (GIS exports of 1–15 MB with a
// clip path per layer, 110,000 stroked paths, 1,000 labels of glyphs, tactical signs); each
// allowance is twice the most any of them took or more, and the base with its share of the
// pixels five times what a small sign drawn over a whole map's pixels takes. Filters of
// blurs do much in few units, so the pixels' share is kept small.

/** What reading a picture of so many bytes may take: parsing, styling, laying out its text. */
export function readingWork(bytes: number): number {
  return 50_000_000 + 120 * bytes;
}

/** What drawing it may take, at so many pixels. */
export function drawingWork(bytes: number, pixels: number): number {
  return 120_000_000 + 10 * pixels + bytes * 120 * Math.max(1, pixels / 1_000_000);
}

/** What handing the drawn pixels out and freeing the drawing may take. */
export function handOverWork(pixels: number): number {
  return 10_000_000 + 4 * pixels;
}
