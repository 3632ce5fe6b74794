import { readdirSync, readFileSync } from "node:fs";
import { inflateSync } from "node:zlib";
import { beforeAll, describe, expect, test, vi } from "vitest";
import { meteredRendererBytes, partRendererMaxPages, rendererMaxPages, rendererMemoryImport, rendererStartPages } from "../../../config/meteredRenderer.mjs";
import { colourPng, flippedPng } from "../../../tests/e2e/pictures.mjs";
import { gisExport, glyphLabels, heavyTable, ordinarySvg, tacticalSign } from "../../../tests/e2e/svg-pictures.mjs";
import type { MeteredRenderer } from "./meteredRenderer";
import { pngIsWhole, pngSize } from "./png";
import { rasterBox } from "./rasterBox";
import { drawPart, drawRaster, rasterZoom } from "./rasterDrawing";
import { rasterFile, straightAlpha } from "./rasterFile";
import { layOver } from "./rasterLayers";
import { maxParts } from "./svgParts";
import type { RasterBox } from "./svgRasterMessages";

let fonts: Uint8Array[];
let renderer: MeteredRenderer;

const rendererBytes = meteredRendererBytes();
const compiled = WebAssembly.compile(rendererBytes);

/** A renderer of its own, from the one compiled module: one that stopped itself inside is past use, as in the worker. */
async function freshRenderer(maximum = rendererMaxPages): Promise<MeteredRenderer> {
  vi.resetModules();
  const { startMeteredRenderer } = await import("./meteredRenderer");
  return startMeteredRenderer(await compiled, { ...rendererMemoryImport, initial: rendererStartPages(rendererBytes), maximum });
}

// The build meters the renderer once and keeps it; a fresh clone's first run meters it here.
beforeAll(async () => {
  renderer = await freshRenderer();
  const shipped = "/usr/share/fonts/truetype/liberation2/";
  fonts = readdirSync(shipped).map((name) => new Uint8Array(readFileSync(shipped + name)));
}, 120_000);

const big: RasterBox = { width: 800, height: 800, maxPixels: 1_000_000 };
async function draw(svg: string, box = big) {
  const reply = await drawRaster({ id: 1, svg: new TextEncoder().encode(svg).buffer as ArrayBuffer, box }, { fonts, renderer });
  if (reply.kind !== "drawn") return { kind: reply.kind };
  const png = new Uint8Array(reply.png);
  return { kind: reply.kind, png, size: pngSize(png), whole: await pngIsWhole(png), aspect: reply.aspect };
}
const svg = (body: string, size = 'width="200" height="100"') => `<svg xmlns="http://www.w3.org/2000/svg" ${size}>${body}</svg>`;

/** The RGBA pixels of a PNG the program wrote: stored deflate, filter 0 on every row. */
function pixelsOf(png: Uint8Array) {
  const { width } = pngSize(png)!;
  const idat = Buffer.from(png).indexOf("IDAT");
  const rows = inflateSync(Buffer.from(png.subarray(idat + 4, png.length - 16)));
  return { width, at: (x: number, y: number) => [...rows.subarray(y * (width * 4 + 1) + 1 + x * 4, y * (width * 4 + 1) + 5 + x * 4)] };
}

