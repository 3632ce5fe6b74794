/** The web view's modal message box with one button. */
export function showMessageBox(text: string): void {
  window.alert(text);
}

/** The message of a failure, or the caller's own text when it carries none. */
export function failureMessage(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
