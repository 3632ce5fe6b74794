// What the benchmarks of pictures in Chromium share: the builds they compare, choosing a file
// as the map on the start screen and timing it until the map is drawn whole, and the median.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

/**
 * The builds a benchmark times, by name: this tree's `dist/`, and with BENCH_BEFORE=<other
 * dist/> that build too. Without this tree's build it says so and ends.
 */
export function comparedBuilds() {
  const here = fileURLToPath(new URL("../dist", import.meta.url));
  if (!existsSync(join(here, "index.html"))) {
    console.error("dist/ fehlt: zuerst `npx vite build` ausführen");
    process.exit(1);
  }
  return [["this build", here], ...(process.env.BENCH_BEFORE ? [["before", process.env.BENCH_BEFORE]] : [])];
}

/** The median, with a refusal (NaN) counted as the longest. */
export const median = (values) => [...values].map((value) => (Number.isNaN(value) ? Infinity : value)).sort((a, b) => a - b)[Math.floor(values.length / 2)];

/**
 * In the page: chooses the picture as the map and gives the milliseconds until it is drawn
 * whole, or NaN where it is refused. The moments are marked "karte-gewählt" and
 * "karte-gezeigt" for a trace.
 */
export async function takeMap(page, picture, name, type) {
  await page.locator(".start-screen").waitFor();
  await page.evaluate(
    ([base64, name, type]) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      window.benchFile = new File([bytes], name, { type });
    },
    [picture.toString("base64"), name, type],
  );
  const took = await page.evaluate(async () => {
    let refused = false;
    const alertOf = window.alert;
    // A map too large for the local storage is drawn all the same.
    window.alert = (text) => {
      if (String(text).startsWith("Die Karte lässt sich nicht anzeigen")) refused = true;
      alertOf.call(window, text);
    };
    const input = document.querySelector('input[aria-label="Karte wählen"]');
    const files = new DataTransfer();
    files.items.add(window.benchFile);
    performance.mark("karte-gewählt");
    const start = performance.now();
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
    for (;;) {
      const image = document.querySelector(".imported-map-image");
      if (image?.complete && image.naturalWidth > 0) {
        await image.decode();
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        performance.mark("karte-gezeigt");
        window.alert = alertOf;
        return performance.now() - start;
      }
      if (refused) {
        window.alert = alertOf;
        return -1;
      }
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
  });
  return took < 0 ? NaN : took;
}
