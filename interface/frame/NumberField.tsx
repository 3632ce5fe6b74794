import { useState, type InputHTMLAttributes } from "react";
import { readDecimal, typedStandsFor } from "./decimalNumbers";

type NumberFieldProps = Omit<InputHTMLAttributes<HTMLInputElement>, "type" | "value" | "onChange"> & {
  /** The stored value, as text. */
  value: string;
  /** Every edit: the number typed, or undefined for a cleared or unreadable entry. */
  onNumber: (value: number | undefined) => void;
};

/**
 * A field for a decimal number that takes a comma as a point. A browser's number field
 * drops the comma (or reports nothing for it), so this is a text field that keeps the
 * user's own text for as long as it stands for the stored value; a value changed
 * elsewhere shows as stored.
 */
export function NumberField({ value, onNumber, ...attributes }: NumberFieldProps) {
  const [typed, setTyped] = useState(value);
  return (
    <input
      {...attributes}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      spellCheck={false}
      value={typedStandsFor(typed, value) ? typed : value}
      onChange={(event) => {
        const text = event.currentTarget.value;
        setTyped(text);
        onNumber(readDecimal(text));
      }}
    />
  );
}
