// A save cut off by the end of the web process or of the whole browser leaves the state of
// the save before or that of the save itself, the journal's entries agreeing with the record.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { serveDist } from "../../scripts/serve-dist.mjs";
import { chromiumArgs, enterWorkspace, readStoredRecord, waitForRecord } from "./helpers.mjs";
import { nextSave, saveProbe } from "./save-probe.mjs";

const entryCount = 500;
const journal = (tag) =>
  Array.from({ length: entryCount }, (_, i) => ({
    id: `lage-${tag}-${i}`,
    at: new Date(1767258000000 + i * 1000).toISOString(),
    text: `${tag} ${i}`,
    snapshot: { markers: Array.from({ length: 40 }, (_, n) => ({ id: `einheit-${n}`, x: n, y: i })), scenarioPlacements: [], commands: [], vehicleStatuses: {} },
  }));

let server;
let url;
before(async () => {
  server = await serveDist();
  url = `http://127.0.0.1:${server.address().port}/`;
});
after(() => new Promise((resolve) => server.close(resolve)));

/** Loads a backup with the tagged journal and waits until the save of it starts. */
async function startSavingJournal(page, record, tag) {
  const file = Buffer.from(JSON.stringify({ ...record, incidentName: tag, lageEntries: journal(tag) }));
  const choose = () => page.getByLabel("Sicherungsdatei wählen").setInputFiles({ name: "k.brevlo.json", mimeType: "application/json", buffer: file });
  await nextSave(page, choose, { until: "timer", timeout: 60_000 });
}

function assertWhole(record, tags) {
  assert.ok(tags.includes(record.incidentName), `a state that was saved, not ${record.incidentName}`);
  assert.equal(record.lageEntries.length, entryCount);
  assert.ok(record.lageEntries.every((entry) => entry?.text.startsWith(record.incidentName + " ")), "every entry belongs to the record");
}

test("the web process ending during a save leaves the last or the previous state", async () => {
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: chromiumArgs });
  try {
    const context = await browser.newContext();
    const outcomes = new Set();
    let page = await context.newPage();
    await page.addInitScript(saveProbe);
    await page.goto(url);
    const record = await waitForRecord(page);
    await enterWorkspace(page);
    await startSavingJournal(page, record, "A");
    await waitForRecord(page, (r) => r.incidentName === "A", 60_000);
    for (const [index, delay] of [0, 40, 150].entries()) {
      const tag = `B${index}`;
      const before = (await readStoredRecord(page)).incidentName;
      await startSavingJournal(page, record, tag);
      await page.waitForTimeout(delay);
      const cdp = await context.newCDPSession(page);
      void cdp.send("Page.crash").catch(() => undefined);
      await page.waitForEvent("crash", { timeout: 10_000 }).catch(() => undefined);
      page = await context.newPage();
      await page.addInitScript(saveProbe);
      await page.goto(url);
      const stored = await readStoredRecord(page);
      assertWhole(stored, [before, tag]);
      outcomes.add(stored.incidentName === tag ? "saved" : "previous");
      await enterWorkspace(page);
      await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent?.startsWith("Automatisch"), null, { timeout: 60_000 });
    }
    console.log(`web process ended during saves: ${[...outcomes].join(", ")}`);
  } finally {
    await browser.close();
  }
});

test("the browser killed during a save leaves the last or the previous state", async () => {
  const profile = mkdtempSync(join(tmpdir(), "kill-profile-"));
  const launch = async () => {
    const child = spawn("/usr/bin/chromium", ["--headless", "--remote-debugging-port=0", `--user-data-dir=${profile}`, ...chromiumArgs, "about:blank"], { stdio: ["ignore", "ignore", "pipe"], detached: true });
    const endpoint = await new Promise((resolve, reject) => {
      let text = "";
      child.stderr.on("data", (chunk) => {
        text += chunk;
        const found = /DevTools listening on (ws:\/\/\S+)/.exec(text);
        if (found) resolve(found[1]);
      });
      child.on("exit", () => reject(new Error("Chromium ended at start")));
    });
    const browser = await chromium.connectOverCDP(endpoint);
    const page = await browser.contexts()[0].newPage();
    await page.addInitScript(saveProbe);
    await page.goto(url);
    return { child, browser, page };
  };
  const kill = async (child) => {
    const ended = new Promise((resolve) => child.on("exit", resolve));
    process.kill(-child.pid, "SIGKILL");
    await ended;
  };
  try {
    let { child, page } = await launch();
    const record = await waitForRecord(page);
    await enterWorkspace(page);
    await startSavingJournal(page, record, "A");
    await waitForRecord(page, (r) => r.incidentName === "A", 60_000);
    for (const [index, delay] of [20, 200].entries()) {
      const tag = `B${index}`;
      const before = (await readStoredRecord(page)).incidentName;
      await startSavingJournal(page, record, tag);
      await page.waitForTimeout(delay);
      await kill(child);
      ({ child, page } = await launch());
      assertWhole(await readStoredRecord(page), [before, tag]);
      await enterWorkspace(page);
      await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent?.startsWith("Automatisch"), null, { timeout: 60_000 });
    }
    await kill(child);
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
});
