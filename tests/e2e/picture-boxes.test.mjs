// Every place that shows a sign or symbol picture draws it inside its box, scaled to fit with
// its proportions kept: measured on the drawn page, for square and tall PNGs, JPEGs and SVGs.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { enterWorkspace, openPage, startSession, waitForRecord } from "./helpers.mjs";
import { loadBackupWith, manager as structureManager } from "./forces-helpers.mjs";
import { colourPng, dataUrlOf } from "./pictures.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const svgOf = (width, height) =>
  Buffer.from(`<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}"><rect width="${width}" height="${height}" fill="#2a6"/><circle cx="${width / 2}" cy="${height / 2}" r="${width / 3}" fill="#fff"/></svg>`);

/** The pictures, each with the proportions the page must keep; the JPEGs come from the page's own canvas. */
async function pictures(page) {
  const jpeg = (width, height) =>
    page.evaluate(([width, height]) => {
      const canvas = Object.assign(document.createElement("canvas"), { width, height });
      const context = canvas.getContext("2d");
      context.fillStyle = "#36c";
      context.fillRect(0, 0, width, height);
      return canvas.toDataURL("image/jpeg");
    }, [width, height]);
  return [
    { name: "square PNG", aspect: 1, url: dataUrlOf({ type: "image/png", bytes: colourPng(60, 60) }) },
    { name: "tall PNG", aspect: 0.5, url: dataUrlOf({ type: "image/png", bytes: colourPng(30, 60) }) },
    { name: "square JPEG", aspect: 1, url: await jpeg(80, 80) },
    { name: "tall JPEG", aspect: 0.4, url: await jpeg(40, 100) },
    { name: "square SVG", aspect: 1, url: dataUrlOf({ type: "image/svg+xml", bytes: svgOf(50, 50) }) },
    { name: "tall SVG", aspect: 0.5, url: dataUrlOf({ type: "image/svg+xml", bytes: svgOf(20, 40) }) },
  ];
}

/**
 * Where each drawn picture in the page lies: the rectangle its pixels cover (its content box as
 * its object-fit places the picture) against the box that holds it, and its proportions.
 */
const drawnPictures = (page, places) =>
  page.evaluate((places) => {
    const found = [];
    for (const [place, boxSelector] of Object.entries(places)) {
      for (const box of document.querySelectorAll(boxSelector)) {
        const img = box.matches("img") ? box : box.querySelector("img");
        if (!img || !img.complete || img.naturalWidth === 0) continue;
        const style = getComputedStyle(img);
        const rect = img.getBoundingClientRect();
        const inset = (side) => parseFloat(style[`border${side}Width`]) + parseFloat(style[`padding${side}`]);
        const content = { left: rect.left + inset("Left"), top: rect.top + inset("Top"), width: rect.width - inset("Left") - inset("Right"), height: rect.height - inset("Top") - inset("Bottom") };
        const natural = img.naturalWidth / img.naturalHeight;
        let { width, height } = content;
        if (style.objectFit === "contain" || (style.objectFit === "scale-down" && (img.naturalWidth > width || img.naturalHeight > height))) {
          if (width / height > natural) width = height * natural;
          else height = width / natural;
        } else if (style.objectFit !== "fill") width = height = NaN;
        const drawn = { left: content.left + (content.width - width) / 2, top: content.top + (content.height - height) / 2, width, height };
        // The box's own content box: inside its border and inner space.
        const outer = box.getBoundingClientRect();
        const boxStyle = getComputedStyle(box);
        const edge = (side) => parseFloat(boxStyle[`border${side}Width`]) + parseFloat(boxStyle[`padding${side}`]);
        const inner = { left: outer.left + edge("Left"), top: outer.top + edge("Top"), right: outer.right - edge("Right"), bottom: outer.bottom - edge("Bottom") };
        found.push({ place, src: img.currentSrc, natural, drawn, inner });
      }
    }
    return found;
  }, places);

function assertInside(found, aspects, expectedPlaces) {
  const seen = new Map();
  for (const { place, src, drawn, inner } of found) {
    seen.set(place, (seen.get(place) ?? 0) + 1);
    const what = `${place}, ${aspects.get(src) ?? "raster of an SVG"}`;
    const slack = 0.6;
    assert.ok(
      drawn.left >= inner.left - slack && drawn.top >= inner.top - slack && drawn.left + drawn.width <= inner.right + slack && drawn.top + drawn.height <= inner.bottom + slack,
      `${what}: drawn ${JSON.stringify(drawn)} inside ${JSON.stringify(inner)}`,
    );
    // Scaled to fit: it reaches the box's edges on one side. An element's marker holds its
    // picture at a largest size instead, in an outline that may be larger.
    if (place === "element marker") continue;
    const fills = Math.max(drawn.width / (inner.right - inner.left), drawn.height / (inner.bottom - inner.top));
    assert.ok(fills > 0.9, `${what}: fills its box (${fills.toFixed(2)})`);
  }
  for (const [place, count] of Object.entries(expectedPlaces)) assert.ok((seen.get(place) ?? 0) >= count, `${place}: ${seen.get(place) ?? 0} pictures drawn, ${count} expected`);
}

