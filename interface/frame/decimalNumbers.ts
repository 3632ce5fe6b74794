// A German user types a decimal comma, the program writes a decimal point; fields read
// both. A text with two separators, grouping or an exponent is not read at all: "1.250,5"
// or "1.250" could mean a thousand or a little more than one, and a guess would corrupt
// a figure without a word.
const decimal = /^[+-]?(?:\d+[.,]?\d*|[.,]\d+)$/;

/** The number a field's text stands for, comma or point as the separator; undefined when it stands for none. */
export function readDecimal(text: string): number | undefined {
  const trimmed = text.trim();
  if (!decimal.test(trimmed)) return undefined;
  const value = Number(trimmed.replace(",", "."));
  return Number.isFinite(value) ? value : undefined;
}

/** A number as the program writes it: plain decimals with a point, no exponent, no grouping. */
export function decimalText(value: number): string {
  const text = String(value);
  return text.includes("e") ? value.toLocaleString("en-US", { useGrouping: false, maximumFractionDigits: 20 }) : text;
}

/**
 * Whether what the user typed still stands for the stored value, so that the field may go
 * on showing it ("2," or "2,50" for 2.5). A text that gives no number stands only for an
 * empty value; where the program stored something else for it (0), the field shows that.
 */
export function typedStandsFor(typed: string, stored: string): boolean {
  const number = readDecimal(typed);
  return number === undefined ? stored.trim() === "" : number === readDecimal(stored);
}
