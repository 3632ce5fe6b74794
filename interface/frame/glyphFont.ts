import { glyphFaces } from "./glyphFaces";

/**
 * The family that stands last in the style sheet's font list. Its faces draw only the
 * symbols that the installed fonts lack, so every other character keeps Arial's metrics.
 */
const glyphFamily = "Brevolan Zeichen";

/** Adds the bundled symbol faces to the document's fonts; nothing is fetched. */
export function addGlyphFaces(fonts: FontFaceSet): void {
  for (const { range, woff } of glyphFaces) {
    const bytes = Uint8Array.from(atob(woff), (char) => char.charCodeAt(0));
    fonts.add(new FontFace(glyphFamily, bytes, { unicodeRange: range }));
  }
}
