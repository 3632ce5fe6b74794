// Screenshots of the start screen and the workspace from the built interface in Chromium,
// for comparing colours, spacing and alignment by eye. Writes PNGs into screenshots/.
import { mkdir } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { startSession } from "../tests/e2e/helpers.mjs";

const folder = fileURLToPath(new URL("../screenshots/", import.meta.url));
const sizes = process.argv.length > 2 ? process.argv.slice(2) : ["1600x1000", "1440x900"];

await mkdir(folder, { recursive: true });
const session = await startSession();
try {
  for (const size of sizes) {
    const [width, height] = size.split("x").map(Number);
    const context = await session.browser.newContext({ viewport: { width, height } });
    const page = await context.newPage();
    await page.goto(session.url);
    await page.locator(".start-screen").waitFor();
    await page.screenshot({ path: `${folder}start-${size}.png` });
    await page.getByRole("button", { name: "Brevolan" }).click();
    // The status line settles once the start-up read and its first save are through.
    await page.waitForFunction(() => document.querySelector("[title='Interner Speicherstatus']")?.textContent?.startsWith("Automatisch gespeichert"));
    await page.screenshot({ path: `${folder}workspace-${size}.png` });
    await context.close();
    console.log(`screenshots/start-${size}.png, screenshots/workspace-${size}.png`);
  }
} finally {
  await session.close();
}
