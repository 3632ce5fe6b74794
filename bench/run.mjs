// Runs every benchmark of the repository against the built interface: `npm run bench`.
import { spawnSync } from "node:child_process";
import { readdirSync } from "node:fs";
import { fileURLToPath } from "node:url";

const dir = fileURLToPath(new URL(".", import.meta.url));
let failed = false;
for (const name of readdirSync(dir).filter((n) => n.endsWith(".mjs") && n !== "run.mjs" && !n.startsWith("_")).sort()) {
  console.log(`\n== ${name}`);
  failed ||= spawnSync(process.execPath, [dir + name], { stdio: "inherit" }).status !== 0;
}
process.exit(failed ? 1 : 0);
