import { describe, expect, test } from "vitest";
import { shippedFamilyList, shippedFontAttribute, shippedFontStyles } from "./svgFontNames";

describe("a family list", () => {
  test.each([
    ["Times New Roman", "'Liberation Serif'"],
    ["'Georgia', serif", "'Liberation Serif'"],
    ['"Courier New", Courier, monospace', "'Liberation Mono'"],
    ["Helvetica Neue, Arial", "'Liberation Sans'"],
    ["CALIBRI", "'Liberation Sans'"],
    // PostScript names as drawing programs write them.
    ["'ArialMT'", "'Liberation Sans'"],
    ["TimesNewRomanPS-BoldMT", "'Liberation Serif'"],
    ["DejaVu Sans Mono", "'Liberation Mono'"],
    // The first family known wins, as the first installed does in an engine.
    ["Frutiger, Georgia, sans-serif", "'Liberation Serif'"],
    ["Frutiger, sans-serif", "'Liberation Sans'"],
    // None known: a guess from the first name's words, else the engines' standard serif.
    ["Fira Sans Condensed", "'Liberation Sans'"],
    ["Fira Code", "'Liberation Mono'"],
    ["Frutiger", "'Liberation Serif'"],
    ["inherit", "inherit"],
  ])("%s is drawn as %s", (list, family) => {
    expect(shippedFamilyList(list)).toBe(family);
  });
});

test("attributes: the family list and the shorthand's family, nothing else", () => {
  expect(shippedFontAttribute("font-family", "Arial")).toBe("'Liberation Sans'");
  expect(shippedFontAttribute("font", "bold 12px/1.2 Georgia, serif")).toBe("bold 12px/1.2 'Liberation Serif'");
  expect(shippedFontAttribute("fill", "Arial")).toBe("Arial");
});

test("style sheets: families written anew and the shorthand written out, since the renderer reads none", () => {
  expect(shippedFontStyles("text{font-family:Arial;fill:red}.b{ font-family : 'Courier New' !important }")).toBe(
    "text{font-family:'Liberation Sans';fill:red}.b{ font-family : 'Liberation Mono' !important }",
  );
  expect(shippedFontStyles("font: italic 700 14px/18px Georgia, serif; fill: red")).toBe(
    "font-style:italic;font-variant:normal;font-weight:700;font-stretch:normal;font-size:14px;font-family:'Liberation Serif';line-height:18px; fill: red",
  );
  // Other font properties, and a shorthand without a size, stay as they are.
  expect(shippedFontStyles("font-size:12px;font-weight:bold;font:caption")).toBe("font-size:12px;font-weight:bold;font:caption");
});