describe("the raster", () => {
  test("is a whole PNG as large as the box asks, with the picture's proportions", async () => {
    const drawn = await draw(svg('<rect width="200" height="100" fill="#c33"/>'), { width: 400, height: 400, maxPixels: 1_000_000 });
    expect(drawn).toMatchObject({ kind: "drawn", size: { width: 400, height: 200 }, whole: true, aspect: 2 });
    expect(pixelsOf(drawn.png!).at(10, 10)).toEqual([0xcc, 0x33, 0x33, 255]);
  });

  test("never has more pixels than the box allows, however large the picture says it is", async () => {
    const drawn = await draw(svg('<rect width="10" height="10"/>', 'width="1000000" height="1000000"'), { width: 1e9, height: 1e9, maxPixels: 250_000 });
    expect(drawn.size).toEqual({ width: 500, height: 500 });
  });

  test("keeps a pixel across a picture far longer than wide, or refuses it where that breaks the bound", async () => {
    const thin = svg('<rect width="100000" height="1"/>', 'width="100000" height="1"');
    expect((await draw(thin, { width: 800, height: 800, maxPixels: 1_000_000 })).size).toEqual({ width: 100000, height: 1 });
    expect((await draw(thin, { width: 160, height: 160, maxPixels: 25_600 })).kind).toBe("unreadable");
  });

  test("holds half-covered pixels with their own colour, not the renderer's premultiplied one", async () => {
    const drawn = await draw(svg('<rect width="200" height="100" fill="#3366cc" fill-opacity="0.5"/>'));
    const [r, g, b, a] = pixelsOf(drawn.png!).at(5, 5);
    expect(a).toBeCloseTo(128, -1);
    expect([r, g, b].map((c) => Math.abs(c - [0x33, 0x66, 0xcc][[r, g, b].indexOf(c)]) <= 2)).toEqual([true, true, true]);
  });

  test("draws text in the shipped family that stands for the one the picture names, upright or italic", async () => {
    // The ink of a word tells the faces apart: Serif, Sans and Mono, upright and italic, differ in it.
    const ink = async (text: string) => {
      const drawn = await draw(svg(text, 'width="400" height="100"'), { width: 400, height: 100, maxPixels: 40_000 });
      const { at } = pixelsOf(drawn.png!);
      let count = 0;
      for (let y = 0; y < 100; y++) for (let x = 0; x < 400; x++) count += at(x, y)[3];
      return count;
    };
    const word = (attributes: string) => ink(`<text x="5" y="60" font-size="40" ${attributes}>Feuerwache</text>`);
    const faces = {
      sans: await word('font-family="Liberation Sans"'),
      serif: await word('font-family="Liberation Serif"'),
      mono: await word('font-family="Liberation Mono"'),
      serifItalic: await word('font-family="Liberation Serif" font-style="italic"'),
      sansBold: await word('font-family="Liberation Sans" font-weight="bold"'),
    };
    expect(new Set(Object.values(faces)).size).toBe(5);
    const cases: [string, number][] = [
      ['font-family="Arial"', faces.sans],
      ['font-family="Helvetica, Arial, sans-serif"', faces.sans],
      ['font-family="\'Arial-BoldMT\'" font-weight="bold"', faces.sansBold],
      ['font-family="Frutiger, sans-serif"', faces.sans],
      ['font-family="Times New Roman"', faces.serif],
      ['font-family="Georgia" font-style="italic"', faces.serifItalic],
      ['font-family="serif"', faces.serif],
      ['font-family="Courier New, monospace"', faces.mono],
      ['style="font: italic 40px Georgia"', faces.serifItalic],
      ["", faces.serif],
    ];
    for (const [attributes, expected] of cases) expect([attributes, await word(attributes)]).toEqual([attributes, expected]);
    // A style sheet's families are the shipped ones too.
    expect(await ink('<style>text{font-family:Calibri,sans-serif;font-size:40px}</style><text x="5" y="60">Feuerwache</text>')).toBe(faces.sans);
    // Sixteen drawings with every shipped face: slow beside the whole suite on a busy machine.
  }, 30_000);

  test("an ordinary picture of drawing programs draws", async () => {
    expect((await draw(await ordinarySvg())).kind).toBe("drawn");
  });
});

describe("refused before it is drawn", () => {
  const image = (png: Buffer) => svg(`<image width="64" height="48" href="data:image/png;base64,${png.toString("base64")}"/>`);
  test.each([
    ["an embedded PNG whose image data is damaged", image(flippedPng(colourPng(64, 48), { mendCrc: true })), "unreadable"],
    ["a picture the rewriting refuses", "<svg><rect/></svg>", "unreadable"],
    ["a picture giving no size, drawn at the engines' 300 × 150", svg("", 'width="0" height="0" viewBox="0 0 0 0"'), "drawn"],
  ])("%s", async (_case, text, kind) => {
    expect((await draw(text)).kind).toBe(kind);
  });

  test("an embedded whole PNG is drawn", async () => {
    expect((await draw(image(colourPng(64, 48)))).kind).toBe("drawn");
  });
});

test("a PNG of premultiplied pixels larger than one stored block reads back whole, its colours no longer premultiplied", async () => {
  const width = 300;
  const height = 200;
  const pixels = new Uint8Array(width * height * 4).map((_, i) => (i % 4 === 3 ? 255 : i % 251));
  pixels.set([50, 0, 100, 200], 0);
  const png = new Uint8Array(await rasterFile(pixels, width, height));
  expect(await pngIsWhole(png)).toBe(true);
  expect(pixelsOf(png).at(299, 199)).toEqual([...pixels.subarray((199 * width + 299) * 4, (199 * width + 299) * 4 + 4)]);
  expect(pixelsOf(png).at(0, 0)).toEqual([64, 0, 128, 200]);
});

