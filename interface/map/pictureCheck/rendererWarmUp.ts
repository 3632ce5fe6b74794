import { drawingWork, readingWork } from "./drawingWork";
import type { RendererSetup } from "./rasterDrawing";
import { rendererFamilies, shippedFamilies } from "./shippedFamilies";

// The engines compile a renderer's function on its first call and optimise it only once it has
// run a while; a drawing that is the first of its kind runs several times slower than later
// ones. After its first drawing, an idle worker draws a small picture of what maps hold (filled
// and stroked shapes in groups, clipped layers, rotated labels in the shipped families), so
// that the compiled renderer, shared by every worker, is ready for the next map.

/** A small map of filled, stroked, clipped and labelled features. */
export function warmUpPicture(): string {
  const features = Array.from({ length: 120 }, (_, i) => {
    const [x, y] = [(i % 30) * 13, Math.floor(i / 30) * 10];
    const label = i % 6 === 0 ? `<text x="${x}" y="${y}" transform="rotate(${(i % 60) - 30} ${x} ${y})" font-family="${i % 12 ? shippedFamilies.sans : shippedFamilies.serif}" font-size="7"${i % 18 ? "" : ' font-style="italic" font-weight="bold"'}>Objekt ${i}</text>` : "";
    return `<g id="f${i}" class="feature"><path fill="#d9c3b0" stroke="#7a5d48" stroke-width="0.8" stroke-linecap="round" d="M${x},${y} L${x + 9.5},${y + 3.25} C${x + 6},${y + 8} ${x + 3},${y + 9} ${x + 1},${y + 7} Z"/>${label}</g>`;
  });
  const clip = '<clipPath id="c"><rect x="5" y="5" width="380" height="90"/></clipPath>';
  return `<svg xmlns="http://www.w3.org/2000/svg" width="400" height="100" viewBox="0 0 400 100"><defs>${clip}</defs><rect width="400" height="100" fill="#fbfaf5"/><g clip-path="url(#c)">${features.join("")}</g><g opacity="0.8"><rect x="300" y="60" width="90" height="35" fill="#fff" stroke="#333"/><text x="310" y="80" font-family="${shippedFamilies.mono}" font-size="9">Legende</text></g></svg>`;
}

const drawings = 3;

/**
 * Draws the warm-up picture a few times, one drawing per turn of the worker's loop, for as long
 * as `idle` says nothing else is to be drawn.
 */
export async function warmUp({ renderer: { Resvg, work }, fonts }: RendererSetup, idle: () => boolean): Promise<void> {
  const picture = warmUpPicture();
  for (let drawing = 0; drawing < drawings; drawing++) {
    await new Promise((resolve) => setTimeout(resolve, 0));
    if (!idle()) return;
    work.set(readingWork(picture.length) + drawingWork(picture.length, 800 * 200));
    const tree = new Resvg(picture, { fitTo: { mode: "zoom", value: 2 }, font: { fontBuffers: fonts, ...rendererFamilies } });
    const image = tree.render();
    void image.pixels;
    image.free();
    tree.free();
  }
}
