import type { AppStore } from "../state/useAppState";
import { applySignImage, signFileRefusal } from "./signOperations";

function readDataUrl(file: Blob): Promise<unknown> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

/** Checks and reads a chosen sign picture; it goes to the record the dialog served when the file was chosen. */
export async function uploadSignImage(store: AppStore, file: File): Promise<void> {
  const target = store.get().signTarget;
  if (!target) return;
  const refusal = signFileRefusal(file);
  if (refusal) {
    store.set({ structureMessage: refusal });
    return;
  }
  let dataUrl: unknown;
  try {
    dataUrl = await readDataUrl(file);
  } catch {
    return; // An unreadable picture is passed over without a word.
  }
  store.set((state) => applySignImage(state, target, dataUrl, file.name));
}
