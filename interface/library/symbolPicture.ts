import { readPicture, tooLargeReason } from "../map/pictures";
import { showMessageBox } from "../state/messageBox";
import type { AppStore } from "../state/useAppState";
import { updateScenarioItem } from "./libraryOperations";

export const symbolPictureAccept = "image/png,image/jpeg,image/svg+xml,.png,.jpg,.jpeg,.svg";
export const maxSymbolPictureBytes = 1_500_000;
const pictureTypes = ["image/png", "image/jpeg", "image/svg+xml"];

/** The type as the file chooser reports it decides, not the file name. */
export function isFitSymbolPicture(file: Pick<Blob, "type" | "size">): boolean {
  return pictureTypes.includes(file.type) && file.size <= maxSymbolPictureBytes;
}

export const undecodableSymbolText = "Das Symbol lässt sich nicht anzeigen: Die Datei ist kein lesbares Bild.";
export const tooLargeSymbolText = `Das Symbol lässt sich nicht anzeigen: ${tooLargeReason}`;

/**
 * Gives the item chosen at the moment of the call its own picture in place of the symbol
 * text. An unfit or unreadable file changes nothing and says nothing; a picture the view
 * cannot show whole changes nothing and says so.
 */
export async function setScenarioItemImage(store: AppStore, file: Blob): Promise<void> {
  const id = store.get().libraryChosenItemId;
  if (id === "" || !isFitSymbolPicture(file)) return;
  const read = await readPicture(file, "sign");
  if (read.kind === "undecodable") showMessageBox(undecodableSymbolText);
  else if (read.kind === "tooLarge") showMessageBox(tooLargeSymbolText);
  else if (read.kind === "picture") store.set((state) => updateScenarioItem(state, id, { symbolImage: read.dataUrl, symbol: "" }));
}
