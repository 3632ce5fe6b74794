import type { AppState } from "../state/appState";
import { mapImageEntry, writeEntry } from "../state/keyValueEntries";
import { showMessageBox } from "../state/messageBox";
import type { AppStore } from "../state/useAppState";
import { editConfiguration } from "./mapConfiguration";
import { readPicture, tooLargeReason } from "./pictures";
import { resetView } from "./zoom";

export const mapImageMaxBytes = 15_000_000;

export const mapImageTexts = {
  wrongType: "Erlaubt sind PNG, JPG/JPEG und SVG.",
  tooLarge: "Die Karte darf höchstens 15 MB groß sein.",
  undecodable: "Die Karte lässt sich nicht anzeigen: Die Datei ist kein lesbares Bild.",
  tooManyPixels: `Die Karte lässt sich nicht anzeigen: ${tooLargeReason}`,
  notKept: "Die Karte wurde geladen, konnte wegen ihrer Größe aber nicht dauerhaft gespeichert werden.",
} as const;

const mapTypes = ["image/png", "image/jpeg", "image/svg+xml"];

export function acceptsMapFile(file: { type: string; name: string }): boolean {
  return mapTypes.includes(file.type) || /\.(png|jpe?g|svg)$/i.test(file.name);
}

/** The map's name from its file: without the last extension, "Einsatzkarte" when nothing is left. */
export function mapNameOf(fileName: string): string {
  return fileName.replace(/\.[^.]+$/, "") || "Einsatzkarte";
}

/** A loaded picture becomes the map: the workspace with the settings dialog, at 100 % and no pan. */
export function mapImageLoaded(state: AppState, image: string, fileName: string): Partial<AppState> {
  return {
    mapImage: image,
    started: true,
    mapSettingsOpen: true,
    ...editConfiguration(state, "name", mapNameOf(fileName)),
    ...resetView(),
  };
}

/** "Karte einfügen": checks and reads a picture file and makes it the map image. */
export async function loadMapImage(store: AppStore, file: File): Promise<void> {
  if (!acceptsMapFile(file)) {
    showMessageBox(mapImageTexts.wrongType);
    return;
  }
  if (file.size > mapImageMaxBytes) {
    showMessageBox(mapImageTexts.tooLarge);
    return;
  }
  const read = await readPicture(file, "map");
  // A failed reading changes nothing and says nothing.
  if (read.kind === "unreadable") return;
  if (read.kind !== "picture") {
    showMessageBox(read.kind === "tooLarge" ? mapImageTexts.tooManyPixels : mapImageTexts.undecodable);
    return;
  }
  const image = read.dataUrl;
  // The work state keeps the image even when its own entry cannot hold it.
  if (!writeEntry(mapImageEntry, image)) showMessageBox(mapImageTexts.notKept);
  store.set((state) => mapImageLoaded(state, image, file.name));
}
