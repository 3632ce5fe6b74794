// Shared helpers of the end-to-end tests: the served interface, the browser, the stored record.
import assert from "node:assert/strict";
import { chromium } from "playwright-core";
import { serveDist } from "../../scripts/serve-dist.mjs";

export const chromiumArgs = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

/** A served dist/ (or another build's folder) and a headless Chromium, closed by the returned function. */
export async function startSession(root) {
  const server = await serveDist(root);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: chromiumArgs });
  return {
    url,
    browser,
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

/** A fresh context (empty storage) with one page on the start screen. */
export async function openPage(session, options = {}) {
  const context = await session.browser.newContext({ viewport: { width: 1600, height: 1000 }, acceptDownloads: true, ...options });
  const page = await context.newPage();
  page.on("pageerror", (error) => {
    throw error;
  });
  await page.goto(session.url);
  return { context, page };
}

/**
 * The work state in the local database as the interface reads it, or null: the journal's
 * entries read from their pages, the map picture read back as text. A record nested deeper
 * than the test driver can carry comes over as JSON text when asked. With `journal: false`
 * the entries are not read and the record keeps their places, `lageEntryKeys`: a long
 * journal takes the driver many seconds to carry.
 */
export async function readStoredRecord(page, { asText = false, journal = true } = {}) {
  const read = await page.evaluate(async ({ asText, journal }) => {
    const request = (r) => new Promise((resolve, reject) => ((r.onsuccess = () => resolve(r.result)), (r.onerror = () => reject(r.error))));
    const db = await request(indexedDB.open("brevolan-daten"));
    try {
      if (!db.objectStoreNames.contains("arbeitsstaende")) return null;
      const stores = [...db.objectStoreNames];
      const tx = db.transaction(stores);
      const record = await request(tx.objectStore("arbeitsstaende").get("aktueller-arbeitsstand"));
      if (!record) return null;
      const joined = {};
      for (const [key, value] of Object.entries(record)) {
        if (key !== "lageEntryKeys" || !journal) joined[key] = value;
        else {
          // The journal's entries are kept in pages; the record holds each one's "page:index".
          const pages = new Map();
          for (const place of value) {
            const page = place.slice(0, place.lastIndexOf(":"));
            if (!pages.has(page)) pages.set(page, request(tx.objectStore("lagefilm-eintraege").get(page)));
          }
          const read = new Map(await Promise.all([...pages].map(async ([key, page]) => [key, await page])));
          joined.lageEntries = value.map((place) => read.get(place.slice(0, place.lastIndexOf(":")))?.[Number(place.slice(place.lastIndexOf(":") + 1))]);
        }
      }
      if (joined.mapImage instanceof Blob) joined.mapImage = await joined.mapImage.text();
      return asText ? JSON.stringify(joined) : joined;
    } finally {
      db.close();
    }
  }, { asText, journal });
  return asText && read !== null ? JSON.parse(read) : read;
}

/**
 * Waits until the stored record satisfies the test; gives the record. The wait is generous,
 * since a loaded machine can hold a save back for seconds; the tests that time saves keep
 * bounds of their own.
 */
export async function waitForRecord(page, test = () => true, timeout = 15_000, options = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const record = await readStoredRecord(page, options);
    if (record && test(record)) return record;
    if (Date.now() > end) throw new Error("stored record did not arrive");
    await page.waitForTimeout(50);
  }
}

export async function enterWorkspace(page) {
  await page.getByRole("button", { name: "Brevolan" }).click();
  await page.locator(".app-header").waitFor();
}

export const statusLine = (page) => page.locator(".save-indicator");

/** Runs before the page's own script: at the next start (and only then) the first read of the work-state store fails. */
export function failFirstReadOnce() {
  if (sessionStorage.getItem("read-failed-once")) return;
  sessionStorage.setItem("read-failed-once", "1");
  const get = IDBObjectStore.prototype.get;
  let failed = false;
  IDBObjectStore.prototype.get = function (...args) {
    if (this.name === "arbeitsstaende" && !failed) {
      failed = true;
      throw new DOMException("Lesefehler", "UnknownError");
    }
    return get.apply(this, args);
  };
}

/** Enters the workspace once the start read has ended and checks the title and the number of units on the map. */
export async function expectSituation(page, name, units) {
  await enterWorkspace(page);
  await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent !== "Wird geladen …");
  assert.equal(await page.locator("#incident").inputValue(), name);
  assert.equal(await page.locator(".map-marker").count(), units);
}

/** Restores a record kept aside by the button's press (or presses), and waits for the page the restore loads anew. */
export async function restoreKept(page, press) {
  await Promise.all([page.waitForEvent("load"), press()]);
}

/** Collects the message boxes a page shows, accepting each. */
export function collectDialogs(page) {
  const messages = [];
  page.on("dialog", (dialog) => {
    messages.push(dialog.message());
    void dialog.accept();
  });
  return messages;
}

/** Chooses a file with the given content in the file input that the click opens. */
export async function chooseFile(page, trigger, name, buffer) {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), trigger()]);
  await chooser.setFiles({ name, mimeType: "application/json", buffer });
}

/** Starts a download by the trigger and gives its name and bytes. */
export async function captureDownload(page, trigger) {
  const [download] = await Promise.all([page.waitForEvent("download"), trigger()]);
  const stream = await download.createReadStream();
  const chunks = [];
  for await (const chunk of stream) chunks.push(chunk);
  return { name: download.suggestedFilename(), bytes: Buffer.concat(chunks) };
}

/** Runs in the page: one write to the database, outside the interface. */
export function writeRaw(page, write, arg) {
  return page.evaluate(
    async ({ write, arg }) => {
      const db = await new Promise((resolve) => (indexedDB.open("brevolan-daten").onsuccess = (event) => resolve(event.target.result)));
      const tx = db.transaction(["arbeitsstaende", "lagefilm-eintraege"], "readwrite");
      new Function("workStates", "entries", "arg", write)(tx.objectStore("arbeitsstaende"), tx.objectStore("lagefilm-eintraege"), arg);
      await new Promise((resolve) => (tx.oncomplete = resolve));
      db.close();
    },
    { write, arg },
  );
}

/** From the page's next load on, every status text the header shows lands in `window.__statusTexts`. */
export function recordStatusTexts(page) {
  return page.addInitScript(() => {
    window.__statusTexts = [];
    new MutationObserver(() => {
      const text = document.querySelector(".save-indicator")?.textContent;
      if (text && window.__statusTexts.at(-1) !== text) window.__statusTexts.push(text);
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
}

/** From the page's next load on, the database's open succeeds `ms` late: the first open only, or every one. */
export function holdDatabaseOpen(page, ms, { firstOnly = false } = {}) {
  return page.addInitScript(
    ({ ms, firstOnly }) => {
      const open = indexedDB.open.bind(indexedDB);
      let held = 0;
      indexedDB.open = (...args) => {
        const request = open(...args);
        if (firstOnly && held++ > 0) return request;
        let handler;
        Object.defineProperty(request, "onsuccess", { set: (fn) => (handler = fn), get: () => handler });
        request.addEventListener("success", (event) => setTimeout(() => handler?.call(request, event), ms));
        return request;
      };
    },
    { ms, firstOnly },
  );
}
