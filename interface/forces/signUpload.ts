import { readPicture } from "../map/pictures";
import type { AppStore } from "../state/useAppState";
import { applySignImage, signFileRefusal, undecodableSignText } from "./signOperations";

/** Checks and reads a chosen sign picture; it goes to the record the dialog served when the file was chosen. */
export async function uploadSignImage(store: AppStore, file: File): Promise<void> {
  const target = store.get().signTarget;
  if (!target) return;
  const refusal = signFileRefusal(file);
  if (refusal) {
    store.set({ structureMessage: refusal });
    return;
  }
  const read = await readPicture(file);
  if (read.kind === "unreadable") return; // An unreadable file is passed over without a word.
  if (read.kind === "undecodable") store.set({ structureMessage: undecodableSignText });
  else store.set((state) => applySignImage(state, target, read.dataUrl, file.name));
}
