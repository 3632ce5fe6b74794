import { beforeAll, describe, expect, test } from "vitest";
import { plainPng } from "../../../tests/e2e/pictures.mjs";
import { attackTable, glyphLabels, layeredUses, nestedEntities, ordinarySvg, repeatedSymbol, styledGroups, svgTable } from "../../../tests/e2e/svg-pictures.mjs";
import { rewriteSvg } from "./svgRewrite";

const bound = 40_000_000;
const rewrite = (text: string) => rewriteSvg(new TextEncoder().encode(text), bound);
const verdictOf = (text: string) => rewrite(text).kind;
const rewritten = (text: string) => {
  const result = rewrite(text);
  if (result.kind !== "drawable") throw new Error(`refused: ${result.kind}`);
  return result;
};
const svg = (body: string, head = "", size = "") => `${head}<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"${size}>${body}</svg>`;
const doctype = (declarations: string) => `<?xml version="1.0"?><!DOCTYPE svg [${declarations}]>`;
const pngUrl = (png: Buffer) => `data:image/png;base64,${png.toString("base64")}`;
const uses = (count: number, target = "#s") => Array.from({ length: count }, () => `<use href="${target}"/>`).join("");

let table: Awaited<ReturnType<typeof svgTable>>;
let attacks: Awaited<ReturnType<typeof attackTable>>;
let halfBound: string;
let huge: string;
beforeAll(async () => {
  [table, attacks] = await Promise.all([svgTable(), attackTable()]);
  halfBound = pngUrl(await plainPng(5000, 4100, { depth: 1 }));
  huge = pngUrl(await plainPng(20000, 20000, { depth: 1 }));
}, 60_000);

describe("the files every way in must refuse or take", () => {
  test("each refused fixture of the text rules is refused, for its pixels where it embeds too many", () => {
    for (const fixture of table.refused) expect([fixture.name, verdictOf(fixture.bytes.toString())]).toEqual([fixture.name, fixture.large ? "tooLarge" : "unreadable"]);
  });

  test("each taken fixture is written anew", () => {
    for (const fixture of table.taken) expect([fixture.name, verdictOf(fixture.bytes.toString())]).toEqual([fixture.name, "drawable"]);
  });

  test("each attack is refused, or written without what made it one: no HTML, animation, style sheet from elsewhere or huge picture", () => {
    for (const fixture of attacks) {
      const result = rewrite(fixture.bytes.toString());
      expect([fixture.name, result.kind]).toEqual([fixture.name, fixture.rewritten]);
      if (result.kind !== "drawable") continue;
      expect([fixture.name, result.svg.length < 20_000]).toEqual([fixture.name, true]);
      expect(result.svg).not.toMatch(/foreignObject|<set|<animate|@import|xml-stylesheet|image-set|srcset|%6c/i);
    }
  });
});

