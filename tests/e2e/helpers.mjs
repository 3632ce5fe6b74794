// Shared helpers of the end-to-end tests: the served interface, the browser, the stored record.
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

/** A served dist/ and a headless Chromium, closed by the returned function. */
export async function startSession() {
  const server = await serveDist();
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
 * The work state record in the local database, or null; its large values read back. A record
 * nested deeper than the test driver can carry comes over as JSON text when asked.
 */
export async function readStoredRecord(page, { asText = false } = {}) {
  const read = await page.evaluate(async (asText) => {
    const record = await new Promise((resolve, reject) => {
        const open = indexedDB.open("brevolan-daten", 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains("arbeitsstaende")) {
            db.close();
            resolve(null);
            return;
          }
          const get = db.transaction("arbeitsstaende").objectStore("arbeitsstaende").get("aktueller-arbeitsstand");
          get.onsuccess = () => {
            db.close();
            resolve(get.result ?? null);
          };
          get.onerror = () => reject(get.error);
        };
      });
    if (record && record.mapImage instanceof Blob) record.mapImage = await record.mapImage.text();
    return asText ? JSON.stringify(record) : record;
  }, asText);
  return asText ? JSON.parse(read) : read;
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
