// What the benchmarks of map pictures in Chromium share: choosing a file as the map on the
// start screen and timing it until the map is drawn whole.

/**
 * In the page: chooses the picture as the map and gives the milliseconds until it is drawn
 * whole. The moments are marked "karte-gewählt" and "karte-gezeigt" for a trace.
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
  return page.evaluate(async () => {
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
        return performance.now() - start;
      }
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
  });
}