describe("what is written", () => {
  test("an ordinary picture keeps its styles, gradients, clips, masks, symbols, text, photo and filter", async () => {
    const { svg: text, size } = rewritten(await ordinarySvg());
    expect(size).toEqual({ width: 600, height: 400 });
    for (const kept of ["<style", ".wasser { fill: url(#blau); }", "<linearGradient", "<clipPath", 'mask="url(#halb)"', "<symbol", 'xlink:href="#baum"', "Hauptstraße", "data:image/png;base64,", "<feGaussianBlur", "stroke:#f5c242"]) expect(text).toContain(kept);
  });

  test.each([
    ["a script and an event handler", svg('<script>alert(1)</script><rect onload="alert(1)" width="5"/>'), ["<script", "onload"]],
    ["an element of another namespace", svg('<x:b xmlns:x="urn:x"><rect/></x:b><rect width="1"/>'), ["x:b", "urn:x"]],
    ["a link's address, drawn as a group", svg('<a href="https://example.org"><rect width="1"/></a>'), ["https:", "<a"]],
    ["a reference outside the picture", svg('<rect fill="url(https://example.org/#p)" style="filter:url(#fehlt)" width="1"/>'), ["https:", "#fehlt"]],
    ["a picture fetched from an address", svg('<image href="https://example.org/karte.png"/>'), ["<image", "https:"]],
    ["a use of a document in a data URL", svg('<use href="data:image/svg+xml,%3Csvg/%3E#r"/>'), ["<use", "data:"]],
  ])("leaves out %s", (_case, text, absent) => {
    const written = rewritten(text).svg;
    for (const left of absent) expect(written).not.toContain(left);
  });

  test("text and values are written escaped, so that markup in them stays text", () => {
    const written = rewritten(svg('<text>&lt;script&gt;&amp;</text><rect id="a&quot;b" width="1"/>')).svg;
    expect(written).toContain("<text>&lt;script&gt;&amp;</text>");
    expect(written).toContain('id="a&quot;b"');
  });

  test.each([
    ["width and height in millimetres", ' width="210mm" height="297mm"', { width: 793.7, height: 1122.5 }],
    ["a view box alone", ' viewBox="0 0 800 500"', { width: 800, height: 500 }],
    ["a width and a view box", ' width="400" viewBox="0 0 800 500"', { width: 400, height: 250 }],
    ["percentages and no view box", ' width="100%" height="100%"', { width: 300, height: 150 }],
  ])("its size from %s", (_case, size, expected) => {
    const found = rewritten(svg("", "", size)).size;
    expect(found.width).toBeCloseTo(expected.width, 0);
    expect(found.height).toBeCloseTo(expected.height, 0);
  });
});

