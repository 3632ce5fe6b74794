import type { FormEvent, ReactNode } from "react";

interface FieldGroupProps {
  className: string;
  children: ReactNode;
}

const neverSent = (event: FormEvent) => event.preventDefault();

/**
 * The fields of one record, as a form of their own. Chromium's form filling, in the Windows
 * web view too, goes through every field of the changed field's form on each keystroke, and
 * it takes all fields outside any form as one form: in an editor with a hundred fields that
 * was most of a keystroke's time. The form is never sent: Enter in its only line field does
 * nothing, and its buttons are all plain buttons.
 */
export function FieldGroup({ className, children }: FieldGroupProps) {
  return (
    <form className={className} onSubmit={neverSent}>
      {children}
    </form>
  );
}
