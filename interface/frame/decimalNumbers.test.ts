import { describe, expect, test } from "vitest";
import { germanDecimalText, readDecimal, typedStandsFor } from "./decimalNumbers";

describe("decimal numbers as typed", () => {
  test.each([
    ["2,5", 2.5],
    ["2.5", 2.5],
    ["1250,5", 1250.5],
    [" 12,75 ", 12.75],
    ["3,", 3],
    [",5", 0.5],
    ["-0,5", -0.5],
    ["+7", 7],
    ["0", 0],
    // German thousands, also with the spaces a pasted number brings along.
    ["1.250,5", 1250.5],
    [" 1.250,5\t", 1250.5],
    ["\u00a01250,5 ", 1250.5],
    ["12.500,", 12500],
    ["1.250.000", 1250000],
    ["1.250.000,75", 1250000.75],
    ["-1.250,5", -1250.5],
    // A text with only one point keeps the program's reading, ambiguous as it is.
    ["1.25", 1.25],
    ["1.250", 1.25],
    ["12.500", 12.5],
  ])("%j reads as %d", (text, number) => {
    expect(readDecimal(text)).toBe(number);
  });

  test.each(["", " ", ",", "-", "1,250.5", "1.2,5", "1.2050,5", "1250.000,5", "0.250,5", "1.250.0000", "1.250,5,", "1,2,3", "1 250", "1e3", "0x10", "Infinity", "abc", "9".repeat(400)])(
    "%j reads as no number",
    (text) => {
      expect(readDecimal(text)).toBeUndefined();
    },
  );

  // Typed key by key, each step reads as the number typed so far, never as none.
  test.each([
    ["1.250,5", [1, 1, 1.2, 1.25, 1.25, 1250, 1250.5]],
    ["12.500.000,25", [1, 12, 12, 12.5, 12.5, 12.5, 12500, 125000, 1250000, 12500000, 12500000, 12500000.2, 12500000.25]],
  ])("every step of typing %j reads as a number", (text, readings) => {
    expect([...text].map((_, end) => readDecimal(text.slice(0, end + 1)))).toEqual(readings);
  });

  test.each([
    ["1250.5", "1250,5"],
    ["3.5", "3,5"],
    ["12.50", "12,5"],
    ["2500", "2500"],
    ["1000000000000000000000", "1000000000000000000000"],
    ["0.0000001", "0,0000001"],
    ["", ""],
    ["abc", "abc"],
  ])("the stored %j shows as %j", (stored, shown) => {
    expect(germanDecimalText(stored)).toBe(shown);
  });

  test.each([
    ["2,50", "2.5", true],
    ["2,", "2", true],
    ["01", "1", true],
    ["1.250,", "1250", true],
    ["2,5", "3", false],
    ["", "0", false],
    ["x", "0", false],
    [",", "0", true],
    ["-", "0", true],
    ["-", "5", false],
    ["", "", true],
    ["x", "", true],
    ["3,5", "", false],
  ])("typed %j stands for the stored %j: %s", (typed, stored, stands) => {
    expect(typedStandsFor(typed, stored)).toBe(stands);
  });
});
