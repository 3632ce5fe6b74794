// Every control within reach and every text drawn, at the window sizes people use.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { captureDownload, enterWorkspace, openPage, startSession } from "./helpers.mjs";
import { manager, openManager, vehicleEditor } from "./forces-helpers.mjs";

const sizes = [
  [1920, 1080],
  [1600, 1000],
  [1440, 900],
  [1100, 700],
  [800, 700],
];

let session;
before(async () => {
  session = await startSession();
});
after(() => session?.close());

/**
 * Scrolls the element's scrolling ancestors (never a box that merely clips) until it is
 * in their view, then tells what still hides it: an ancestor that clips it, the window's
 * edge, or another element over it. Empty when the whole element is visible and takes a click.
 */
function hiddenBy(element) {
  for (let box = element.parentElement; box; box = box.parentElement) {
    const style = getComputedStyle(box);
    if (!/auto|scroll/.test(style.overflowX + style.overflowY)) continue;
    const r = element.getBoundingClientRect();
    const b = box.getBoundingClientRect();
    const top = b.top + box.clientTop;
    const left = b.left + box.clientLeft;
    if (r.bottom > top + box.clientHeight) box.scrollTop += r.bottom - (top + box.clientHeight);
    if (r.top < top) box.scrollTop -= top - r.top;
    if (r.right > left + box.clientWidth) box.scrollLeft += r.right - (left + box.clientWidth);
    if (r.left < left) box.scrollLeft -= left - r.left;
  }
  const r = element.getBoundingClientRect();
  const name = `${element.tagName.toLowerCase()} „${(element.textContent || element.getAttribute("aria-label") || element.placeholder || "").trim().slice(0, 30)}“`;
  // One pixel of slack for boxes of fractional width.
  const outside = (b) => r.left < b.left - 1 || r.top < b.top - 1 || r.right > b.right + 1 || r.bottom > b.bottom + 1;
  if (outside({ left: 0, top: 0, right: innerWidth, bottom: innerHeight })) return `${name} leaves the window`;
  for (let box = element.parentElement; box; box = box.parentElement) {
    if (getComputedStyle(box).overflow !== "visible" && outside(box.getBoundingClientRect())) return `${name} is clipped by .${box.className}`;
  }
  const points = [
    [r.left + 2, r.top + 2],
    [r.right - 2, r.bottom - 2],
    [(r.left + r.right) / 2, (r.top + r.bottom) / 2],
  ];
  for (const [x, y] of points) {
    const hit = document.elementFromPoint(x, y);
    if (!element.contains(hit) && !hit?.contains(element)) return `${name} is covered at ${Math.round(x)},${Math.round(y)} by ${hit?.className}`;
  }
  return "";
}

async function assertReachable(locator, what) {
  for (const problem of await locator.evaluateAll((elements, source) => elements.map(new Function(`return ${source}`)()), hiddenBy.toString())) {
    assert.equal(problem, "", what);
  }
}

describe("the structure manager and its pickers", () => {
  for (const [width, height] of sizes) {
    test(`at ${width} × ${height} the pickers' last controls and the manager's fields are within reach`, async () => {
      const { context, page } = await openPage(session, { viewport: { width, height } });
      await openManager(page);
      const box = await manager(page).boundingBox();
      assert.ok(box.x >= 0 && box.x + box.width <= width && box.y + box.height <= height, `manager inside the window: ${JSON.stringify(box)}`);
      const editorOverflow = await manager(page).locator(".structure-editor").evaluate((e) => e.scrollWidth - e.clientWidth);
      assert.equal(editorOverflow, 0, "the editor column does not scroll sideways");
      await assertReachable(manager(page).locator(".watch-details").locator("input, select, button"), "station fields");
      await assertReachable(vehicleEditor(page, 0).locator("input, select, textarea, button"), "vehicle fields");

      const picker = (className) => page.locator(`section.${className}`);
      await vehicleEditor(page, 0).getByRole("button", { name: "⌕ Vorlage suchen und auswählen" }).click();
      await assertReachable(picker("template-modal").locator(".template-card button").last(), "last template card");
      await picker("template-modal").getByRole("button", { name: "Schließen" }).click();

      await vehicleEditor(page, 0).getByRole("button", { name: "＋ Beladung auswählen" }).click();
      await picker("equipment-modal").locator(".equipment-expand").first().click();
      await picker("equipment-modal").locator(".equipment-items input[type=checkbox]").first().check();
      await assertReachable(picker("equipment-modal").getByRole("button", { name: "Auswahl einfügen" }), "selection bar");
      await assertReachable(picker("equipment-modal").getByRole("button", { name: "Speichern und einfügen" }), "own set");
      await picker("equipment-modal").getByRole("button", { name: "Schließen" }).click();

      await vehicleEditor(page, 0).getByRole("button", { name: "▭ Taktisches Zeichen" }).click();
      await assertReachable(picker("tactical-sign-modal").getByRole("button", { name: "Zeichen entfernen" }), "sign dialog");
      await picker("tactical-sign-modal").getByRole("button", { name: "Zeichen entfernen" }).click();
      await picker("tactical-sign-modal").waitFor({ state: "detached" });
      await context.close();
    });
  }

  test("sign labels break between words only, and the own code's placeholder keeps its case", async () => {
    const { context, page } = await openPage(session, { viewport: { width: 1100, height: 700 } });
    await openManager(page);
    await vehicleEditor(page, 0).getByRole("button", { name: "▭ Taktisches Zeichen" }).click();
    const dialog = page.locator("section.tactical-sign-modal");
    const broken = await dialog.locator(".tactical-sign-grid strong").evaluateAll((labels) =>
      labels.filter((label) => {
        // A label whose widest word needs more than its line breaks inside that word.
        const range = document.createRange();
        range.selectNodeContents(label);
        const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
        return lines.size > label.textContent.split(" ").length || label.scrollWidth > label.clientWidth;
      }).map((label) => label.textContent),
    );
    assert.deepEqual(broken, []);
    const field = dialog.getByRole("textbox", { name: "Eigenes Zeichen" });
    assert.equal(await field.evaluate((e) => getComputedStyle(e, "::placeholder").textTransform), "none");
    await field.fill("gw-h");
    assert.equal(await field.evaluate((e) => getComputedStyle(e).textTransform), "uppercase");
    await context.close();
  });
});

