import { describe, expect, test } from "vitest";
import { gisExport } from "../../../tests/e2e/svg-pictures.mjs";
import { maxPicturePixels } from "./pictureBounds";
import { maxParts } from "./svgParts";
import { rewriteSvg } from "./svgRewrite";

const open = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="400" height="300"';
/** `count` small features, each a path with an id of its own. */
const features = (prefix: string, count: number) =>
  Array.from({ length: count }, (_, i) => `<path id="${prefix}${i}" d="M${i % 400} ${i % 300} l10 10 l-5 3 z" fill="#8a6"/>`).join("");
const layer = (name: string, attributes = "") => `<g id="${name}"${attributes}>${features(name, 300)}</g>`;

/** Each part's drawn ids (those outside any `defs`), and the ids it only keeps for references. */
function partsOf(svg: string, parts = 4) {
  const rewritten = rewriteSvg(new TextEncoder().encode(svg), maxPicturePixels, parts);
  if (rewritten.kind !== "drawable") throw new Error(rewritten.kind);
  return (rewritten.parts ?? []).map((text) => {
    const document = new DOMParser().parseFromString(text, "image/svg+xml");
    const ids = [...document.querySelectorAll("[id]")];
    return {
      drawn: ids.filter((element) => !element.closest("defs")).map((element) => element.id),
      hidden: ids.filter((element) => element.closest("defs")).map((element) => element.id),
      text,
    };
  });
}

describe("a picture cut into parts", () => {
  test("layers of features split into contiguous runs that together draw each feature once, in order", () => {
    const parts = partsOf(`${open}><rect id="ground" width="400" height="300" fill="#eee"/>${["a", "b", "c", "d"].map((name) => layer(name)).join("")}</svg>`);
    expect(parts.length).toBe(4);
    const drawnPaths = parts.flatMap((part) => part.drawn.filter((id) => /^[a-d]\d/.test(id)));
    const all = ["a", "b", "c", "d"].flatMap((name) => Array.from({ length: 300 }, (_, i) => `${name}${i}`));
    expect(drawnPaths).toEqual(all);
    // Nothing refers to the features, so another part leaves them out rather than hiding them.
    expect(parts.every((part) => part.hidden.length === 0)).toBe(true);
  });

  test.each([
    ["opacity", ' opacity="0.5"'],
    ["clip path", ' clip-path="url(#c)"'],
    ["filter", ' filter="url(#f)"'],
    ["mask in its style", ' style="mask:url(#m)"'],
  ])("a group with its own %s is drawn whole within one part", (_name, attributes) => {
    const defs = '<defs><clipPath id="c"><rect width="200" height="200"/></clipPath><filter id="f"><feGaussianBlur stdDeviation="2"/></filter><mask id="m"><rect width="400" height="300" fill="#fff"/></mask></defs>';
    const parts = partsOf(`${open}>${defs}${layer("a")}${layer("b", attributes)}${layer("c")}</svg>`);
    const holding = parts.filter((part) => part.drawn.some((id) => id.startsWith("b")));
    expect(holding.length).toBe(1);
    expect(holding[0].drawn.filter((id) => /^b\d/.test(id)).length).toBe(300);
  });

  test("a reference into another part still finds its target, hidden where it is not drawn", () => {
    const parts = partsOf(`${open}>${layer("a")}<path id="shared" d="M0 0 h50 v50 z"/>${layer("b")}${layer("c")}<use id="copy" xlink:href="#shared" x="100"/><rect fill="url(#shade)" width="5" height="5"/><g>${features("d", 300)}<linearGradient id="shade"><stop offset="0" stop-color="red"/></linearGradient></g></svg>`);
    expect(parts.length).toBeGreaterThan(1);
    const withCopy = parts.find((part) => part.drawn.includes("copy"));
    const withShared = parts.find((part) => part.drawn.includes("shared"));
    expect(withCopy).not.toBe(withShared);
    expect(withCopy?.hidden).toContain("shared");
    // A gradient inside a layer stays in every part, where it stood.
    expect(parts.every((part) => part.text.includes('id="shade"'))).toBe(true);
    // Every part draws "shared" once at most, and all together exactly once.
    expect(parts.flatMap((part) => part.drawn).filter((id) => id === "shared").length).toBe(1);
  });

  test.each([
    ["the root has a filter", `${open} filter="url(#f)"><defs><filter id="f"><feGaussianBlur stdDeviation="1"/></filter></defs>`],
    ["the root has opacity", `${open} opacity="0.8">`],
    ["an element blends with what is below", `${open}><circle r="5" style="mix-blend-mode:multiply"/>`],
    ["a filter reads what is below", `${open}><defs><filter id="f"><feBlend in="SourceGraphic" in2="BackgroundImage"/></filter></defs>`],
    ["a style sheet selects by structure", `${open}><style>g > path { fill: red }</style>`],
    ["a style sheet gives opacity", `${open}><style>.feature { opacity: 0.5 }</style>`],
  ])("not cut where %s", (_name, start) => {
    expect(partsOf(`${start}${layer("a")}${layer("b")}${layer("c")}${layer("d")}</svg>`)).toEqual([]);
  });

  test("a style sheet of plain selectors does not stop the cut", () => {
    expect(partsOf(`${open}><style>.feature, path#a1, text { fill: #123 } rect.b{stroke:red}</style>${layer("a")}${layer("b")}</svg>`).length).toBe(4);
  });

  test("how many parts follows the file's size alone", () => {
    expect([100_000, 500_000, 600_000, 900_000, 1_000_000, 15_000_000].map(maxParts)).toEqual([1, 1, 3, 4, 4, 4]);
  });

  test("a GIS export is cut into its layers, and the same way every time", () => {
    const map = gisExport(1);
    const cut = () => rewriteSvg(new Uint8Array(map), maxPicturePixels, maxParts(map.length));
    const first = cut();
    if (first.kind !== "drawable") throw new Error(first.kind);
    expect(first.parts?.length).toBe(maxParts(map.length));
    expect(cut()).toEqual(first);
    // About equal shares: no part more than twice another.
    const sizes = (first.parts ?? []).map((part) => part.length);
    expect(Math.max(...sizes)).toBeLessThan(2 * Math.min(...sizes));
  });
});
