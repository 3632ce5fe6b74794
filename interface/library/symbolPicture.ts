import type { AppStore } from "../state/useAppState";
import { updateScenarioItem } from "./libraryOperations";

export const symbolPictureAccept = "image/png,image/jpeg,image/svg+xml,.png,.jpg,.jpeg,.svg";
export const maxSymbolPictureBytes = 1_500_000;
const pictureTypes = ["image/png", "image/jpeg", "image/svg+xml"];

/** The type as the file chooser reports it decides, not the file name. */
export function isFitSymbolPicture(file: Pick<Blob, "type" | "size">): boolean {
  return pictureTypes.includes(file.type) && file.size <= maxSymbolPictureBytes;
}

export function readDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === "string" ? resolve(reader.result) : reject(new Error("Kein Bild")));
    reader.onerror = () => reject(reader.error ?? new Error("Nicht lesbar"));
    reader.readAsDataURL(file);
  });
}

/**
 * Gives the item chosen at the moment of the call its own picture in place of the symbol
 * text. An unfit or unreadable file changes nothing and says nothing.
 */
export async function setScenarioItemImage(store: AppStore, file: Blob): Promise<void> {
  const id = store.get().libraryChosenItemId;
  if (id === "" || !isFitSymbolPicture(file)) return;
  let picture: string;
  try {
    picture = await readDataUrl(file);
  } catch {
    return;
  }
  store.set((state) => updateScenarioItem(state, id, { symbolImage: picture, symbol: "" }));
}