describe("the panels fill their places", () => {
  const boxes = (page, selectors) =>
    page.evaluate((list) => list.map((selector) => document.querySelector(selector).getBoundingClientRect().toJSON()), selectors);
  const near = (actual, expected, what) => assert.ok(Math.abs(actual - expected) <= 1, `${what}: ${actual}, expected ${expected}`);

  for (const [width, height] of sizes) {
    test(`at ${width} × ${height} the work area's columns and the manager's columns meet their neighbours, and their contents scroll`, async () => {
      const { context, page } = await openPage(session, { viewport: { width, height } });
      await openManager(page);
      await manager(page).getByRole("button", { name: "＋ Fahrzeug" }).click();
      await manager(page).getByRole("button", { name: "＋ Fahrzeug" }).click();
      const [modal, head, area, pool, editor, footer] = await boxes(page, [
        ".structure-modal", ".structure-head", ".structure-workarea", ".watch-pool", ".structure-editor", ".structure-footer",
      ]);
      near(area.top, head.bottom, "work area under the head");
      near(footer.top, area.bottom, "footer under the work area");
      near(footer.bottom, modal.bottom, "footer at the manager's foot");
      near(pool.width, width <= 800 ? 220 : 280, "pool column");
      near(editor.left, pool.right, "editor beside the pool");
      near(editor.right, modal.right, "editor to the manager's edge");
      near(pool.height, area.height, "pool column as high as the work area");
      near(editor.height, area.height, "editor as high as the work area");
      const editorScrolls = await page.locator(".structure-editor").evaluate((e) => e.scrollHeight > e.clientHeight);
      assert.ok(editorScrolls, "the vehicles scroll inside the editor");
      const addStation = await manager(page).getByRole("button", { name: "＋ Neue Wache anlegen" }).boundingBox();
      near(addStation.y + addStation.height, pool.bottom - 16, "the button to add a station at the pool's foot");

      await manager(page).getByRole("button", { name: "In Brevolan übernehmen" }).click();
      await enterWorkspace(page);
      const [shell, heading, tree, legend, left, right] = await boxes(page, [
        ".app-shell", ".left-panel .panel-heading", ".tree-scroll", ".legend", ".left-panel", ".right-panel",
      ]);
      const foot = Math.max(shell.bottom, height);
      near(left.bottom, foot, "left panel to the window's foot");
      near(tree.top, heading.bottom, "tree under the heading");
      near(legend.top, tree.bottom, "legend under the tree");
      near(legend.bottom, left.bottom, "legend at the panel's foot");
      near(right.top, 68, "right panel under the header");
      near(right.bottom, foot, "right panel to the window's foot");
      near(right.width, width <= 980 ? 280 : 300, "right panel");
      const lastCard = await page.locator(".right-panel").evaluate((panel) => {
        panel.scrollTop = panel.scrollHeight;
        const card = panel.lastElementChild.getBoundingClientRect();
        const box = panel.getBoundingClientRect();
        return card.top >= box.top && card.bottom <= box.bottom + 1;
      });
      assert.ok(lastCard, "scrolled to its end, the right panel shows its last card whole");
      await context.close();
    });
  }

  test("a pool longer than its column scrolls between its heading and the button to add a station", async () => {
    const { context, page } = await openPage(session, { viewport: { width: 1100, height: 700 } });
    await openManager(page);
    const add = manager(page).getByRole("button", { name: "＋ Neue Wache anlegen" });
    for (let n = 0; n < 12; n++) await add.click();
    const [pool, list, button] = await boxes(page, [".watch-pool", ".watch-pool-list", ".watch-pool .dashed-button"]);
    assert.ok(await page.locator(".watch-pool-list").evaluate((e) => e.scrollHeight > e.clientHeight), "the entries scroll");
    near(button.bottom, pool.bottom - 16, "the button at the pool's foot");
    near(list.bottom, button.top - 10, "the list down to the button");
    await context.close();
  });
});

