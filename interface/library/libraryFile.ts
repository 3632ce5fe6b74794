import type { AppState } from "../state/appState";
import { isList, isRecord, isText } from "../state/guards";
import { downloadText } from "../state/hostBridge";
import { leaveOutFaultyPictures } from "../state/filePictures";
import { whileFileIsRead } from "../state/fileReading";
import { refused, type ImportOutcome } from "../state/importOutcome";
import { toJsonText } from "../state/jsonText";
import { showMessageBox } from "../state/messageBox";
import { tooDeepText, type JsonContent } from "../state/jsonContent";
import { readJsonFile } from "../state/jsonFileReader";
import type { AppStore } from "../state/useAppState";
import { firstItemId } from "../state/workState";
import type { ScenarioItem } from "./records";

// The library on its own, to hand a prepared set of damage depictions and measures to
// other workplaces. It carries no time stamp and no situation.

export const libraryFileName = "schaddarstellung-und-massnahmen.json";
export const libraryFormat = "tessavor-schadensbibliothek";
export const libraryAccept = "application/json,.json";
const importedText = "Schadensbibliothek importiert";
export const libraryRefusedText = "Import fehlgeschlagen: Keine gültige Schadensbibliothek.";

export function libraryFileText(items: readonly unknown[]): string {
  return toJsonText({ format: libraryFormat, version: 1, elemente: items });
}

/** Always a download, also with a host: the file does not belong to the situation's place. */
export function exportLibrary(state: Pick<AppState, "scenarioItems">): void {
  downloadText(libraryFileName, libraryFileText(state.scenarioItems));
}

const textKeys = ["id", "category", "name", "symbol", "geometry", "description", "material", "training", "prerequisites"] as const;

// Every entry must be a whole item, so that a broken file replaces nothing instead of
// bringing half an item into the library. Values outside the known categories and
// geometries and keys of other programs are kept as read.
function isWholeItem(entry: unknown): boolean {
  return isRecord(entry) && textKeys.every((key) => isText(entry[key])) && (entry.symbolImage === undefined || isText(entry.symbolImage));
}

/** The file's content as the one update it makes (library and chosen item), or its refusal. */
export function applyLibraryContent(parsed: JsonContent): ImportOutcome {
  if (parsed.kind === "invalid") return refused(libraryRefusedText);
  if (parsed.kind === "tooDeep") return refused(`Import fehlgeschlagen: Schadensbibliothek ${tooDeepText}.`);
  const content = parsed.value;
  const list = isList(content) ? content : isRecord(content) ? content.elemente : undefined;
  if (!isList(list) || !list.every(isWholeItem)) return refused(libraryRefusedText);
  return { ok: true, patch: { scenarioItems: list as ScenarioItem[], libraryChosenItemId: firstItemId(list) } };
}

/**
 * Replaces the whole library by the file's, or says why not; a file that cannot be read
 * changes nothing. Symbol pictures that cannot be shown are left out of their items; those
 * that cannot be drawn are kept, and named once known.
 */
export function importLibrary(store: AppStore, file: Blob): Promise<void> {
  return whileFileIsRead(store, async () => {
    const content = await readJsonFile(file);
    if (content.kind === "unreadable") return;
    const outcome = applyLibraryContent(content);
    if (!outcome.ok) {
      showMessageBox(outcome.message);
      return;
    }
    const { patch, notes, later } = await leaveOutFaultyPictures(outcome.patch);
    store.set(patch);
    // The manager has no message line; what was left out is said in a message box.
    if (notes.length > 0) showMessageBox([importedText, ...notes].join(" · "));
    void later?.then((late) => {
      if (late.length > 0) showMessageBox([importedText, ...late].join(" · "));
    });
  });
}
