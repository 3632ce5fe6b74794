// Timing of the autosave in the page, shared by the end-to-end tests and the benchmarks: a
// script that runs before the page's own (`page.addInitScript(saveProbe)`), and the wait
// that reads what it notes.

/**
 * Runs in the page. Notes every long main-thread task in `window.__tasks` as [start,
 * duration], and each time the autosave's 650 ms pause runs out in `window.__saves` as
 * { timer, change }: that moment and the one of the last click, input or change before it.
 * When a database transaction with a put completes, the save that was the latest at the put
 * gets `stored`, and `window.__saveStored(save)` is called if a script has set it.
 */
export function saveProbe() {
  window.__tasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.__tasks.push([entry.startTime, entry.duration]);
  }).observe({ type: "longtask" });
  window.__saves = [];
  let lastChange;
  for (const type of ["click", "change", "input"]) document.addEventListener(type, () => (lastChange = performance.now()), true);
  const setTimer = window.setTimeout;
  window.setTimeout = (callback, delay, ...rest) =>
    setTimer((...args) => {
      if (delay === 650) window.__saves.push({ timer: performance.now(), change: lastChange });
      return callback(...args);
    }, delay, ...rest);
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    const save = window.__saves.at(-1);
    this.transaction.addEventListener("complete", () => {
      if (!save) return;
      save.stored = performance.now();
      window.__saveStored?.(save);
    });
    return put.apply(this, args);
  };
}

/**
 * Runs the trigger and waits for the autosave after it: until its pause has run out
 * (`until: "timer"`) or a later note is set ("stored", or one a script adds). Gives the
 * save's notes.
 */
export async function nextSave(page, trigger, { until = "stored", timeout = 120_000 } = {}) {
  const before = await page.evaluate(() => window.__saves.length);
  await trigger();
  await page.waitForFunction(([count, note]) => window.__saves.length > count && window.__saves.at(-1)[note] !== undefined, [before, until], { timeout });
  return page.evaluate(() => window.__saves.at(-1));
}