describe("the header's toolbar", () => {
  for (const [width, height] of sizes) {
    test(`at ${width} × ${height} a vertical wheel over the toolbar brings its last button into reach`, async () => {
      const { context, page } = await openPage(session, { viewport: { width, height } });
      await enterWorkspace(page);
      const toolbar = page.getByRole("navigation", { name: "Werkzeugleiste" });
      const last = toolbar.getByRole("button", { name: "Schaden & Maßnahmen" });
      const bar = await toolbar.boundingBox();
      await page.mouse.move(bar.x + bar.width / 2, bar.y + bar.height / 2);
      const atEnd = () => last.evaluate((button) => button.getBoundingClientRect().right <= button.parentElement.getBoundingClientRect().right + 1);
      for (let turn = 0; turn < 40 && !(await atEnd()); turn++) {
        await page.mouse.wheel(0, 120);
        await page.waitForTimeout(20);
      }
      assert.ok(await atEnd(), "the wheel scrolled the toolbar to its end");
      await assertReachable(last, "last toolbar button");
      await last.click();
      await page.locator(".scenario-palette").waitFor();
      await context.close();
    });
  }

  test("a button reached by keyboard focus scrolls into view whole", async () => {
    const { context, page } = await openPage(session, { viewport: { width: 1100, height: 700 } });
    await enterWorkspace(page);
    const buttons = page.getByRole("navigation", { name: "Werkzeugleiste" }).getByRole("button");
    const count = await buttons.count();
    await buttons.first().focus();
    for (let index = 0; index < count; index++) {
      const whole = await buttons.nth(index).evaluate((button) => {
        const r = button.getBoundingClientRect();
        const b = button.parentElement.getBoundingClientRect();
        return document.activeElement === button && r.left >= b.left - 0.5 && r.right <= b.right + 0.5 && button.scrollWidth <= button.clientWidth;
      });
      assert.ok(whole, `button ${index + 1} whole in view while focused`);
      await page.keyboard.press("Tab");
    }
    await context.close();
  });
});

