import { describe, expect, test } from "vitest";
import { decimalText, germanDecimalText, readDecimal, typedStandsFor } from "./decimalNumbers";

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
    // A point before exactly three digits, and no comma, groups thousands as a German reads it;
    // before one, two, or four and more digits it is the program's decimal point.
    ["5.000", 5000],
    ["1.250", 1250],
    ["12.500", 12500],
    ["12.500.000", 12500000],
    ["-1.250", -1250],
    ["1.25", 1.25],
    ["12.5", 12.5],
    ["0.2500", 0.25],
    ["1.2500", 1.25],
    // No group of thousands starts with 0 or has more than three digits before its point.
    ["0.250", 0.25],
    ["1234.567", 1234.567],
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
    ["1.250,5", [1, 1, 1.2, 1.25, 1250, 1250, 1250.5]],
    ["5.000", [5, 5, 5, 5, 5000]],
    ["12.500.000,25", [1, 12, 12, 12.5, 12.5, 12500, 12500, 125000, 1250000, 12500000, 12500000, 12500000.2, 12500000.25]],
  ])("every step of typing %j reads as a number", (text, readings) => {
    expect([...text].map((_, end) => readDecimal(text.slice(0, end + 1)))).toEqual(readings);
  });

  test.each([
    ["1250.5", "1250,5"],
    // A stored text is the program's own form first: its one point is a decimal point.
    ["1.125", "1,125"],
    ["1.250", "1,25"],
    ["1.250,5", "1250,5"],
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
    ["", "0", true],
    ["x", "0", false],
    ["1.250", "1250", true],
    ["1.125", "1.125", false],
    [",", "0", true],
    ["-", "0", true],
    ["-", "5", false],
    ["", "", true],
    ["x", "", true],
    ["3,5", "", false],
  ])("typed %j stands for the stored %j: %s", (typed, stored, stands) => {
    expect(typedStandsFor(typed, stored)).toBe(stands);
  });

  // A field as the map settings hold it: each edit stores the number typed (0 for none) in the
  // program's form, and the field shows the typed text while it stands for what is stored.
  test.each(["1.250,5", "5.000", "12.500.000", "0,25", "-3", ",5"])("typed into an emptied field, every step of %j shows as typed", (text) => {
    const shownSteps = ["", ...[...text].map((_, end) => text.slice(0, end + 1))].map((typed) => {
      const stored = decimalText(readDecimal(typed) ?? 0);
      return typedStandsFor(typed, stored) ? typed : germanDecimalText(stored);
    });
    expect(shownSteps).toEqual(["", ...[...text].map((_, end) => text.slice(0, end + 1))]);
  });
});
