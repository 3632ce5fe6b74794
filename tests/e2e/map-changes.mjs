// What both engines' tests of many maps changed in turn share: the page function that makes
// and chooses one map, and reading the sizes of an engine's processes from /proc.
import { readFileSync, readdirSync } from "node:fs";

/**
 * Page function: chooses map `index` on the start screen, a small SVG of 4000 × 2800 that makes
 * a raster as large as the window allows, different for each index; waits until its raster
 * is shown, then goes back to the start screen. Gives the raster's width.
 */
export async function changeMap(index) {
  const until = async (test) => {
    while (!test()) await new Promise((r) => setTimeout(r, 50));
  };
  await until(() => document.querySelector(".start-screen"));
  const hue = (index * 47) % 360;
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="4000" height="2800"><rect width="4000" height="2800" fill="hsl(${hue},60%,75%)"/><circle cx="2000" cy="1400" r="1200" fill="hsl(${(hue + 180) % 360},50%,40%)"/><text x="200" y="500" font-size="400">Karte ${index}</text></svg>`;
  const input = document.querySelector('input[aria-label="Karte wählen"]');
  const files = new DataTransfer();
  files.items.add(new File([svg], `karte-${index}.svg`, { type: "image/svg+xml" }));
  input.files = files.files;
  input.dispatchEvent(new Event("change", { bubbles: true }));
  const shown = () => document.querySelector(".imported-map-image");
  await until(() => shown()?.src.startsWith("blob:") && shown().complete && document.querySelector(".map-settings-modal"));
  await shown().decode();
  const width = shown().naturalWidth;
  [...document.querySelectorAll(".map-settings-modal button")].find((b) => b.textContent === "×").click();
  document.querySelector('[title="Startseite"]').click();
  await until(() => document.querySelector(".start-screen"));
  return width;
}

/**
 * The least width a map's raster must have for the test to mean something: drawn for the board
 * at 100 %, each decoded raster then holds 3 MB or more, so that fifty kept would pass 100 MB.
 */
export const largeRasterWidth = 1000;

/** The resident size (MiB) of `root` and every process below it, by process id. */
export function treeSizes(root) {
  const parents = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // The name may hold spaces and brackets; the parent is the second field after it.
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}
  }
  const inTree = (pid) => {
    for (let at = pid; at; at = parents.get(at)) if (at === root) return true;
    return false;
  };
  const sizes = new Map();
  for (const pid of parents.keys()) {
    if (!inTree(pid)) continue;
    try {
      const status = readFileSync(`/proc/${pid}/status`, "utf8");
      // Chromium's processes share one name and differ by their --type.
      const type = /--type=([\w-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, "utf8"))?.[1];
      const name = /Name:\s+(.*)/.exec(status)[1] + (type ? ` ${type}` : "");
      sizes.set(pid, { name, mib: Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0) / 1024 });
    } catch {}
  }
  return sizes;
}

/** The processes that grew more than `limitMiB` over their size in `first` (0 for those new since). */
export function grownOver(first, now, limitMiB) {
  return [...now].filter(([pid, { mib }]) => mib - (first.get(pid)?.mib ?? 0) > limitMiB)
    .map(([pid, { name, mib }]) => `${name} (${pid}) ${Math.round(first.get(pid)?.mib ?? 0)} → ${Math.round(mib)} MiB`);
}

/** Polls until no process grew more than `limitMiB` over `first`, or `ms` passed; gives what grew at the last look. */
export async function settledGrowth(sizesNow, first, limitMiB, ms = 20_000) {
  const end = Date.now() + ms;
  for (;;) {
    const grown = grownOver(first, sizesNow(), limitMiB);
    if (grown.length === 0 || Date.now() > end) return grown;
    await new Promise((r) => setTimeout(r, 500));
  }
}
