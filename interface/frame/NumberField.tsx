import { useState, type InputHTMLAttributes } from "react";
import { germanDecimalText, readDecimal, typedStandsFor } from "./decimalNumbers";

type NumberFieldProps = Omit<InputHTMLAttributes<HTMLInputElement>, "type" | "value" | "onChange" | "onBlur"> & {
  /** The stored value, as text. */
  value: string;
  /** Every edit: the number typed, or undefined for a cleared or unreadable entry. */
  onNumber: (value: number | undefined) => void;
};

/**
 * A field for a decimal number in German: it shows the stored value with a decimal comma,
 * and while it is being edited the user's own text for as long as that stands for the
 * stored value; a value changed elsewhere shows as stored. A browser's number field drops
 * the comma (or reports nothing for it), so this is a text field.
 */
export function NumberField({ value, onNumber, ...attributes }: NumberFieldProps) {
  // What the user typed since the field took the focus; undefined while it is not being edited.
  const [typed, setTyped] = useState<string | undefined>(undefined);
  return (
    <input
      {...attributes}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      spellCheck={false}
      value={typed !== undefined && typedStandsFor(typed, value) ? typed : germanDecimalText(value)}
      onChange={(event) => {
        const text = event.currentTarget.value;
        setTyped(text);
        onNumber(readDecimal(text));
      }}
      onBlur={() => setTyped(undefined)}
    />
  );
}
