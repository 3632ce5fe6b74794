// A street map of thin outlines and small labels in every shipped family, and the comparison of
// the program's drawing of a map with the engine's own drawing of the same file.

/** Thin outlines at many angles and 8–11 px labels, upright and italic, serif, sans and mono. */
export function streetMap(width = 900, height = 630) {
  const lines = [];
  let seed = 7;
  const next = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
  for (let i = 0; i < 140; i++) {
    const x = next() * width;
    const y = next() * height;
    const angle = next() * Math.PI;
    const length = 60 + next() * 220;
    const [dx, dy] = [Math.cos(angle) * length, Math.sin(angle) * length];
    lines.push(`<path d="M${x.toFixed(1)} ${y.toFixed(1)} l${dx.toFixed(1)} ${dy.toFixed(1)}" stroke="#333" stroke-width="${i % 3 === 0 ? 1.5 : 0.8}" fill="none"/>`);
  }
  const houses = [];
  for (let i = 0; i < 60; i++) houses.push(`<rect x="${(next() * width).toFixed(1)}" y="${(next() * height).toFixed(1)}" width="18" height="12" fill="#e8dccb" stroke="#6b5a48" stroke-width="0.7"/>`);
  const labels = [
    ["Times New Roman", "normal", "Rathausplatz"],
    ["Georgia", "italic", "Am Mühlbach"],
    ["Arial", "normal", "Feuerwache Nord"],
    ["Helvetica", "italic", "Industriestraße"],
    ["Courier New", "normal", "H-12 / B-7"],
    ["serif", "italic", "Alte Schule"],
  ];
  const texts = [];
  labels.forEach(([family, style, text], row) => {
    for (let column = 0; column < 4; column++) {
      const size = 8 + column;
      texts.push(`<text x="${20 + column * 220}" y="${60 + row * 95}" font-family="${family}" font-style="${style}" font-size="${size}" fill="#111">${text}</text>`);
    }
  });
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}"><rect width="${width}" height="${height}" fill="#fbfaf5"/>${houses.join("")}${lines.join("")}${texts.join("")}</svg>`;
}

/**
 * How far two screenshots of the same size differ where it shows: their grey values (0–255)
 * averaged over blocks of 4 × 4 pixels, and the mean difference of the blocks. Lines drawn a
 * fraction of a pixel apart fall into the same blocks; dark dashes and gaps where a line should
 * run evenly do not.
 */
export async function difference(page, first, second, block = 4) {
  return page.evaluate(async ([first, second, block]) => {
    const pixels = async (png) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data, height: bitmap.height };
    };
    const [a, b] = await Promise.all([pixels(first), pixels(second)]);
    const blockGrey = ({ data, width }, left, top) => {
      let sum = 0;
      for (let y = top; y < top + block; y++)
        for (let x = left; x < left + block; x++) {
          const at = (y * width + x) * 4;
          sum += 0.3 * data[at] + 0.59 * data[at + 1] + 0.11 * data[at + 2];
        }
      return sum / (block * block);
    };
    let total = 0;
    let count = 0;
    for (let top = 0; top + block <= Math.min(a.height, b.height); top += block)
      for (let left = 0; left + block <= Math.min(a.width, b.width); left += block) {
        total += Math.abs(blockGrey(a, left, top) - blockGrey(b, left, top));
        count++;
      }
    return total / count;
  }, [first.toString("base64"), second.toString("base64"), block]);
}

/** Inserts a map from the start screen and closes the settings it opens; waits until it is drawn. */
export async function insertMap(page, name, mimeType, buffer) {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.getByRole("button", { name: "Karte einfügen" }).click()]);
  await chooser.setFiles({ name, mimeType, buffer });
  await page.locator(".map-settings-modal").waitFor();
  await page.locator(".modal-backdrop").click({ position: { x: 5, y: 5 } });
  await page.waitForFunction(() => document.querySelector(".imported-map-image")?.complete && document.querySelector(".imported-map-image").naturalWidth > 0);
}

/**
 * The map as drawn on screen once the zoom's transition has ended: where the picture's pixels
 * lie (fitted in its box), the part of it inside the map's view, and the copy shown, if any.
 */
export async function drawnMap(page) {
  await page.waitForFunction(() => document.getAnimations().length === 0);
  return page.evaluate(() => {
    const img = document.querySelector(".imported-map-image");
    const copy = document.querySelector(".imported-map-copy");
    const box = img.getBoundingClientRect();
    const aspect = img.naturalWidth / img.naturalHeight;
    let { width, height } = box;
    if (width / height > aspect) width = height * aspect;
    else height = width / aspect;
    const drawn = { x: box.left + (box.width - width) / 2, y: box.top + (box.height - height) / 2, width, height };
    const view = document.querySelector(".map-viewport").getBoundingClientRect();
    const left = Math.ceil(Math.max(drawn.x, view.left)) + 1;
    const top = Math.ceil(Math.max(drawn.y, view.top)) + 1;
    const clip = { x: left, y: top, width: Math.floor(Math.min(drawn.x + width, view.right)) - left - 1, height: Math.floor(Math.min(drawn.y + height, view.bottom)) - top - 1 };
    return {
      drawn,
      clip,
      src: img.getAttribute("src"),
      natural: { width: img.naturalWidth, height: img.naturalHeight },
      covered: getComputedStyle(img).opacity === "0",
      copy: copy && !copy.hidden ? { width: copy.width, height: copy.height } : null,
      copyPixels: copy ? copy.width * copy.height : 0,
    };
  });
}

/**
 * A page beside the program's that draws the same file as a bare image, the engine's own way,
 * where the program draws it. It has a window of its own: a second page in the program's would
 * hide the program's, whose frames would then wait.
 */
export async function engineDrawing(browser, viewport, bytes, mimeType) {
  const page = await (await browser.newContext({ viewport })).newPage();
  await page.setContent(`<body style="margin:0;background:#fff"><img id="own" style="position:absolute" src="data:${mimeType};base64,${bytes.toString("base64")}"></body>`);
  await page.locator("#own").evaluate((img) => img.decode());
  return {
    page,
    async screenshot({ drawn, clip }, path) {
      await page.locator("#own").evaluate((img, drawn) => Object.assign(img.style, { left: `${drawn.x}px`, top: `${drawn.y}px`, width: `${drawn.width}px`, height: `${drawn.height}px` }), drawn);
      return page.screenshot({ clip, path });
    },
    close: () => page.context().close(),
  };
}

/** The map's pixels alone: the metric grid drawn over it is hidden. */
export const withoutGrid = (page) => page.addStyleTag({ content: ".metric-grid { visibility: hidden; }" });
