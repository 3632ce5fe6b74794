import type { ChangeEvent } from "react";
import { isText } from "../state/guards";

/** A record's text as a field shows it; a value of another kind from a file shows as empty. */
export function textOf(value: unknown): string {
  return isText(value) ? value : "";
}

interface TextFieldProps {
  label: string;
  value: unknown;
  placeholder?: string;
  multiline?: boolean;
  className?: string;
  onText: (text: string) => void;
}

/** A labelled field that writes every keystroke through at once. */
export function TextField({ label, value, placeholder, multiline, className, onText }: TextFieldProps) {
  const handle = (event: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => onText(event.target.value);
  return (
    <label className={className ? `field ${className}` : "field"}>
      <span>{label}</span>
      {multiline ? (
        <textarea value={textOf(value)} placeholder={placeholder} onChange={handle} />
      ) : (
        <input type="text" value={textOf(value)} placeholder={placeholder} onChange={handle} />
      )}
    </label>
  );
}
