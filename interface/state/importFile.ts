import { joinLateNotes, leaveOutFaultyPictures } from "./filePictures";
import { whileFileIsRead } from "./fileReading";
import type { JsonContent } from "./jsonContent";
import { readJsonFile } from "./jsonFileReader";
import { refused, type ImportOutcome } from "./importOutcome";
import { failureMessage, showMessageBox } from "./messageBox";
import { joinedTexts } from "./statusTexts";
import type { AppStore } from "./useAppState";

export interface JsonImport {
  /** Tests the parsed content and gives the one update it makes, or its refusal. */
  apply: (content: unknown) => ImportOutcome;
  /** The message box text when the file cannot be read at all. */
  unreadable: string;
  /** The text for a failure that carries no message of its own. */
  fallback: string;
  /** The refusal of a file nested deeper than the program can store. */
  tooDeep: string;
  /** The status line, before the notes of what was left out, when pictures or fields were left out. */
  partlyLoaded: string;
}

/** The outcome of a file's content: tested, never throwing. */
export function importOutcomeOf(content: JsonContent, rules: JsonImport): ImportOutcome {
  if (content.kind === "invalid") return refused(content.message || rules.fallback);
  if (content.kind === "tooDeep") return refused(rules.tooDeep);
  try {
    return rules.apply(content.value);
  } catch (error) {
    return refused(failureMessage(error, rules.fallback));
  }
}

/**
 * Reads a chosen JSON file and applies it in one step, or shows why nothing changed. The
 * notes of SVGs drawn after the file was taken join the status line as they come, as at start.
 */
export function importJsonFile(store: AppStore, file: Blob, rules: JsonImport): Promise<void> {
  return whileFileIsRead(store, async () => {
    const content = await readJsonFile(file);
    if (content.kind === "unreadable") {
      showMessageBox(rules.unreadable);
      return;
    }
    const outcome = importOutcomeOf(content, rules);
    if (!outcome.ok) {
      showMessageBox(outcome.message);
      return;
    }
    const { patch, notes: pictureNotes, later } = await leaveOutFaultyPictures(outcome.patch);
    const notes = [...pictureNotes, ...(outcome.notes ?? [])];
    if (notes.length === 0) store.set(patch);
    // The save that follows at once replaces the status line; it says the notes again.
    else store.set((state) => ({ ...patch, statusText: joinedTexts(rules.partlyLoaded, ...notes), startNotice: joinedTexts(state.startNotice, ...notes) }));
    void later?.then((late) => joinLateNotes(store, late));
  });
}
