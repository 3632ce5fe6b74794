import { forwardRef, type ChangeEvent } from "react";

interface FileChooserProps {
  accept: string;
  onFile: (file: File) => void;
  label: string;
}

/** A hidden file input: hands on the first chosen file and clears itself, so the same file can be chosen again. */
export const FileChooser = forwardRef<HTMLInputElement, FileChooserProps>(function FileChooser({ accept, onFile, label }, ref) {
  function handleChange(event: ChangeEvent<HTMLInputElement>) {
    const file = event.target.files?.[0];
    event.target.value = "";
    if (file) onFile(file);
  }
  return <input ref={ref} type="file" accept={accept} hidden aria-label={label} onChange={handleChange} />;
});