describe("within the pixel bound at every pixel ratio", () => {
  // A window of 1280 × 800: at ratio 1.25 and up the map's pixel bound is the one that binds.
  const sizes = [
    ["1000 × 700", 'width="1000" height="700"', 1000, 700],
    ["1234 × 567", 'width="1234" height="567"', 1234, 567],
    ["297 mm × 210 mm", 'width="297mm" height="210mm"', (297 * 96) / 25.4, (210 * 96) / 25.4],
    ["800 × 600", 'width="800" height="600"', 800, 600],
  ] as const;
  const ratios = [1, 1.25, 1.5, 2];
  test.each(sizes.flatMap(([name, size, width, height]) => ratios.map((ratio) => [name, ratio, size, width, height] as const)))("%s at ratio %s", async (_name, ratio, size, width, height) => {
    const box = rasterBox("map", { width: 1280, height: 800, ratio });
    const zoom = rasterZoom({ width, height }, box)!;
    const predicted = Math.ceil(Math.ceil(width) * zoom) * Math.ceil(Math.ceil(height) * zoom);
    expect(predicted).toBeLessThanOrEqual(box.maxPixels);
    // As large as the box or the bound allows, less a row and a column at most.
    const filled = width * height * Math.min(box.width / width, box.height / height) ** 2;
    expect(predicted).toBeGreaterThan(Math.min(box.maxPixels, filled) - 2 * Math.sqrt(box.maxPixels) * Math.max(width / height, height / width));
    if (ratio !== 2) return;
    const drawn = await draw(svg('<rect width="100%" height="100%" fill="#36c"/>', size), box);
    expect(drawn.kind).toBe("drawn");
    expect(drawn.size!.width * drawn.size!.height).toBeLessThanOrEqual(box.maxPixels);
  }, 60_000);
});

describe("the renderer's own bounds", () => {
  const mapBox = rasterBox("map", { width: 1280, height: 800, ratio: 2 });
  const signBox = rasterBox("sign", {});
  const drawFixture = (bytes: Buffer, box: RasterBox) => drawRaster({ id: 1, svg: new Uint8Array(bytes).buffer, box }, { fonts, renderer });

  test.each(heavyTable().map((fixture) => [fixture.name, fixture.bytes] as const))("%s is stopped inside the renderer, as the map", async (_name, bytes) => {
    renderer = await freshRenderer();
    await expect(drawFixture(bytes, mapBox)).rejects.toBeInstanceOf(WebAssembly.RuntimeError);
  }, 60_000);

  test("a construct that would take more memory than the renderer may have stops it at its maximum", async () => {
    renderer = await freshRenderer();
    const nested = heavyTable().find((fixture) => fixture.name === "deckkraft-verschachtelt.svg")!;
    await expect(drawFixture(nested.bytes, mapBox)).rejects.toBeInstanceOf(WebAssembly.RuntimeError);
    expect(renderer.work.memoryBytes()).toBeLessThanOrEqual(rendererMaxPages * 65536);
  }, 60_000);

  test.each([
    ["a tactical sign", tacticalSign, mapBox],
    ["1,000 labels of glyphs", glyphLabels(1000), mapBox],
    ["a tactical sign", tacticalSign, signBox],
  ])("%s is drawn within its count, again and again", async (_name, bytes, box) => {
    renderer = await freshRenderer();
    for (let time = 0; time < 3; time++) expect((await drawFixture(bytes, box)).kind).toBe("drawn");
  }, 60_000);
});

/** All the RGBA pixels of a PNG the program wrote, row after row. */
function straightPixels(png: Uint8Array) {
  const { width, height } = pngSize(png)!;
  const idat = Buffer.from(png).indexOf("IDAT");
  const rows = inflateSync(Buffer.from(png.subarray(idat + 4, png.length - 16)));
  const pixels = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) pixels.set(rows.subarray(y * (width * 4 + 1) + 1, (y + 1) * (width * 4 + 1)), y * width * 4);
  return { pixels };
}

let drawings = 100;

