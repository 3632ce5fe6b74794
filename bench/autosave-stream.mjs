// The autosave under a steady stream of changes, in the built interface in Chromium: a
// change of a stored setting every 150 ms for 6 s, and the time from the first change until
// the stored record's `savedAt` changes; then ten changes 100 ms apart and the number of
// puts of the record they bring. Needs the built interface in dist/ (`npx vite build`).
import { loadavg } from "node:os";
import { enterWorkspace, openPage, startSession, waitForRecord } from "../tests/e2e/helpers.mjs";

// Runs before the page's own script: notes the time of every put of the work-state record.
function countPuts() {
  window.__puts = [];
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (this.name === "arbeitsstaende") window.__puts.push(performance.now());
    return put.apply(this, args);
  };
}

// Runs in the page: `count` clicks of the button `everyMs` apart, while the stored record's
// `savedAt` is read every 20 ms; gives when it first changed after the first click (ms, or
// null within `watchMs` after the last one), and the puts from the first click on.
async function stream({ count, everyMs, watchMs }) {
  const read = () => new Promise((resolve) => {
    const open = indexedDB.open("brevolan-daten");
    open.onsuccess = () => {
      const get = open.result.transaction("arbeitsstaende").objectStore("arbeitsstaende").get("aktueller-arbeitsstand");
      get.onsuccess = () => (open.result.close(), resolve(get.result?.savedAt));
      get.onerror = () => (open.result.close(), resolve(undefined));
    };
    open.onerror = () => resolve(undefined);
  });
  const button = [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Zusatzinfos"));
  const savedAt = await read();
  const start = performance.now();
  let storedAfter = null;
  const watching = (async () => {
    while (performance.now() < start + (count - 1) * everyMs + watchMs) {
      if ((await read()) !== savedAt) return (storedAfter = performance.now() - start);
      await new Promise((r) => setTimeout(r, 20));
    }
  })();
  for (let i = 0; i < count; i++) {
    await new Promise((r) => setTimeout(r, start + i * everyMs - performance.now()));
    button.click();
  }
  await watching;
  // The rest of the saves the changes bring.
  await new Promise((r) => setTimeout(r, Math.max(0, start + (count - 1) * everyMs + watchMs - performance.now())));
  return { storedAfter, puts: window.__puts.filter((at) => at >= start).map((at) => at - start) };
}

const session = await startSession();
try {
  const { page } = await openPage(session);
  await page.addInitScript(countPuts);
  await page.reload();
  await waitForRecord(page);
  await enterWorkspace(page);
  // Until the saves of the start have ended: a second with no put.
  await page.waitForFunction(() => performance.now() - (window.__puts.at(-1) ?? 0) > 1000, null, { timeout: 30_000, polling: 100 });
  const load = loadavg().map((v) => v.toFixed(2)).join(", ");
  const ms = (v) => (v === null ? "never" : `${v.toFixed(0)} ms`);

  const steady = await page.evaluate(stream, { count: 41, everyMs: 150, watchMs: 3000 });
  console.log(`a change every 150 ms for 6 s (load ${load}): stored ${ms(steady.storedAfter)} after the first change (the last came at 6000 ms); puts at ${steady.puts.map(ms).join(", ") || "none"}`);

  await page.waitForFunction(() => performance.now() - (window.__puts.at(-1) ?? 0) > 1000, null, { timeout: 30_000, polling: 100 });
  const ten = await page.evaluate(stream, { count: 10, everyMs: 100, watchMs: 3000 });
  console.log(`ten changes 100 ms apart: ${ten.puts.length} put(s) of the record (at ${ten.puts.map(ms).join(", ") || "none"}), first stored ${ms(ten.storedAfter)} after the first change`);
} finally {
  await session.close();
}
