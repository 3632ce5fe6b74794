import { beforeAll, describe, expect, test } from "vitest";
import { plainPng } from "../../../tests/e2e/pictures.mjs";
import { layeredUses, nestedEntities, repeatedSymbol, svgTable } from "../../../tests/e2e/svg-pictures.mjs";
import { judgeSvgText, maxDrawnByReference } from "./svgDrawing";

const bound = 40_000_000;
const verdictOf = (text: string) => judgeSvgText(text, bound).kind;
const svg = (body: string, head = "") => `${head}<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">${body}</svg>`;
const doctype = (declarations: string) => `<?xml version="1.0"?><!DOCTYPE svg [${declarations}]>`;
const pngUrl = (png: Buffer) => `data:image/png;base64,${png.toString("base64")}`;
const uses = (count: number, target = "#s") => Array.from({ length: count }, () => `<use href="${target}"/>`).join("");
const svgUrl = (text: string) => `data:image/svg+xml;base64,${Buffer.from(text).toString("base64")}`;

let table: Awaited<ReturnType<typeof svgTable>>;
let halfBound: string;
let huge: string;
beforeAll(async () => {
  table = await svgTable();
  halfBound = pngUrl(await plainPng(5000, 4100, { depth: 1 }));
  huge = pngUrl(await plainPng(20000, 20000, { depth: 1 }));
}, 60_000);

describe("the files every way in must refuse or take", () => {
  test("each refused fixture is refused, for its pixels where it embeds too many", () => {
    for (const fixture of table.refused) expect([fixture.name, verdictOf(fixture.bytes.toString())]).toEqual([fixture.name, fixture.large ? "tooLarge" : "unreadable"]);
  });

  test("each taken fixture draws", () => {
    for (const fixture of table.taken) expect([fixture.name, verdictOf(fixture.bytes.toString())]).toEqual([fixture.name, "drawable"]);
  });
});

describe("entities", () => {
  const kilo = "x".repeat(1000);
  test.each([
    ["expanding to 0.9 MB", doctype(`<!ENTITY k "${kilo}">`) + svg(`<text>${"&k;".repeat(900)}</text>`), "drawable"],
    ["expanding to 1.1 MB", doctype(`<!ENTITY k "${kilo}">`) + svg(`<text>${"&k;".repeat(1100)}</text>`), "unreadable"],
    ["nested ten deep, never referred to", nestedEntities().replace("&lol9;", ""), "drawable"],
    ["nested five deep, 30,000 characters", nestedEntities(5), "drawable"],
    ["nested seven deep, 3 million characters", nestedEntities(7), "unreadable"],
    ["empty ones referred to four million times", doctype(`<!ENTITY e ""><!ENTITY d "${"&e;".repeat(2000)}">`) + svg(`<text>${"&d;".repeat(2000)}</text>`), "unreadable"],
    ["referring to each other in a circle", doctype('<!ENTITY a "&b;"><!ENTITY b "&a;">') + svg("<text>&a;</text>"), "unreadable"],
    ["referring to itself", doctype('<!ENTITY a "x&a;">') + svg("<text>&a;</text>"), "unreadable"],
    ["an external one", doctype('<!ENTITY fremd PUBLIC "-//X//Y" "http://example.org/x">') + svg(""), "unreadable"],
    ["a parameter entity", doctype('<!ENTITY % p "<!ENTITY a \'x\'>"> %p;') + svg(""), "unreadable"],
    ["an attribute default, put into every element it names", doctype('<!ATTLIST rect style CDATA "fill:red">') + svg("<rect/>"), "unreadable"],
    ["a declaration outside the document type", svg('<!ENTITY a "x">'), "unreadable"],
    ["an external document type, which no engine fetches", `<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">${svg("<rect/>")}`, "drawable"],
  ])("%s", (_case, text, verdict) => {
    expect(verdictOf(text)).toBe(verdict);
  });

  test("what an entity hides is judged as expanded: a reference, a picture, markup", () => {
    const cases = [
      doctype(`<!ENTITY ziel "#l6">`) + layeredUses(6).replace(/<use href="#l6"\/><\/svg>$/, '<use href="&ziel;"/></svg>'),
      doctype(`<!ENTITY bild "${huge}">`) + svg('<image href="&bild;"/>'),
      doctype(`<!ENTITY bild '<image href="${huge}"/>'>`) + svg("&bild;"),
      doctype(`<!ENTITY amp2 "&#38;bild;"><!ENTITY bild '<image href="${huge}"/>'>`) + svg("&amp2;"),
    ];
    expect(cases.map(verdictOf)).toEqual(["unreadable", "tooLarge", "tooLarge", "tooLarge"]);
  });
});

