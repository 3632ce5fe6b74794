import { describe, expect, test } from "vitest";
import { readDecimal, typedStandsFor } from "./decimalNumbers";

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
  ])("%j reads as %d", (text, number) => {
    expect(readDecimal(text)).toBe(number);
  });

  // Two separators could be a German thousands point or an English one; neither is guessed.
  test.each(["", " ", ",", "-", "1.250,5", "1,250.5", "1,2,3", "1 250", "1e3", "0x10", "Infinity", "abc", "9".repeat(400)])(
    "%j reads as no number",
    (text) => {
      expect(readDecimal(text)).toBeUndefined();
    },
  );

  test.each([
    ["2,50", "2.5", true],
    ["2,", "2", true],
    ["01", "1", true],
    ["2,5", "3", false],
    ["", "0", false],
    ["-", "0", false],
    ["", "", true],
    ["x", "", true],
    ["3,5", "", false],
  ])("typed %j stands for the stored %j: %s", (typed, stored, stands) => {
    expect(typedStandsFor(typed, stored)).toBe(stands);
  });
});