describe("refused before anything is drawn", () => {
  const kilo = "x".repeat(1000);
  test.each([
    ["entities expanding to 0.9 MB", doctype(`<!ENTITY k "${kilo}">`) + svg(`<text>${"&k;".repeat(900)}</text>`), "drawable"],
    ["entities expanding to 1.1 MB", doctype(`<!ENTITY k "${kilo}">`) + svg(`<text>${"&k;".repeat(1100)}</text>`), "unreadable"],
    ["entities nested five deep, 30,000 characters", nestedEntities(5), "drawable"],
    ["entities nested seven deep", nestedEntities(7), "unreadable"],
    ["an external entity", doctype('<!ENTITY fremd PUBLIC "-//X//Y" "http://example.org/x">') + svg(""), "unreadable"],
    ["an attribute default", doctype('<!ATTLIST rect style CDATA "fill:red">') + svg("<rect/>"), "unreadable"],
    ["a root that is no SVG", '<html xmlns="http://www.w3.org/1999/xhtml"/>', "unreadable"],
    ["an SVG root without its namespace", "<svg><rect/></svg>", "unreadable"],
    ["tags that do not match", svg("<g><rect></g></rect>"), "unreadable"],
    ["an undeclared prefix", svg("<q:rect/>"), "unreadable"],
    ["text after the root", `${svg("")}x`, "unreadable"],
    ["elements nested 300 deep", svg("<g>".repeat(300) + "</g>".repeat(300)), "unreadable"],
    ["elements nested 200 deep", svg("<g>".repeat(200) + "</g>".repeat(200)), "drawable"],
    ["bytes that are no UTF-8", "\u00ff", "unreadable"],
  ])("%s", (_case, text, verdict) => {
    const bytes = _case.startsWith("bytes") ? new Uint8Array([0xff, 0xfe, 0x3c]) : new TextEncoder().encode(text);
    expect(rewriteSvg(bytes, bound).kind).toBe(verdict);
  });

  const shapes = (count: number) => Array.from({ length: count }, (_, i) => `<rect x="${i % 1000}" width="1" height="1"/>`).join("");
  test.each([
    // Each use written out draws two elements and brings 17 bytes, so it pays for itself.
    ["a shape used 100,000 times", svg(`<defs><rect id="s"/></defs>${uses(100_000)}`), "drawable"],
    ["a group of 200 shapes used by 2,000 uses", svg(`<defs><g id="s">${shapes(200)}</g></defs>${uses(2000)}`), "unreadable"],
    ["60,000 shapes of the file's own", svg(shapes(60_000)), "drawable"],
    ["a legend of 1,000 symbols of three shapes", repeatedSymbol(1000), "drawable"],
    ["a map of 1,000 labels written as glyphs", glyphLabels(1000).toString(), "drawable"],
    ["a map of 100,000 features, each a styled group", styledGroups(100_000).toString(), "drawable"],
    ["three layers of ten", layeredUses(3), "drawable"],
    ["four layers of ten", layeredUses(4), "unreadable"],
    ["a use of its own group", svg('<g id="g"><use xlink:href="#g"/></g>'), "unreadable"],
    ["two uses of each other", svg('<use id="a" href="#b"/><use id="b" href="#a"/>'), "unreadable"],
    ["a use of an id no element has", svg('<use href="#fehlt"/>'), "drawable"],
    ["a reference an entity hides", doctype('<!ENTITY ziel "#l6">') + layeredUses(6).replace(/<use href="#l6"\/><\/svg>$/, '<use href="&ziel;"/></svg>'), "unreadable"],
    ["a marker of 20 shapes on a path of 100 vertices", svg(`<marker id="m">${shapes(20)}</marker><path marker-mid="url(#m)" d="M${"1 2 ".repeat(100)}"/>`), "drawable"],
    ["a marker of 200 shapes on 2,000 vertices", svg(`<marker id="m">${shapes(200)}</marker><path marker-mid="url(#m)" d="M${"1 2 ".repeat(2000)}"/>`), "unreadable"],
    ["markers a group passes to its shapes", svg(`<marker id="m">${shapes(200)}</marker><g style="marker: url(#m)"><polyline points="${"1,2 ".repeat(2000)}"/></g>`), "unreadable"],
    ["markers a style sheet may give", svg(`<style>path { marker-mid: url(#m) }</style><marker id="m">${shapes(200)}</marker><path d="M${"1 2 ".repeat(2000)}"/>`), "unreadable"],
    ["long paths where no marker applies", svg(`<marker id="m">${shapes(20)}</marker><path d="M${"1 2 ".repeat(20000)}"/>`), "drawable"],
  ])("%s", (_case, text, verdict) => {
    expect(verdictOf(text)).toBe(verdict);
  }, 60_000);
});

describe("embedded pictures", () => {
  const image = (url: string, attribute = "href") => `<image ${attribute}="${url}"/>`;
  test.each([
    ["two rasters each under the bound, together over it", () => svg(image(halfBound) + image(halfBound)), "tooLarge"],
    ["one of them", () => svg(image(halfBound)), "drawable"],
    ["one hidden behind an entity", () => doctype(`<!ENTITY bild "${huge}">`) + svg('<image href="&bild;"/>'), "tooLarge"],
    ["one whose base64 a character reference breaks", () => svg(image(huge.replace("base64,iVBOR", "base64,iV&#x0A;BOR"))), "tooLarge"],
    ["one under xlink:href alone", () => svg(image(huge, "xlink:href")), "tooLarge"],
    ["a PNG that is no picture", () => svg(image("data:image/png;base64,aGFsbG8=")), "unreadable"],
    ["a page, which is left out", () => svg(image("data:text/html,<b>x</b>")), "drawable"],
    ["an SVG, which is left out", () => svg(image(`data:image/svg+xml;base64,${Buffer.from(layeredUses(9)).toString("base64")}`)), "drawable"],
  ])("%s", (_case, text, verdict) => {
    expect(verdictOf(text())).toBe(verdict);
  });

  test("a kept picture is written anew as base64 of the type its bytes show", () => {
    const png = halfBound.replace("data:image/png", "data:image/jpeg");
    expect(rewritten(svg(image(png))).svg).toContain(`xlink:href="${halfBound}"`);
  });
});
