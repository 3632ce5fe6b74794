import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { enterWorkspace, openPage, startSession, waitForRecord } from "./helpers.mjs";
import { loadBackupWith } from "./forces-helpers.mjs";
import { largeWatchPool, nodeCountOf } from "./large-pool.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const pool = largeWatchPool(30);
const rowHeight = 37;
const area = (page) => page.locator(".tree-scroll");
const row = (page, label) => page.locator(".tree-row").filter({ has: page.locator(".tree-label", { hasText: new RegExp(`^${label}$`) }) });
// The height of the area's rows and gaps, without its padding.
const rowsHeight = (page) =>
  area(page).evaluate((element) => {
    const style = getComputedStyle(element);
    return element.scrollHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
  });
const scrollTo = (page, top) => area(page).evaluate((element, y) => (element.scrollTop = y), top);

test("a tree of thousands of units scrolls through all its rows, keeps folds and lets the keyboard walk on", async () => {
  const { context, page } = await openPage(session);
  await waitForRecord(page);
  await enterWorkspace(page);
  await loadBackupWith(page, { watchPool: pool, activeWatchIds: pool.map((station) => station.id) });
  await row(page, "Wache 1").waitFor();

  // The area is as tall as all rows, but only those around the view are drawn.
  const rows = nodeCountOf(pool);
  assert.equal(await rowsHeight(page), rows * rowHeight);
  assert.ok((await page.locator(".tree-row").count()) < 120);

  // The last unit is reached by scrolling and armed by a click like any other.
  await scrollTo(page, rows * rowHeight);
  await row(page, "Wache 30").waitFor();
  await page.locator(".tree-row").last().click();
  assert.match(await page.locator(".tree-row").last().getAttribute("class"), /selected armed/);
  assert.equal(await row(page, "Wache 1").count(), 0);

  // A folded vehicle stays folded when scrolled out of the drawing and back, and the rows
  // below it move up into its place.
  await scrollTo(page, 0);
  await page.getByRole("button", { name: "Florian 1/1 einklappen", exact: true }).click();
  assert.equal(await rowsHeight(page), (rows - 12) * rowHeight);
  await scrollTo(page, rows * rowHeight);
  await row(page, "Wache 30").waitFor();
  await scrollTo(page, 0);
  await page.getByRole("button", { name: "Florian 1/1 ausklappen", exact: true }).waitFor();
  assert.equal(await row(page, "Florian 1/2").count(), 1);

  // Tab goes from row to row past the rows first drawn, scrolling them into view.
  await row(page, "Wache 1").focus();
  for (let i = 0; i < 80; i++) {
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
  }
  const focused = await page.evaluate(() => document.activeElement?.closest(".tree-row")?.querySelector(".tree-label")?.textContent);
  assert.ok(focused, "the focus is still on a tree row");
  assert.ok((await area(page).evaluate((element) => element.scrollTop)) > 40 * rowHeight);
  await context.close();
});
