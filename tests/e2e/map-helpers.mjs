// Page helpers of the map's end-to-end tests: the viewport, board points, tree rows, stored lists.

export const viewport = (page) => page.locator(".map-viewport");

/** The viewport's box on the page. */
export async function viewportBox(page) {
  const box = await viewport(page).boundingBox();
  if (!box) throw new Error("no map viewport");
  return box;
}

/** The page point of a viewport point. */
export async function pagePoint(page, x, y) {
  const box = await viewportBox(page);
  return { x: box.x + x, y: box.y + y };
}

/** The board point under a viewport point, by the map's conversion, for the given zoom and pan. */
export function boardOf(box, point, zoom = 100, offset = { x: 0, y: 0 }) {
  const s = zoom / 100;
  return {
    x: box.width / 2 + (point.x - box.width / 2 - offset.x) / s,
    y: box.height / 2 + (point.y - box.height / 2 - offset.y) / s,
  };
}

/** The viewport point where a board point is drawn. */
export function screenOf(box, point, zoom = 100, offset = { x: 0, y: 0 }) {
  const s = zoom / 100;
  return { x: box.width / 2 + (point.x - box.width / 2) * s + offset.x, y: box.height / 2 + (point.y - box.height / 2) * s + offset.y };
}

/** The tree row of a unit, by its exact label. */
export const treeRow = (page, label) =>
  page.locator(".tree-row").filter({ has: page.locator(".tree-label", { hasText: new RegExp(`^${label}$`) }) });

export const unitMarker = (page, label) => page.locator(`.map-marker[title^="${label} · "]`);

/** Clicks a viewport point with the given button. */
export async function clickBoard(page, x, y, options = {}) {
  const at = await pagePoint(page, x, y);
  await page.mouse.click(at.x, at.y, options);
}

/** Drags on the board from one viewport point to another with the left button, in steps. */
export async function dragBoard(page, from, to, steps = 8) {
  const a = await pagePoint(page, from.x, from.y);
  const b = await pagePoint(page, to.x, to.y);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps });
  await page.mouse.up();
}

/** Zooms by the toolbar buttons to the given percent (in steps of 10 from the current one). */
export async function zoomTo(page, percent) {
  for (;;) {
    const current = Number((await page.locator(".map-tools > span").textContent()).replace("%", ""));
    if (current === percent) return;
    await page.getByRole("button", { name: current < percent ? "Vergrößern" : "Verkleinern" }).click();
  }
}

/** Where a marker is drawn: the centre of its box (it is centred on its point), in viewport pixels. */
export function drawnAt(locator) {
  return locator.evaluate((element) => {
    const own = element.getBoundingClientRect();
    const board = element.closest(".map-viewport").getBoundingClientRect();
    return { x: own.left + own.width / 2 - board.left, y: own.top + own.height / 2 - board.top };
  });
}

export function assertClose(assert, actual, expected, tolerance, what) {
  assert.ok(Math.abs(actual.x - expected.x) <= tolerance && Math.abs(actual.y - expected.y) <= tolerance, `${what}: ${JSON.stringify(actual)} ≈ ${JSON.stringify(expected)}`);
}
