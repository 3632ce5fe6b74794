import { readPicture, tooLargeReason } from "../map/pictures";
import type { AppStore } from "../state/useAppState";
import { applySignImage, signFileRefusal, undecodableSignText } from "./signOperations";

export const tooLargeSignText = `Datei abgelehnt: ${tooLargeReason}`;

/**
 * Checks and reads a chosen sign picture; it goes to the record the dialog served when the
 * file was chosen. Gives the refusal, if any, so that the dialog can show it where the user
 * looks; it also stands in the structure manager's message line.
 */
export async function uploadSignImage(store: AppStore, file: File): Promise<string | undefined> {
  const target = store.get().signTarget;
  if (!target) return undefined;
  let refusal = signFileRefusal(file);
  if (!refusal) {
    const read = await readPicture(file, "sign");
    if (read.kind === "unreadable") return undefined; // An unreadable file is passed over without a word.
    if (read.kind === "picture") {
      store.set((state) => applySignImage(state, target, read.dataUrl, file.name));
      return undefined;
    }
    refusal = read.kind === "tooLarge" ? tooLargeSignText : undecodableSignText;
  }
  store.set({ structureMessage: refusal });
  return refusal;
}
