// How often a change made right before leaving the page reaches the local database (20 runs).
import { enterWorkspace, openPage, readStoredRecord, startSession, waitForRecord } from "../tests/e2e/helpers.mjs";

const session = await startSession();
let kept = 0;
const runs = 20;
try {
  const { context, page } = await openPage(session);
  for (let i = 0; i < runs; i++) {
    await page.goto(session.url);
    await waitForRecord(page, (r) => typeof r.positionText === "string");
    await page.waitForFunction(() => document.querySelector(".save-indicator") === null);
    await enterWorkspace(page);
    await page.waitForFunction(() => document.querySelector(".save-indicator")?.textContent?.startsWith("Automatisch"));
    const before = (await readStoredRecord(page)).showMapDetails;
    await page.getByRole("button", { name: /Zusatzinfos/ }).click();
    await page.goto("about:blank");
    await page.goto(session.url);
    const record = await readStoredRecord(page);
    if (record.showMapDetails !== before) kept++;
  }
  await context.close();
} finally {
  await session.close();
}
console.log(`a change followed at once by leaving the page was stored in ${kept} of ${runs} runs`);