/** Every distinct character beyond ASCII in the interface's sources, comments and tests left out. */
function interfaceCharacters() {
  const root = fileURLToPath(new URL("../../interface/", import.meta.url));
  const characters = new Set();
  for (const name of readdirSync(root, { recursive: true })) {
    if (!/\.(tsx?|css|html)$/.test(name) || /\.test\.|testing|testState|testStore|test-setup/.test(name)) continue;
    const text = readFileSync(root + name, "utf8")
      .replace(/\/\*[\s\S]*?\*\//g, "")
      .replace(/(^|\s)\/\/.*$/gm, "");
    for (const character of text) if (character.codePointAt(0) > 127) characters.add(character);
  }
  return [...characters];
}

test("every character of the interface is drawn with a glyph of a font, never as a box or nothing", async () => {
  const characters = interfaceCharacters();
  assert.ok(characters.includes("⌖") && characters.includes("＋") && characters.includes("ä"));
  const { context, page } = await openPage(session);
  await page.locator(".start-screen").waitFor();
  const missing = await page.evaluate(async (list) => {
    const family = getComputedStyle(document.body).fontFamily;
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = 48;
    const context = canvas.getContext("2d", { willReadFrequently: true });
    const draw = async (text, weight) => {
      const font = `${weight} 32px ${family}`;
      await document.fonts.load(font, text);
      context.clearRect(0, 0, 48, 48);
      context.font = font;
      context.fillText(text, 4, 36);
      return context.getImageData(0, 0, 48, 48).data.join();
    };
    const result = [];
    for (const weight of ["400", "700"]) {
      // A noncharacter: no font has a glyph for it, so it shows what a missing glyph looks like.
      const none = await draw("\u{10FFFE}", weight);
      const blank = await draw(" ", weight);
      for (const character of list) {
        const drawn = await draw(character, weight);
        if (drawn === none || drawn === blank) result.push(`${character} U+${character.codePointAt(0).toString(16)} ${weight}`);
      }
    }
    return result;
  }, characters);
  assert.deepEqual(missing, []);
  await context.close();
});

describe("the workspace's smaller pieces", () => {
  const onePixelPng = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==", "base64");
  const look = (locator) =>
    locator.evaluate((e) => {
      const s = getComputedStyle(e);
      return [s.backgroundColor, s.color, s.borderTopWidth, s.borderTopColor, s.padding, s.fontSize].join(" ");
    });
  const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

  test("the map settings apply like a footer's primary button, and the grid label clears the coordinates label", async () => {
    const { context, page } = await openPage(session, { viewport: { width: 1100, height: 700 } });
    const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.getByRole("button", { name: "Karte einfügen" }).click()]);
    await chooser.setFiles({ name: "plan.png", mimeType: "image/png", buffer: onePixelPng });
    const apply = page.getByRole("button", { name: "Kartenparameter übernehmen" });
    const applyLook = await look(apply);
    await apply.click();
    await page.getByRole("button", { name: "▦ Kräfte · Mittel · Zeit" }).click();
    assert.equal(applyLook, await look(page.locator(".modal-footer .primary")));
    await page.locator(".kmz-modal").getByRole("button", { name: "Übernehmen" }).click();
    const [grid, coordinates] = await Promise.all([page.locator(".metric-grid > span").boundingBox(), page.locator(".coordinates").boundingBox()]);
    assert.equal(overlaps(grid, coordinates), false, `grid label ${JSON.stringify(grid)}, coordinates ${JSON.stringify(coordinates)}`);
    await context.close();
  });

  test("a vehicle's status select stays inside the selection card", async () => {
    const { context, page } = await openPage(session, { viewport: { width: 1440, height: 900 } });
    await enterWorkspace(page);
    await page.locator(".tree-row.fahrzeug, .tree-row:has(.tree-icon.fahrzeug)").first().click();
    const inner = await page.locator(".selection-card").evaluate((card) => {
      const r = card.getBoundingClientRect();
      const padding = parseFloat(getComputedStyle(card).paddingRight);
      return { left: r.left + card.clientLeft + padding, right: r.right - card.clientLeft - padding };
    });
    const select = await page.locator(".selection-card select").boundingBox();
    assert.ok(select.x >= inner.left - 0.5 && select.x + select.width <= inner.right + 0.5, `select ${JSON.stringify(select)} inside ${JSON.stringify(inner)}`);
    await context.close();
  });

  test("a mouse-down that starts a pan keeps the browser from selecting text", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    await page.evaluate(() => {
      window.pressPrevented = [];
      addEventListener("mousedown", (event) => window.pressPrevented.push(event.defaultPrevented));
    });
    const board = await page.locator(".map-viewport").boundingBox();
    await page.mouse.move(board.x + board.width - 40, board.y + 40);
    await page.mouse.down();
    await page.mouse.move(board.x + 10, board.y - 30, { steps: 6 });
    await page.mouse.up();
    assert.deepEqual(await page.evaluate(() => window.pressPrevented), [true]);
    assert.equal(await page.evaluate(() => getSelection().toString()), "");
    await context.close();
  });

  test("a note keeps its line breaks in the Lagefilm list and in the document, whose print keeps its colours", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    await page.getByRole("button", { name: "◷ Lagefilm", exact: true }).click();
    const dialog = page.getByRole("dialog");
    await dialog.locator("textarea").fill("Erste Zeile\nZweite Zeile");
    await dialog.getByRole("button", { name: "＋ Manueller Eintrag" }).click();
    const note = dialog.locator(".lagefilm-list > button strong").last();
    assert.equal(await note.evaluate((e) => e.innerText), "Erste Zeile\nZweite Zeile");

    const saved = await captureDownload(page, () => dialog.getByRole("button", { name: "Dokument speichern" }).click());
    const documentPage = await context.newPage();
    await documentPage.setContent(saved.bytes.subarray(3).toString("utf8"));
    await documentPage.emulateMedia({ media: "print" });
    const cell = documentPage.locator("td", { hasText: "Erste Zeile" });
    assert.equal(await cell.evaluate((e) => e.innerText), "Erste Zeile\nZweite Zeile");
    const printed = await documentPage.locator("th").first().evaluate((e) => [getComputedStyle(e).printColorAdjust, getComputedStyle(e).backgroundColor]);
    assert.deepEqual(printed, ["exact", "rgb(24, 61, 45)"]);
    await context.close();
  });
});