test("square and tall PNGs, JPEGs and SVGs are drawn inside their boxes, scaled to fit and in their proportions, wherever signs and symbols are shown", async () => {
  const { context, page } = await openPage(session);
  await enterWorkspace(page);
  const record = await waitForRecord(page);
  const shown = await pictures(page);
  const watchPool = structuredClone(record.watchPool);
  const [station] = watchPool;
  station.tacticalSignImage = shown[0].url;
  // Six vehicles, one for each picture, made from the station's own with ids of their own.
  const renamed = (node, suffix) => ({ ...node, id: `${node.id}-${suffix}`, ...(node.structure && { structure: node.structure.map((child) => renamed(child, suffix)) }), ...(node.children && { children: node.children.map((child) => renamed(child, suffix)) }) });
  station.vehicles = shown.map((_picture, index) => renamed(station.vehicles[index % station.vehicles.length], index));
  station.vehicles.forEach((vehicle, index) => {
    vehicle.tacticalSignImage = shown[index % shown.length].url;
    if (vehicle.structure[0]) vehicle.structure[0].tacticalSignImage = shown[(index + 1) % shown.length].url;
  });
  const scenarioItems = record.scenarioItems.map((item, index) => (index < shown.length ? { ...item, symbolImage: shown[index].url } : item));
  const markers = station.vehicles.map((vehicle, index) => ({ id: vehicle.id, x: 80 + 90 * index, y: 120 }));
  const scenarioPlacements = shown.map((_picture, index) => ({ id: `p${index}`, itemId: scenarioItems[index].id, x: 80 + 90 * index, y: 300 }));
  await loadBackupWith(page, { watchPool, scenarioItems, markers, scenarioPlacements });

  // The drawn rasters of SVGs keep the SVG's proportions; the page's pictures are named by their data URL.
  const aspects = new Map(shown.map(({ url, name }) => [url, name]));
  const proportions = (found) => {
    for (const { place, src, natural } of found) {
      const picture = shown.find((candidate) => candidate.url === src);
      if (picture) assert.ok(Math.abs(natural - picture.aspect) < 0.02, `${place}, ${picture.name}: proportions ${natural}`);
    }
  };

  const workspace = { tree: ".mini-tactical-image", "unit marker": ".marker-tactical-image", "element marker": ".scenario-marker > span" };
  await page.waitForFunction(() => document.querySelectorAll(".marker-tactical-image").length >= 6 && [...document.querySelectorAll("img")].every((img) => img.complete));
  await page.locator(".scenario-marker").first().click();
  await page.locator(".scenario-info-symbol img").waitFor();
  await page.getByRole("button", { name: "Schaden & Maßnahmen" }).click();
  await page.locator(".scenario-palette-item img").first().waitFor();
  let found = await drawnPictures(page, { ...workspace, palette: ".scenario-palette-item > span", "element drawer": ".scenario-info-symbol > span" });
  assertInside(found, aspects, { tree: 6, "unit marker": 6, "element marker": 6, palette: 6, "element drawer": 1 });
  proportions(found);

  await page.locator('[title="Startseite"]').click();
  await page.getByRole("button", { name: "Strukturverwaltung" }).click();
  await structureManager(page).waitFor();
  await page.waitForFunction(() => document.querySelectorAll(".tactical-upload-preview img").length >= 6 && [...document.querySelectorAll("img")].every((img) => img.complete));
  found = await drawnPictures(page, { "sign preview": ".tactical-upload-preview", "crew row's sign": ".sign-button-image" });
  assertInside(found, aspects, { "sign preview": 6, "crew row's sign": 1 });
  proportions(found);
  await structureManager(page).getByRole("button", { name: "Abbrechen" }).click();

  await page.getByRole("button", { name: "Schaddarstellung & Maßnahmen" }).click();
  const library = page.locator(".scenario-row img");
  await library.first().waitFor();
  for (let index = 0; index < shown.length; index++) {
    await page.locator(".scenario-row").nth(index).click();
    await page.waitForFunction(() => [...document.querySelectorAll("img")].every((img) => img.complete) && document.querySelector(".scenario-preview img"));
    found = await drawnPictures(page, { list: ".scenario-row > span", preview: ".scenario-preview > span" });
    assertInside(found, aspects, { list: 6, preview: 1 });
    proportions(found);
  }
  await context.close();
});
