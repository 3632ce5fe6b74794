import type { AppState } from "../state/appState";
import { isImageDataUrl, isPictureData } from "../map/pictures";
import { isText } from "../state/guards";
import { patchNodeByPath } from "./poolOperations";
import type { NodePath } from "./records";
import { tacticalSignCodes, type TacticalSignCode } from "./tacticalSignCodes";

type DialogState = Pick<AppState, "watchPool" | "signTarget">;

export const signImageLimit = 1_500_000;
const signImageTypes = ["image/png", "image/jpeg", "image/svg+xml"];

/** How a record's sign is shown: its picture, else its text, else nothing. Values of another kind are ignored. */
export function signOf(record: { tacticalSign?: unknown; tacticalSignImage?: unknown }): { image?: string; text?: string } {
  const image = record.tacticalSignImage;
  if (isPictureData(image)) return { image };
  const text = record.tacticalSign;
  return isText(text) && text !== "" ? { text } : {};
}

export function filterSignCodes(search: string): TacticalSignCode[] {
  const needle = search.toLowerCase();
  return tacticalSignCodes.filter((entry) => `${entry.code} ${entry.label}`.toLowerCase().includes(needle));
}

export function openSignDialog(target: NodePath): Partial<AppState> {
  return { signTarget: target, signSearch: "" };
}

/** Trimmed, cut to six characters, then capitalised, so that a "ß" may lengthen it. */
export function signCodeOf(text: string): string {
  return text.trim().slice(0, 6).toUpperCase();
}

export function assignSignCode(state: DialogState, text: string): Partial<AppState> {
  const target = state.signTarget;
  if (!target || text.trim() === "") return {};
  const sign = signCodeOf(text);
  return {
    ...patchNodeByPath(state, target, { tacticalSign: sign, tacticalSignImage: undefined }),
    structureMessage: `Taktisches Zeichen „${sign}“ zugewiesen.`,
    signTarget: null,
    ownSignCode: "",
  };
}

/** The message that refuses a chosen picture, or null when it may be read. */
export const undecodableSignText = "Datei abgelehnt: Das Bild lässt sich nicht anzeigen.";

export function signFileRefusal(file: { type: string; size: number }): string | null {
  if (!signImageTypes.includes(file.type)) return "Datei abgelehnt: Erlaubt sind PNG, JPG/JPEG und SVG.";
  if (file.size > signImageLimit) return "Datei zu groß: Das taktische Zeichen darf höchstens 1,5 MB groß sein.";
  return null;
}

/** Puts a read picture on the record named when the file was chosen; a result that is no image changes nothing. */
export function applySignImage(state: Pick<AppState, "watchPool">, target: NodePath, dataUrl: unknown, fileName: string): Partial<AppState> {
  if (!isImageDataUrl(dataUrl)) return {};
  return {
    ...patchNodeByPath(state, target, { tacticalSignImage: dataUrl, tacticalSign: undefined }),
    structureMessage: `Eigenes taktisches Zeichen „${fileName}“ eingefügt und im Export gespeichert.`,
    signTarget: null,
  };
}

export function removeSign(state: DialogState): Partial<AppState> {
  const target = state.signTarget;
  if (!target) return {};
  return {
    ...patchNodeByPath(state, target, { tacticalSign: undefined, tacticalSignImage: undefined }),
    structureMessage: "Taktisches Zeichen entfernt.",
    signTarget: null,
  };
}
