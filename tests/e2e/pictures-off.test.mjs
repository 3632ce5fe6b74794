// The page the host loads after its page ended several times: the stored pictures are kept,
// saved and exported as they are, but none is decoded or drawn; a picture chosen anew is.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { captureDownload, enterWorkspace, openPage, readStoredRecord, startSession, statusLine, waitForRecord } from "./helpers.mjs";
import { loadBackupWith } from "./forces-helpers.mjs";
import { colourPng, dataUrlOf } from "./pictures.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const withoutPicturesText =
  "Die Anzeige wurde mehrmals unerwartet beendet. Gespeicherte Bilder werden bis zum nächsten Start nicht angezeigt; der Arbeitsstand ist vollständig erhalten.";

const png = (width, height) => ({ type: "image/png", bytes: colourPng(width, height) });
const storedMap = dataUrlOf(png(64, 48));
const sign = dataUrlOf(png(5, 5));
const symbol = dataUrlOf(png(6, 6));

// Before the page's own script: every picture address an image element is given, and every decode.
function watchPictures() {
  window.__pictures = [];
  const seen = (src) => typeof src === "string" && src.startsWith("data:") && window.__pictures.push(src);
  const src = Object.getOwnPropertyDescriptor(HTMLImageElement.prototype, "src");
  Object.defineProperty(HTMLImageElement.prototype, "src", { ...src, set(value) { seen(value); src.set.call(this, value); } });
  const setAttribute = Element.prototype.setAttribute;
  Element.prototype.setAttribute = function (name, value) {
    if (this instanceof HTMLImageElement && name === "src") seen(value);
    return setAttribute.call(this, name, value);
  };
  const decode = HTMLImageElement.prototype.decode;
  HTMLImageElement.prototype.decode = function () {
    seen(this.src);
    return decode.call(this);
  };
}

const drawn = (page) => page.evaluate(() => [...document.querySelectorAll("img")].map((img) => img.src).filter((src) => src.startsWith("data:")));
const picturesTouched = (page) => page.evaluate(() => window.__pictures);

test("a page marked without pictures draws no stored picture, keeps and exports them all, and draws a map chosen anew", async () => {
  const { context, page } = await openPage(session);
  await context.addInitScript(watchPictures);
  await enterWorkspace(page);
  const record = await waitForRecord(page);
  const watchPool = structuredClone(record.watchPool);
  watchPool[0].vehicles[0].tacticalSignImage = sign;
  const scenarioItems = record.scenarioItems.map((item, index) => (index === 0 ? { ...item, symbolImage: symbol } : item));
  const pictures = { mapImage: storedMap, watchPool, scenarioItems, markers: [{ id: watchPool[0].vehicles[0].id, x: 200, y: 150 }], scenarioPlacements: [{ id: "p1", itemId: scenarioItems[0].id, x: 300, y: 200 }] };
  await loadBackupWith(page, pictures);
  // The normal page draws each of them: map, marker, tree row, palette and element.
  await page.waitForFunction((all) => all.every((src) => [...document.querySelectorAll("img")].some((img) => img.src === src)), [storedMap, sign, symbol]);

  await page.goto(`${session.url}index.html?pictures=off`);
  await enterWorkspace(page);
  await statusLine(page).getByText(withoutPicturesText).waitFor();
  await page.locator(".map-marker").first().waitFor();
  assert.equal(await page.locator(".imported-map-image").count(), 0);
  assert.deepEqual(await drawn(page), []);
  assert.deepEqual(await picturesTouched(page), [], "no stored picture is decoded");
  // Everything else works: a change is saved with every picture as it was.
  await page.locator("#incident").fill("Lage ohne Bilder");
  const saved = await waitForRecord(page, (r) => r.incidentName === "Lage ohne Bilder");
  for (const key of Object.keys(pictures)) assert.deepEqual(saved[key], pictures[key], key);
  const backup = await captureDownload(page, () => page.getByRole("button", { name: "Sicherung" }).click());
  const exported = JSON.parse(backup.bytes.subarray(3).toString("utf8"));
  for (const key of Object.keys(pictures)) assert.deepEqual(exported[key], pictures[key], `${key} in the backup`);
  assert.deepEqual(await picturesTouched(page), [], "nor is one for the export");

  // A map chosen anew replaces the held one and is drawn; the signs stay undrawn.
  const chosen = png(40, 30);
  await page.locator('[title="Startseite"]').click();
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.getByRole("button", { name: "Karte einfügen" }).click()]);
  await chooser.setFiles({ name: "neu.png", mimeType: chosen.type, buffer: chosen.bytes });
  await page.locator(".imported-map-image").waitFor();
  assert.deepEqual(await drawn(page), [dataUrlOf(chosen)]);
  assert.equal((await waitForRecord(page, (r) => r.mapImage === dataUrlOf(chosen))).watchPool[0].vehicles[0].tacticalSignImage, sign);

  // The next start without the mark draws every picture again.
  await page.goto(session.url);
  await enterWorkspace(page);
  await page.waitForFunction((all) => all.every((src) => [...document.querySelectorAll("img")].some((img) => img.src === src)), [dataUrlOf(chosen), sign, symbol]);
  assert.notEqual((await readStoredRecord(page)).mapImage, storedMap);
  await context.close();
});
