import { refused, type ImportOutcome } from "./importOutcome";
import { failureMessage, showMessageBox } from "./messageBox";
import { readTextFile } from "./readTextFile";
import type { AppStore } from "./useAppState";

export interface JsonImport {
  /** Tests the parsed content and gives the one update it makes, or its refusal. */
  apply: (content: unknown) => ImportOutcome;
  /** The message box text when the file cannot be read at all. */
  unreadable: string;
  /** The text for a failure that carries no message of its own. */
  fallback: string;
}

/** The outcome of a file's text: parsed and tested, never throwing. */
export function importOutcomeOf(text: string, rules: JsonImport): ImportOutcome {
  try {
    return rules.apply(JSON.parse(text));
  } catch (error) {
    return refused(failureMessage(error, rules.fallback));
  }
}

/** Reads a chosen JSON file and applies it in one step, or shows why nothing changed. */
export async function importJsonFile(store: AppStore, file: Blob, rules: JsonImport): Promise<void> {
  let text: string;
  try {
    text = await readTextFile(file);
  } catch {
    showMessageBox(rules.unreadable);
    return;
  }
  const outcome = importOutcomeOf(text, rules);
  if (outcome.ok) store.set(outcome.patch);
  else showMessageBox(outcome.message);
}
