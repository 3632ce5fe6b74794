// A German user types a decimal comma and groups thousands with points ("1.250,5", "5.000");
// the program writes a plain decimal point ("1250.5", "1.25"). A point followed by exactly
// three digits and no comma groups thousands, since that is how a German reads "5.000";
// a point followed by one, two, or four and more digits stays a decimal point, so a value in
// the program's own form keeps its meaning. Other mixtures ("1,250.5", "1.2,5", "1,2,3") are
// not read at all, since a guess would corrupt a figure without a word.
const plain = /^[+-]?(?:\d+[.,]?\d*|[.,]\d+)$/;
// Thousands in groups of three, then a decimal comma, or a further group still being typed
// ("1.250." and "1.250.0" on the way to "1.250.000"), so that no step of typing reads as none.
const grouped = /^[+-]?[1-9]\d{0,2}(?:\.\d{3})+(?:,\d*|\.\d{0,2})?$/;
// The program's own form: digits with at most one decimal point.
const programForm = /^[+-]?(?:\d+\.?\d*|\.\d+)$/;
// What may stand before the first digit of a number.
const beforeFirstDigit = /^[+-]?[.,]?$/;

const finite = (written: string) => {
  const value = Number(written);
  return Number.isFinite(value) ? value : undefined;
};

/** The number a field's text stands for, as a German user types it; undefined when it stands for none. */
export function readDecimal(text: string): number | undefined {
  const trimmed = text.trim();
  if (grouped.test(trimmed)) return finite(trimmed.replaceAll(".", "").replace(",", "."));
  return plain.test(trimmed) ? finite(trimmed.replace(",", ".")) : undefined;
}

/** The number a stored text stands for: the program's own form first, else as a user typed it. */
export function readStoredDecimal(stored: string): number | undefined {
  const trimmed = stored.trim();
  return programForm.test(trimmed) ? finite(trimmed) : readDecimal(trimmed);
}

/** A number as the program writes it: plain decimals with a point, no exponent, no grouping. */
export function decimalText(value: number): string {
  const text = String(value);
  return text.includes("e") ? value.toLocaleString("en-US", { useGrouping: false, maximumFractionDigits: 20 }) : text;
}

/** A stored value as a German page shows it: with a decimal comma; a text that holds no number as it is. */
export function germanDecimalText(stored: string): string {
  const number = readStoredDecimal(stored);
  return number === undefined ? stored : decimalText(number).replace(".", ",");
}

/**
 * Whether what the user typed still stands for the stored value, so that the field may go
 * on showing it ("2," or "2,50" for 2.5). A field emptied, or holding only a sign or
 * separator so far, stands for the empty value and for the 0 stored for it, so that no "0"
 * is put before what the user types next; any other text that gives no number stands only
 * for an empty value, and for anything else the field shows what is stored.
 */
export function typedStandsFor(typed: string, stored: string): boolean {
  const number = readDecimal(typed);
  if (number !== undefined) return number === readStoredDecimal(stored);
  if (stored.trim() === "") return true;
  return beforeFirstDigit.test(typed.trim()) && readStoredDecimal(stored) === 0;
}
