// A German user types a decimal comma and may group thousands with points ("1.250,5"); the
// program writes a plain decimal point. A text with only one point keeps the program's own
// reading ("1.250" is 1.25): the point may be either, and the program's own texts have it.
// Other mixtures ("1,250.5", "1.2,5", "1,2,3") are not read at all, since a guess would
// corrupt a figure without a word.
const plain = /^[+-]?(?:\d+[.,]?\d*|[.,]\d+)$/;
// Thousands in groups of three, then a decimal comma, or a further group still being typed
// ("1.250." and "1.250.0" on the way to "1.250.000"), so that no step of typing reads as none.
const grouped = /^[+-]?[1-9]\d{0,2}(?:\.\d{3})+(?:,\d*|\.\d{0,2})?$/;
// What may stand before the first digit of a number.
const beforeFirstDigit = /^[+-]?[.,]?$/;

/** The number a field's text stands for, in German or the program's form; undefined when it stands for none. */
export function readDecimal(text: string): number | undefined {
  const trimmed = text.trim();
  const written = plain.test(trimmed) ? trimmed : grouped.test(trimmed) ? trimmed.replaceAll(".", "") : undefined;
  if (written === undefined) return undefined;
  const value = Number(written.replace(",", "."));
  return Number.isFinite(value) ? value : undefined;
}

/** A number as the program writes it: plain decimals with a point, no exponent, no grouping. */
export function decimalText(value: number): string {
  const text = String(value);
  return text.includes("e") ? value.toLocaleString("en-US", { useGrouping: false, maximumFractionDigits: 20 }) : text;
}

/** A stored value as a German page shows it: with a decimal comma; a text that holds no number as it is. */
export function germanDecimalText(stored: string): string {
  const number = readDecimal(stored);
  return number === undefined ? stored : decimalText(number).replace(".", ",");
}

/**
 * Whether what the user typed still stands for the stored value, so that the field may go
 * on showing it ("2," or "2,50" for 2.5). A text that gives no number stands only for an
 * empty value, and a sign or separator typed before any digit also for the 0 stored for it;
 * for anything else the field shows what is stored.
 */
export function typedStandsFor(typed: string, stored: string): boolean {
  const number = readDecimal(typed);
  if (number !== undefined) return number === readDecimal(stored);
  const trimmed = typed.trim();
  return stored.trim() === "" || (trimmed !== "" && beforeFirstDigit.test(trimmed) && readDecimal(stored) === 0);
}