describe("elements drawn by reference", () => {
  const shapes = (count: number) => Array.from({ length: count }, (_, i) => `<rect x="${i % 1000}" width="1" height="1"/>`).join("");
  test.each([
    // Each use counts itself and what it draws.
    ["a shape used up to the bound", svg(`<defs><rect id="s"/></defs>${uses(maxDrawnByReference / 2)}`), "drawable"],
    ["one use more", svg(`<defs><rect id="s"/></defs>${uses(maxDrawnByReference / 2 + 1)}`), "unreadable"],
    ["a group of three shapes used up to the bound", svg(`<defs><g id="s">${shapes(3)}</g></defs>${uses(maxDrawnByReference / 5)}`), "drawable"],
    ["and once more", svg(`<defs><g id="s">${shapes(3)}</g></defs>${uses(maxDrawnByReference / 5 + 1)}`), "unreadable"],
    ["60,000 shapes of the file's own", svg(shapes(60_000)), "drawable"],
    ["a legend of 1,000 symbols of three shapes", repeatedSymbol(1000), "drawable"],
    ["three layers of ten", layeredUses(3), "drawable"],
    ["four layers of ten", layeredUses(4), "unreadable"],
    ["nine layers of ten", layeredUses(9), "unreadable"],
    ["a use of itself", svg('<use id="u" href="#u"/>'), "unreadable"],
    ["a use of its own group", svg('<g id="g"><use xlink:href="#g"/></g>'), "unreadable"],
    ["two uses of each other", svg('<use id="a" href="#b"/><use id="b" href="#a"/>'), "unreadable"],
    ["a filter image of an element drawing itself", svg('<filter id="f"><feImage href="#f"/></filter>'), "unreadable"],
    ["a use of a document in a data URL", svg(`<use href="${svgUrl(svg('<rect id="r"/>'))}#r"/>`), "unreadable"],
    ["a use of an id no element has", svg('<use href="#fehlt"/>'), "drawable"],
    ["layers in comments and text only", svg(`<!-- ${layeredUses(9)} --><text>&lt;use href="#a"/&gt;</text>`), "drawable"],
  ])("%s", (_case, text, verdict) => {
    expect(verdictOf(text)).toBe(verdict);
  });
});

describe("embedded pictures", () => {
  // Each use counts itself and the shape it draws.
  const thirdOfBound = svg(`<defs><rect id="s"/></defs>${uses(maxDrawnByReference / 6)}`);
  const image = (url: string, name = "image") => `<${name} href="${url}"/>`;
  /** The SVG text embedded `levels` times, each in an SVG of its own. */
  const embeddedIn = (levels: number, text: string): string => (levels === 0 ? text : embeddedIn(levels - 1, svg(image(svgUrl(text)))));
  test.each([
    ["two rasters each under the bound, together over it", () => svg(image(halfBound) + image(halfBound)), "tooLarge"],
    ["one of them", () => svg(image(halfBound)), "drawable"],
    ["one in an feImage, one in a style attribute", () => svg(`<filter id="f">${image(halfBound, "feImage")}</filter><rect style="fill: url('${halfBound}')"/>`), "tooLarge"],
    ["one in a style sheet, one in a presentation attribute", () => svg(`<style><![CDATA[rect { fill: url(${halfBound}); }]]></style><rect mask="url(&quot;${halfBound}&quot;)"/>`), "tooLarge"],
    ["an SVG three levels down embedding a raster", () => embeddedIn(3, svg(image(halfBound))), "drawable"],
    ["the same, and one beside it at the top", () => svg(image(halfBound) + image(svgUrl(embeddedIn(2, svg(image(halfBound)))))), "tooLarge"],
    ["an SVG four levels down", () => embeddedIn(4, svg("<rect/>")), "unreadable"],
    ["an embedded SVG of layered uses", () => svg(image(svgUrl(layeredUses(6)))), "unreadable"],
    ["SVGs each drawing a third of the bound by reference, two embedded", () => svg(image(svgUrl(thirdOfBound)) + image(svgUrl(thirdOfBound))), "drawable"],
    ["and three embedded beside the picture's own third", () => svg(`<defs><rect id="s"/></defs>${uses(maxDrawnByReference / 6)}` + image(svgUrl(thirdOfBound)) + image(svgUrl(thirdOfBound)) + image(svgUrl(thirdOfBound))), "unreadable"],
    ["an embedded picture that is no picture", () => svg(image("data:image/png;base64,aGFsbG8=")), "unreadable"],
    ["an embedded page", () => svg(image("data:text/html,<b>x</b>")), "unreadable"],
    ["a font embedded in a style sheet", () => svg(`<style>@font-face { font-family: A; src: url(data:font/woff2;base64,d09GMgABAAAA) format("woff2"); }</style>`), "drawable"],
    ["a style sheet embedded in one, which may hold pictures of its own", () => svg(`<style>@import url(data:text/css;base64,cmVjdHtmaWxsOnJlZH0=);</style>`), "unreadable"],
    ["an address, which an SVG picture never fetches", () => svg(image("https://example.org/karte.png")), "drawable"],
  ])("%s", (_case, text, verdict) => {
    expect(verdictOf(text())).toBe(verdict);
  });
});