describe("a picture drawn in parts", () => {
  const box: RasterBox = { width: 1200, height: 1200, maxPixels: 1_500_000 };
  /** The whole drawing's pixels and the parts' laid over each other, both with their colours no longer premultiplied. */
  async function wholeAndParts(bytes: Uint8Array) {
    const id = ++drawings;
    const request = (cut?: number) => ({ id, svg: bytes.slice().buffer as ArrayBuffer, box, cut });
    const whole = await drawRaster(request(), { fonts, renderer });
    if (whole.kind !== "drawn") throw new Error(whole.kind);
    const cut = await drawRaster(request(maxParts(bytes.length)), { fonts, renderer });
    if (cut.kind !== "cut") throw new Error(cut.kind);
    const layers: Uint8Array[] = [];
    for (const part of cut.parts) {
      const reply = await drawPart(part, { fonts, renderer });
      if (reply.kind !== "layer") throw new Error(reply.kind);
      layers.push(new Uint8Array(reply.pixels));
    }
    return { whole: straightPixels(new Uint8Array(whole.png)), parts: straightAlpha(layOver(layers)), layers: layers.length };
  }
  /**
   * The largest and the mean difference of any channel, colours weighted by their alpha: a
   * faint pixel's colour, no longer premultiplied, magnifies its rounding many times.
   */
  function difference(a: { pixels: Uint8Array | Uint8ClampedArray }, b: Uint8Array | Uint8ClampedArray) {
    let most = 0;
    let sum = 0;
    for (let at = 0; at < b.length; at++) {
      const channel = at % 4;
      const [alphaA, alphaB] = channel === 3 ? [255, 255] : [a.pixels[at - channel + 3], b[at - channel + 3]];
      const step = Math.abs((a.pixels[at] * alphaA - b[at] * alphaB) / 255);
      most = Math.max(most, step);
      sum += step;
    }
    return { most, mean: sum / b.length };
  }

  test.each([
    ["a GIS export", () => gisExport(1)],
    [
      "references across parts, half-covering shapes laid over each other and a gradient",
      () => {
        const shapes = (count: number, colour: string) =>
          Array.from({ length: count }, (_, i) => `<rect x="${(i * 37) % 180}" y="${(i * 53) % 90}" width="30" height="20" fill="${colour}" fill-opacity="0.4"/>`).join("");
        const defs = '<defs><linearGradient id="shade"><stop offset="0" stop-color="#c00"/><stop offset="1" stop-color="#00c" stop-opacity="0.3"/></linearGradient></defs>';
        const body = `${defs}<g id="first"><path id="mark" d="M10 10 h40 v30 z" fill="url(#shade)"/>${shapes(3000, "#3a6")}</g><g>${shapes(3000, "#a36")}<use xlink:href="#mark" x="120" y="50"/></g>`;
        return Buffer.from(`<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="200" height="100">${body}${"<!-- padding -->".repeat(30_000)}</svg>`);
      },
    ],
  ])("lays its parts over each other as the whole drawing: %s", async (_name, file) => {
    const { whole, parts, layers } = await wholeAndParts(new Uint8Array(file()));
    expect(layers).toBeGreaterThan(1);
    const { most, mean } = difference(whole, parts);
    // Only rounding may differ: the renderer's own, to 8 bits at each shape, now also at each
    // part laid over the one below (here at most 6 levels at a few edge pixels, under 0.5 on average).
    expect(most).toBeLessThanOrEqual(8);
    expect(mean).toBeLessThan(0.6);
  }, 120_000);

  test("the warm-up draws its picture within its count, and gives way at once to a drawing asked for", async () => {
    const { warmUp } = await import("./rendererWarmUp");
    renderer = await freshRenderer();
    let asked = 0;
    await warmUp({ fonts, renderer }, () => (asked++, true));
    expect(asked).toBe(3);
    expect(renderer.work.left()).toBeGreaterThan(0);
    const before = renderer.work.left();
    await warmUp({ fonts, renderer }, () => false);
    expect(renderer.work.left()).toBe(before);
  }, 60_000);

  test("a part's renderer, from the same compiled module, stops at its lower maximum while the whole renderer draws on", async () => {
    const part = await freshRenderer(partRendererMaxPages);
    const whole = await freshRenderer();
    const nested = heavyTable().find((fixture) => fixture.name === "deckkraft-verschachtelt.svg")!;
    const draw = (bytes: Buffer, drawer: MeteredRenderer) => drawRaster({ id: 1, svg: new Uint8Array(bytes).buffer, box }, { fonts, renderer: drawer });
    await expect(draw(nested.bytes, part)).rejects.toBeInstanceOf(WebAssembly.RuntimeError);
    expect(part.work.memoryBytes()).toBeLessThanOrEqual(partRendererMaxPages * 65536);
    expect((await draw(tacticalSign, whole)).kind).toBe("drawn");
  }, 60_000);
});
