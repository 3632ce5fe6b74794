// The built bundle's sizes, and the autosave of a work state holding a 15,000,000-byte map image.
import { readdirSync, readFileSync } from "node:fs";
import { brotliCompressSync, constants } from "node:zlib";
import { fileURLToPath } from "node:url";
import { chooseFile, enterWorkspace, openPage, startSession, waitForRecord } from "../tests/e2e/helpers.mjs";
import { nextSave, saveProbe } from "../tests/e2e/save-probe.mjs";
import { pngOfSize } from "../tests/e2e/pictures.mjs";

const assets = fileURLToPath(new URL("../dist/assets/", import.meta.url));
const reference = { js: [306_059, 80_536], css: [75_022, 15_273] };
console.log("bundle            raw B   brotli B   reference raw / brotli");
for (const name of readdirSync(assets)) {
  const bytes = readFileSync(assets + name);
  const brotli = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  const kind = name.endsWith(".js") ? "js" : "css";
  console.log(`${kind.padEnd(12)} ${String(bytes.length).padStart(10)} ${String(brotli).padStart(10)}   ${reference[kind].join(" / ")}`);
}

const session = await startSession();
try {
  const { page } = await openPage(session);
  await page.addInitScript(saveProbe);
  await page.reload();
  const record = await waitForRecord(page);
  await enterWorkspace(page);
  // A whole picture padded after its end, since a backup leaves out a picture that is not.
  const image = "data:image/png;base64," + pngOfSize(11_249_982).toString("base64");
  const file = Buffer.from(JSON.stringify({ ...record, mapImage: image }));
  const runs = [];
  for (let i = 0; i < 5; i++) {
    // A new image each time, so that every run pays for the first save of an image.
    const variant = Buffer.from(file);
    variant[variant.indexOf("AAAA", variant.indexOf("data:image/png;base64,") + 200)] = 0x42 + i;
    const first = await nextSave(page, () => chooseFile(page, () => page.getByRole("button", { name: "Laden" }).click(), "gross.brevlo.json", variant), { timeout: 30_000 });
    const longest = await page.evaluate((from) => Math.max(0, ...window.__tasks.filter(([at]) => at >= from - 1).map(([, d]) => d)), first.timer);
    // A second save of the same image, as every later change makes.
    const later = await nextSave(page, () => page.getByRole("button", { name: /Zusatzinfos/ }).click(), { timeout: 30_000 });
    runs.push([first.stored - first.timer, longest, later.stored - later.timer]);
  }
  const fmt = (values) => values.map((v) => v.toFixed(0)).join(", ");
  console.log(`autosave, first save of a new 15,000,000-byte map image: stored ${fmt(runs.map((r) => r[0]))} ms after the timer`);
  console.log(`autosave, a later save with the same image:              stored ${fmt(runs.map((r) => r[2]))} ms after the timer`);
  console.log(`longest main-thread task from the timer to the stored record: ${fmt(runs.map((r) => r[1]))} ms`);
} finally {
  await session.close();
}
